/*
 * Drives one renderer, OpenGL or Vulkan, through a headless host, branching on the kind chosen at
 * construction. The constructor offers the matching API and registers the session globally. After
 * that, start() requests a context, the request's environment calls reach that session's host, and
 * frames can follow once the reset succeeds. Sessions share global video state and a process
 * environment variable, so they must not overlap.
 */
#include "gpu_session.h"

#include <cstdlib>

#include "gpu/gl_renderer.h"
#include "gpu/lr_gpu.h"
#include "gpu/vk_renderer.h"
#include "unit/video/video_test_support.h"

namespace gpu_test {

namespace {

constexpr const char* kVerifyVariable = "LORVEK_LR_VERIFY_GPU";
gpu_session* g_session = nullptr;

}  // namespace

const char* name_of(renderer r) { return r == renderer::opengl ? "OpenGL" : "Vulkan"; }

headless::hw_api api_of(renderer r) {
  return r == renderer::opengl ? headless::hw_api::opengl : headless::hw_api::vulkan;
}

gpu_session::gpu_session(renderer r, bool verify, const headless::vk_options& vk)
    : kind_(r), verify_(verify), capture_(plog::info) {
  video_test::reset_video();
  // Copied because a later setenv may invalidate getenv's pointer; the optional keeps unset
  // distinct from set but empty.
  if (const char* value = std::getenv(kVerifyVariable)) saved_verify_ = value;
  host_.offer(api_of(r), vk);
  g_session = this;
}

gpu_session::~gpu_session() {
  // Runs while g_session is still set, so environment calls made during teardown still find the
  // host.
  host_.context_destroy();
  if (saved_verify_)
    setenv(kVerifyVariable, saved_verify_->c_str(), 1);
  else
    unsetenv(kVerifyVariable);
  video_test::reset_video();
  g_session = nullptr;
}

// A static callback has no object, hence the global; without a live session it answers false.
bool gpu_session::environment(unsigned cmd, void* data) { return g_session && g_session->host_.environment(cmd, data); }

bool gpu_session::start(std::string& error) {
  // Must precede the request; an inherited value is removed too, so verify_ alone decides.
  if (verify_)
    setenv(kVerifyVariable, "", 1);
  else
    unsetenv(kVerifyVariable);
  const bool accepted = kind_ == renderer::opengl ? lr_gl_request_context(&gpu_session::environment, &lr_log)
                                                  : lr_vk_request_context(&gpu_session::environment, &lr_log);
  if (!accepted) {
    error = "the context request was refused";
    return false;
  }
  return host_.context_reset(error);
}

bool gpu_session::ready() const { return kind_ == renderer::opengl ? lr_gl_ready() : lr_vk_ready(); }

bool gpu_session::render(lr_frame& frame) {
  host_.next_frame();
  return kind_ == renderer::opengl ? lr_gl_render(frame) : lr_vk_render(frame);
}

void gpu_session::report() {
  if (kind_ == renderer::opengl)
    lr_gl_report_verification();
  else
    lr_vk_report_verification();
}

std::vector<test_log::log_line> gpu_session::lines_with(const std::string& fragment) const {
  std::vector<test_log::log_line> found;
  for (const test_log::log_line& line : test_log::captured_lines())
    if (line.text.find(fragment) != std::string::npos) found.push_back(line);
  return found;
}

std::vector<std::string> gpu_session::validation_messages() {
  // OpenGL sessions and hosts without a Vulkan context yield an empty list.
  if (kind_ != renderer::vulkan || !host_.vk().exists()) return {};
  return host_.vk().validation_messages();
}

}  // namespace gpu_test
