// The results the changed io and os functions fail with, as Lua 5.1's own do: nil, the message
// "<path>: <error text>" and the error code.
#pragma once
#include <string>

#include "script/lua/lua_api.h"

int push_file_failure(lua_State* L, const std::string& path, int error);
// nil, the message and EACCES: what a function scripts may not use answers.
int push_refusal(lua_State* L, const char* message);
// "<path>: <error text>", left on the stack.
const char* push_file_message(lua_State* L, const std::string& path, int error);
