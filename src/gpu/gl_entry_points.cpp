#include <cstdint>

#include "platform/loaded_library.h"
#include "gpu/gl_api.h"

namespace {

// The process's OpenGL library, when the front end has loaded it; it is never loaded here.
constexpr const char* kLoadedOpenGl = "libGL.so.1";

// Some front ends answer small numbers or -1 instead of null for names they do not know.
bool usable(retro_proc_address_t answer) {
  const auto value = reinterpret_cast<uintptr_t>(answer);
  return value > 3 && value != UINTPTR_MAX;
}

retro_proc_address_t find(retro_hw_get_proc_address_t get_proc_address, const char* name) {
  if (get_proc_address) {
    const retro_proc_address_t answer = get_proc_address(name);
    if (usable(answer)) return answer;
  }
  return reinterpret_cast<retro_proc_address_t>(platform::loaded_library_symbol(kLoadedOpenGl, name));
}

}  // namespace

bool gl_resolve(gl_api& gl, retro_hw_get_proc_address_t get_proc_address, gpu_log_fn log) {
  gl = {};
#define GL_RENDERER_RESOLVE(name, upper)                                                                       \
  gl.name = reinterpret_cast<PFNGL##upper##PROC>(find(get_proc_address, "gl" #name));                          \
  if (!gl.name) {                                                                                              \
    if (log) log(RETRO_LOG_ERROR, "GPU renderer: the frontend has no %s; using the CPU renderer", "gl" #name); \
    return false;                                                                                              \
  }
  GL_RENDERER_ENTRY_POINTS(GL_RENDERER_RESOLVE)
#undef GL_RENDERER_RESOLVE
  return true;
}
