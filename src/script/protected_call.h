// The engine's calls into its Lua state run protected: a Lua error that nothing in the script
// catches never reaches Lua's panic path (which would end the process). Such an error is reported by
// qvx_lua_error, which raises the quit flag; the engine then stops calling the script. So is every
// other way the body can fail to finish: a memory error, or an error while handling an error.
#pragma once
#include "script/lua/lua_api.h"

// Runs body(L, data) under protection, with qvx_lua_error as the message handler; true when the body
// finished. When it did not, the failure has been reported and the quit flag raised. The body runs
// as a Lua C function of its own.
bool qvx_protected(lua_State* L, void (*body)(lua_State* L, void* data), void* data);
