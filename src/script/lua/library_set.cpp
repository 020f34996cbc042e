/*
 * Holds the ordered table of library openers and runs it on a state. The package library comes
 * early because module openers such as bit's look up package.loaded while they run.
 */
#include "script/lua/library_set.h"

#include <iterator>

#include "script/lua/changed_libraries.h"
#include "script/lua/fs_library.h"
#include "script/lua/module_openers.h"
#include "script/lua/random_library.h"
#include "script/lua/recursion_guard.h"
#include "script/lua/rs232_library.h"
#include "script/lua/sandboxed_io.h"
#include "script/lua/sandboxed_os.h"

namespace {

const script_library libraries[] = {
    {"", open_changed_base},
    {LUA_LOADLIBNAME, open_changed_package},
    {LUA_TABLIBNAME, luaopen_table},
    {LUA_IOLIBNAME, open_sandboxed_io},
    {LUA_OSLIBNAME, open_sandboxed_os},
    {LUA_STRLIBNAME, open_guarded_string},
    {LUA_MATHLIBNAME, luaopen_math},
    {LUA_DBLIBNAME, luaopen_debug},
    {"lfs", open_fs_library},
    {"bit", open_bit_module},
    {"cjson", open_cjson_module},
    {"md5", open_md5_module},
    {"socket", luaopen_socket_core},
    {"lpeg", open_guarded_lpeg},
    {"rs232", luaopen_luars232},
    {"random", luaopen_random},
};

}  // namespace

std::span<const script_library> script_libraries() { return libraries; }

void open_script_libraries(lua_State* L) {
  for (const script_library& library : libraries) {
    lua_pushcfunction(L, library.opener);
    lua_pushstring(L, library.name);
    // The call is unprotected and keeps no results: an opener that raises also stops the libraries
    // after it from being opened, and whatever an opener returns is dropped.
    lua_call(L, 1, 0);
  }
}

bool socket_calls_allowed() { return false; }
