/*
 * Loads a libretro core as a shared library at run time and fills a table of function pointers
 * from its exported names. Opening is all or nothing: either every listed function is found, or
 * the library is closed again and the error says what failed. The handle and the table are set and
 * cleared together, and the destructor closes whatever is still open.
 */
#include "headless/core_library.h"

#include <dlfcn.h>

namespace headless {

namespace {

#ifdef LORVEK_ASAN
// Under AddressSanitizer the library stays mapped after dlclose: the libraries it alone pulled in
// would otherwise vanish with their globals, so everything they still hold would be reported as
// leaked and no leak could be traced back to its source.
constexpr int open_flags = RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE;
#else
// RTLD_NOW makes unresolved functions fail in dlopen instead of in the middle of a run. RTLD_LOCAL
// keeps the core's symbols from satisfying lookups by libraries loaded later.
constexpr int open_flags = RTLD_NOW | RTLD_LOCAL;
#endif

// Fn is deduced from the table field passed as out. The cast checks nothing, so the name and the
// field must belong together.
template <typename Fn>
bool resolve(void* handle, const char* name, Fn& out, std::string& error) {
  void* symbol = dlsym(handle, name);
  if (!symbol) {
    error = std::string("the core does not export ") + name;
    return false;
  }
  out = reinterpret_cast<Fn>(symbol);
  return true;
}
}  // namespace

core_library::~core_library() { close(); }

bool core_library::open(const std::string& path, std::string& error) {
  // Reopening drops the previous library first, which also invalidates pointers taken from it.
  close();
  handle_ = dlopen(path.c_str(), open_flags);
  if (!handle_) {
    // dlerror clears its message when read, so it is called once and the result kept.
    const char* why = dlerror();
    error = "cannot open " + path + ": " + (why ? why : "unknown error");
    return false;
  }
  // The chain stops at the first missing function, so error names that one.
  bool ok = resolve(handle_, "retro_api_version", api_.api_version, error) &&
            resolve(handle_, "retro_init", api_.init, error) &&
            resolve(handle_, "retro_deinit", api_.deinit, error) &&
            resolve(handle_, "retro_set_environment", api_.set_environment, error) &&
            resolve(handle_, "retro_set_video_refresh", api_.set_video_refresh, error) &&
            resolve(handle_, "retro_set_audio_sample", api_.set_audio_sample, error) &&
            resolve(handle_, "retro_set_audio_sample_batch", api_.set_audio_sample_batch, error) &&
            resolve(handle_, "retro_set_input_poll", api_.set_input_poll, error) &&
            resolve(handle_, "retro_set_input_state", api_.set_input_state, error) &&
            resolve(handle_, "retro_set_controller_port_device", api_.set_controller_port_device, error) &&
            resolve(handle_, "retro_get_system_info", api_.get_system_info, error) &&
            resolve(handle_, "retro_get_system_av_info", api_.get_system_av_info, error) &&
            resolve(handle_, "retro_load_game", api_.load_game, error) &&
            resolve(handle_, "retro_unload_game", api_.unload_game, error) &&
            resolve(handle_, "retro_run", api_.run, error) &&
            resolve(handle_, "retro_reset", api_.reset, error);
  if (!ok) close();
  return ok;
}

// For exports outside the fixed table; gives null when no library is open or the name is absent.
void* core_library::symbol(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

// Only unloads: retro_deinit is not called here. The table is reset because its pointers lead into
// the library just released, and clearing the handle makes a second call do nothing.
void core_library::close() {
  if (handle_) dlclose(handle_);
  handle_ = nullptr;
  api_ = core_api{};
}

}  // namespace headless
