// The engine's loaders of script chunks.
//
// qvx_loadfile is the engine's luaL_loadfile: it loads Lua source or a precompiled chunk from a
// file, falling back to the path's translation when the path as given does not open and path
// rewriting is on. A precompiled chunk comes in the engine's layout (4-byte size fields, an
// optional extended header, code and strings perhaps enciphered); it is read and checked here, then
// handed to the platform's Lua in that Lua's own layout. Lua 5.1 bytecode is not memory-safe, so
// this file loader is the only way a precompiled chunk gets into a script state: the engine's
// loadstring and load refuse them.
#pragma once
#include <string_view>

#include "script/lua/lua_api.h"

// The registry field that holds the seed of the last precompiled chunk read (0 without an
// extended header).
constexpr const char* bytecode_registry_field = "BYTECODE";

// Pushes the chunk's main function and answers 0, or pushes the message and answers the Lua error
// status: LUA_ERRSYNTAX with "<name>: <reason> in precompiled chunk", LUA_ERRMEM.
int load_precompiled(lua_State* L, std::string_view bytes, const char* chunkname);

// Pushes the file's main function and answers 0, or pushes the message and answers the status:
// LUA_ERRFILE with "cannot <open|reopen|read> <file>: <why>", or the load's own. Without a path
// nothing is read (scripts are never read from standard input): LUA_ERRFILE.
int qvx_loadfile(lua_State* L, const char* path);
