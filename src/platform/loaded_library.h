// A symbol of a shared library that something else in the process has already loaded; the library
// is never loaded here (the stand-in for asking Windows for an already loaded module's export).
#pragma once

namespace platform {
// Null when `library` is not loaded in the process or does not export `name`.
void* loaded_library_symbol(const char* library, const char* name);
}
