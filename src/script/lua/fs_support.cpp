/*
 * Turns script arguments into what the file-system functions work on, and refuses calls while
 * scripts come from a zip archive. Path handling and refusals read the state's script paths; a
 * state without them counts as neither rewriting nor zipped. A refusal either raises or leaves a
 * message for the caller to return.
 */
#include "script/lua/fs_support.h"

#include <cstdio>

#include "script/lua/path_translation.h"
#include "script/lua/zip_archive.h"

namespace fs_support {
namespace {
constexpr size_t longest_function_name = 63;
}

std::string path_argument(lua_State* L, int arg, std::string& opened) {
  const char* path = luaL_checkstring(L, arg);
  const script_path_state* paths = script_paths_of(L);
  std::string used = paths && paths->rewrite ? qvx_translate_path(*paths, path)
                                             : std::string(path).substr(0, script_path_buffer - 1);
  opened = in_working_folder(paths, used);
  return used;
}

FILE* file_argument(lua_State* L, int arg, const char* function) {
  auto* slot = static_cast<FILE**>(luaL_checkudata(L, arg, LUA_FILEHANDLE));
  if (!*slot) luaL_error(L, "%s: closed file", function);
  return *slot;
}

void refuse_in_zip(lua_State* L) {
  const script_path_state* paths = script_paths_of(L);
  if (!paths || !paths->zip) return;
  lua_Debug call{};
  char name[longest_function_name + 1] = "unknown";
  // Level 0 is the running C function, named as its caller named it; "unknown" stays when Lua
  // finds no name.
  if (lua_getstack(L, 0, &call) && lua_getinfo(L, "n", &call) && call.name)
    std::snprintf(name, sizeof name, "%s", call.name);
  luaL_error(L, "The lfs `%s` function is not available within a zip file", name);
}

bool zip_archive_refused(lua_State* L) {
  const script_path_state* paths = script_paths_of(L);
  if (!paths || !paths->zip) return false;
  libzippp::ZipArchive* archive = paths->zip_archive;
  if (archive && !archive->isOpen()) archive->open(libzippp::ZipArchive::ReadOnly);
  lua_pushfstring(L, "cannot open %s via lfs", archive ? archive->getPath().c_str() : "(null)");
  return true;
}

}  // namespace fs_support
