// The platform's Lua 5.1 and the C modules the engine opens, with C linkage (their headers do not
// declare it themselves).
#pragma once
extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}
