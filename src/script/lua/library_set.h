// The libraries of every script state, in the order they are opened (the engine's luaL_openlibs):
// Lua 5.1's base (changed), package (changed), table, io (sandboxed), os (sandboxed), string
// (recursion guarded), math and debug libraries, the engine's file-system library (lfs), then the
// bit, cjson, md5, socket (gated), lpeg (recursion guarded), serial-port and random-number modules. Each
// opener leaves its library as a global of its name (the base library's functions are globals
// themselves) and in package.loaded. An opener that raises an error raises it to the caller.
#pragma once
#include <span>

#include "script/lua/lua_api.h"

struct script_library {
  const char* name;
  lua_CFunction opener;
};

std::span<const script_library> script_libraries();

// Opens every library in order: each opener is called with its name as its one argument.
void open_script_libraries(lua_State* L);

// Scripts get no network access: the socket module's opener asks this and opens nothing while the
// answer is false, which it always is.
bool socket_calls_allowed();
