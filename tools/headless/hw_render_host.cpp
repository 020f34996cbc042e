/*
 * Connects a libretro core's hardware-render requests to an OpenGL or Vulkan context. offer()
 * picks the API, environment() accepts a matching request and stores the core's callbacks, and
 * context_reset() creates the context before calling back into the core. Functions handed to the
 * core without a user pointer reach the host through g_host, which is set on acceptance.
 */
#include "headless/hw_render_host.h"

namespace headless {

namespace {

hw_render_host* g_host = nullptr;

bool is_opengl(retro_hw_context_type type) {
  return type == RETRO_HW_CONTEXT_OPENGL || type == RETRO_HW_CONTEXT_OPENGL_CORE;
}

std::string try_opengl() {
  std::string error;
  gl_context gl;
  return gl.create(error) ? "" : error;
}

std::string try_vulkan() {
  std::string error;
  vk_context vk;
  return vk.create(vk_options{}, error) ? "" : error;
}

}  // namespace

std::string hw_missing(hw_api api) {
  if (api == hw_api::opengl) {
    // The static keeps the first answer, failure included; the trial context is a local that is
    // gone before the answer is returned.
    static const std::string why = try_opengl();
    return why;
  }
  if (api == hw_api::vulkan) {
    static const std::string why = try_vulkan();
    return why;
  }
  return "";
}

hw_render_host::~hw_render_host() {
  // Another host may have accepted a request since, and its pointer must survive this destructor.
  if (g_host == this) g_host = nullptr;
}

void hw_render_host::offer(hw_api api, const vk_options& vk) {
  offered_ = api;
  vk_options_ = vk;
  // An existing context is not created again by context_reset(), so a new forced index has to be
  // pushed into it directly.
  vk_.set_forced_sync_index(vk.forced_sync_index);
}

bool hw_render_host::environment(unsigned cmd, void* data) {
  if (cmd == RETRO_ENVIRONMENT_GET_HW_RENDER_INTERFACE) {
    if (accepted_ != hw_api::vulkan || !vk_.exists()) return false;
    *static_cast<const retro_hw_render_interface**>(data) =
        reinterpret_cast<const retro_hw_render_interface*>(&vk_interface_);
    return true;
  }
  auto& request = *static_cast<retro_hw_render_callback*>(data);
  // OpenGL is accepted up to 4.5: a request for 3.3 or 4.5 passes, 4.6 is refused. A refusal
  // leaves callback_ and accepted_ as they were.
  const bool opengl = offered_ == hw_api::opengl && is_opengl(request.context_type) &&
                      (request.version_major < 4 || (request.version_major == 4 && request.version_minor <= 5));
  const bool vulkan = offered_ == hw_api::vulkan && request.context_type == RETRO_HW_CONTEXT_VULKAN;
  if (!opengl && !vulkan) return false;
  if (opengl) {
    request.get_current_framebuffer = &hw_render_host::current_framebuffer;
    request.get_proc_address = &hw_render_host::gl_proc;
  }
  callback_ = request;
  accepted_ = offered_;
  g_host = this;
  return true;
}

bool hw_render_host::context_reset(std::string& error) {
  if (accepted_ == hw_api::opengl && !gl_.exists() && !gl_.create(error)) return false;
  if (accepted_ == hw_api::vulkan && !vk_.exists()) {
    if (!vk_.create(vk_options_, error)) return false;
    vk_interface_ = vk_.interface();
    // Only this copy gets the filtering function. vk_device_proc() asks vk_.interface() for the
    // real one, so it does not call itself.
    vk_interface_.get_device_proc_addr = &hw_render_host::vk_device_proc;
    if (vk_options_.interface_version) vk_interface_.interface_version = *vk_options_.interface_version;
  }
  if (accepted_ != hw_api::none && callback_.context_reset) callback_.context_reset();
  return true;
}

void hw_render_host::context_destroy() {
  if (accepted_ != hw_api::none && callback_.context_destroy) callback_.context_destroy();
}

void hw_render_host::next_frame() {
  if (accepted_ == hw_api::vulkan && vk_.exists()) vk_.next_frame();
}

bool hw_render_host::read_frame(unsigned width, unsigned height, xrgb_image& out) {
  if (accepted_ == hw_api::opengl) return gl_.read_back(width, height, out);
  if (accepted_ == hw_api::vulkan) return vk_.read_back(width, height, out);
  return false;
}

uintptr_t hw_render_host::current_framebuffer() { return g_host ? g_host->gl_.framebuffer() : 0; }

retro_proc_address_t hw_render_host::gl_proc(const char* name) {
  const retro_proc_address_t answer = gl_context::proc(name);
  return g_host && g_host->gl_filter_ ? g_host->gl_filter_(name, answer) : answer;
}

PFN_vkVoidFunction hw_render_host::vk_device_proc(VkDevice device, const char* name) {
  if (!g_host) return nullptr;
  const PFN_vkVoidFunction answer = g_host->vk_.interface().get_device_proc_addr(device, name);
  return g_host->vk_filter_ ? g_host->vk_filter_(name, answer) : answer;
}

}  // namespace headless
