// The engine's changes to Lua 5.1's base and package libraries, as openers for the library list.
//
// Base library: "dofile" is registered as "dontfile" and "dofile" is left for the engine's own;
// "loadfile" and "dontfile" load through the engine's file loader; neither reads standard input
// when no path is given (they raise an error); "loadstring" and "load" refuse precompiled chunks
// (Lua 5.1 bytecode is not memory-safe, so it only comes in through the file loader's checks).
//
// Package library: "require" finds Lua files through the engine's file loader and reaches no C
// module: there are no C searchers, no "package.loadlib" and an empty "package.cpath". The C
// modules scripts may require are the preloaded ones.
#pragma once
#include "script/lua/lua_api.h"

int open_changed_base(lua_State* L);
int open_changed_package(lua_State* L);
