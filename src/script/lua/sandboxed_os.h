// Lua 5.1's os library with the engine's changes: os.remove and os.rename act only inside the RAM
// folder (a path that would leave it is refused with EACCES); os.execute and os.tmpname refuse
// (scripts run no programs and make no files outside the RAM folder); os.exit ends the script's run
// (the engine's quit), never the program, and raises an error so that the script goes no further.
#pragma once
#include "script/lua/lua_api.h"

int open_sandboxed_os(lua_State* L);
