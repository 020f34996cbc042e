#include "platform/loaded_library.h"

#include <dlfcn.h>

namespace platform {

void* loaded_library_symbol(const char* library, const char* name) {
  void* handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
  if (!handle) return nullptr;
  void* symbol = dlsym(handle, name);
  // Only the reference taken above goes: the library stays loaded by whoever loaded it.
  dlclose(handle);
  return symbol;
}

}  // namespace platform
