#include "script/lua/module_openers.h"

extern "C" {
#include <lua-bitop.h>
#include <lua-cjson.h>
#include <lua-lpeg.h>
#include <md5.h>
}

#include "platform/loaded_library.h"
#include "script/lua/library_set.h"

namespace {

constexpr int lpeg_backtrack_limit = 400;
// The platform's LuaSocket MIME core, a library the core is linked with (its opener has the name the
// core exports, so it is asked for in that library).
constexpr const char* mime_library = "liblua5.1-mime.so.2";

// Calls an opener that leaves its module on the stack and makes the module the global `name` and
// package.loaded[name].
void open_as_global(lua_State* L, lua_CFunction opener, const char* name) {
  lua_pushcfunction(L, opener);
  lua_pushstring(L, name);
  lua_call(L, 1, 1);
  lua_pushvalue(L, -1);
  lua_setglobal(L, name);
  lua_getglobal(L, LUA_LOADLIBNAME);
  lua_getfield(L, -1, "loaded");
  lua_pushvalue(L, -3);
  lua_setfield(L, -2, name);
  lua_pop(L, 2);
}

int md5_sumhexa(lua_State* L) {
  size_t length = 0;
  const char* message = luaL_checklstring(L, 1, &length);
  char digest[HASHSIZE];
  md5(message, long(length), digest);
  static constexpr char hex[] = "0123456789abcdef";
  char text[HASHSIZE * 2];
  for (int i = 0; i < HASHSIZE; ++i) {
    text[i * 2] = hex[(digest[i] >> 4) & 0x0F];
    text[i * 2 + 1] = hex[digest[i] & 0x0F];
  }
  lua_pushlstring(L, text, sizeof text);
  return 1;
}

}  // namespace

int open_bit_module(lua_State* L) {
  open_as_global(L, luaopen_bit, "bit");
  return 1;
}

int open_cjson_module(lua_State* L) {
  open_as_global(L, luaopen_cjson, "cjson");
  return 1;
}

int open_md5_module(lua_State* L) {
  open_as_global(L, luaopen_md5_core, "md5");
  lua_pushcfunction(L, md5_sumhexa);
  lua_setfield(L, -2, "sumhexa");
  return 1;
}

int open_lpeg_module(lua_State* L) {
  open_as_global(L, luaopen_lpeg, "lpeg");
  lua_pushnumber(L, lpeg_backtrack_limit);
  lua_setfield(L, LUA_REGISTRYINDEX, "lpeg-maxstack");
  return 1;
}

int luaopen_socket_core(lua_State* L) {
  // Without permission nothing is opened. The permission is never given, and LuaSocket's core is
  // not part of this build.
  if (!socket_calls_allowed()) return 0;
  return luaL_error(L, "LuaSocket's core is not part of this build");
}

int luaopen_mime_core(lua_State* L) {
  auto* opener = reinterpret_cast<lua_CFunction>(platform::loaded_library_symbol(mime_library, "luaopen_mime_core"));
  if (!opener) return luaL_error(L, "LuaSocket's MIME core (%s) is not loaded", mime_library);
  return opener(L);
}
