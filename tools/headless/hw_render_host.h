// Hardware rendering for the headless front end: the answers to the core's SET_HW_RENDER and
// GET_HW_RENDER_INTERFACE, the core's context_reset after a load and context_destroy before an
// unload, and the read-back of each hardware frame. The context is made on the first reset and kept
// for later loads. Tests may put a filter between the core and the context's entry points (to
// withhold or replace one); only one host may serve a core at a time, as libretro's proc-address
// functions carry no user pointer.
#pragma once
#include <functional>
#include <string>

#include "headless/hw_gl_context.h"
#include "headless/hw_vk_context.h"

namespace headless {

enum class hw_api { none, opengl, vulkan };

// Given the name the core asks for and the context's answer, returns what the core gets.
using gl_proc_filter = std::function<retro_proc_address_t(const char* name, retro_proc_address_t answer)>;
using vk_proc_filter = std::function<PFN_vkVoidFunction(const char* name, PFN_vkVoidFunction answer)>;

// Why this machine cannot give a context of that API (no EGL display or OpenGL 3.2 core context; no
// Vulkan loader, device or validation layer), or empty when it can. Tried once per process.
std::string hw_missing(hw_api api);

class hw_render_host {
 public:
  hw_render_host() = default;
  ~hw_render_host();
  hw_render_host(const hw_render_host&) = delete;
  hw_render_host& operator=(const hw_render_host&) = delete;

  // The context type SET_HW_RENDER accepts (none refuses every request).
  void offer(hw_api api, const vk_options& vk = {});
  hw_api offered() const { return offered_; }
  void set_gl_proc_filter(gl_proc_filter filter) { gl_filter_ = std::move(filter); }
  void set_vk_proc_filter(vk_proc_filter filter) { vk_filter_ = std::move(filter); }

  // The answer to SET_HW_RENDER or GET_HW_RENDER_INTERFACE.
  bool environment(unsigned cmd, void* data);

  // The core's request was accepted since the last forget().
  hw_api accepted() const { return accepted_; }
  void forget() { accepted_ = hw_api::none; }
  // Makes the context when it does not exist yet and calls the core's context_reset.
  bool context_reset(std::string& error);
  void context_destroy();
  // The front end's next frame (the Vulkan sync index moves on).
  void next_frame();
  // The hardware frame the core has just handed over, as XRGB8888.
  bool read_frame(unsigned width, unsigned height, xrgb_image& out);

  gl_context& gl() { return gl_; }
  vk_context& vk() { return vk_; }

 private:
  static uintptr_t current_framebuffer();
  static retro_proc_address_t gl_proc(const char* name);
  static PFN_vkVoidFunction vk_device_proc(VkDevice device, const char* name);

  hw_api offered_ = hw_api::none;
  hw_api accepted_ = hw_api::none;
  vk_options vk_options_;
  retro_hw_render_callback callback_{};
  gl_context gl_;
  vk_context vk_;
  retro_hw_render_interface_vulkan vk_interface_{};  // the context's, with the filtered proc address
  gl_proc_filter gl_filter_;
  vk_proc_filter vk_filter_;
};

}  // namespace headless
