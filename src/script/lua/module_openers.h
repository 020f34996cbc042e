// Openers of the C modules of script states, over the platform's Lua modules, with the engine's
// changes: each leaves its module as a global and in package.loaded; md5 gains "sumhexa" (the
// digest as 32 lower-case hexadecimal digits); LPeg's backtrack stack is limited to 400 entries
// (registry field "lpeg-maxstack"). Also the two Lua module entry points the core exports:
// LuaSocket's core opener, gated shut, and its MIME core's.
#pragma once
#include "script/lua/lua_api.h"

int open_bit_module(lua_State* L);
int open_cjson_module(lua_State* L);
int open_md5_module(lua_State* L);
int open_lpeg_module(lua_State* L);

// Opens nothing and answers 0 results while socket calls are not allowed, which is always: no
// "socket" table, no global, no package.loaded entry.
extern "C" __attribute__((visibility("default"))) int luaopen_socket_core(lua_State* L);
// LuaSocket's MIME core (encodings and line wrapping, no network); scripts reach it as the
// preloaded module "mime.core".
extern "C" __attribute__((visibility("default"))) int luaopen_mime_core(lua_State* L);
