// One GPU renderer on a real context of the headless front end (Mesa's llvmpipe through EGL, or
// lavapipe with the Vulkan validation layer), driven the way the front-end glue drives it: the
// context request, the front end's context_reset, one render per frame, the read-back of what the
// front end received, context_destroy and the unload report. The renderer logs through the core's
// log, which the session captures.
#pragma once
#include <optional>
#include <string>

#include "headless/hw_render_host.h"
#include "support/gpu_skip.h"
#include "support/log_capture.h"
#include "video/lr_frame.h"

namespace gpu_test {

enum class renderer { opengl, vulkan };
const char* name_of(renderer r);
headless::hw_api api_of(renderer r);

class gpu_session {
 public:
  // `verify` sets "LORVEK_LR_VERIFY_GPU" (to an empty value) for the request.
  explicit gpu_session(renderer r, bool verify = false, const headless::vk_options& vk = {});
  ~gpu_session();
  gpu_session(const gpu_session&) = delete;
  gpu_session& operator=(const gpu_session&) = delete;

  headless::hw_render_host& host() { return host_; }
  renderer kind() const { return kind_; }

  // The context request and the front end's context_reset; false (with why) when either failed.
  bool start(std::string& error);
  void destroy_context() { host_.context_destroy(); }
  bool reset_context(std::string& error) { return host_.context_reset(error); }
  bool ready() const;
  // The front end's next frame, then the renderer's render call.
  bool render(lr_frame& frame);
  // What the front end holds after a rendered frame, as XRGB8888.
  bool read(const lr_frame& frame, headless::xrgb_image& out) { return host_.read_frame(frame.w, frame.h, out); }
  void report();

  size_t logged_count(const std::string& fragment) const { return test_log::logged_count(fragment); }
  std::vector<test_log::log_line> lines_with(const std::string& fragment) const;
  // The validation layer's messages (Vulkan), or none.
  std::vector<std::string> validation_messages();

 private:
  static bool environment(unsigned cmd, void* data);

  renderer kind_;
  bool verify_;
  std::optional<std::string> saved_verify_;
  headless::hw_render_host host_;
  test_log::log_capture capture_;
};

}  // namespace gpu_test
