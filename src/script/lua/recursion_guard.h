// Lua 5.1's string matcher and LPeg recurse in C once per pattern item or pattern-tree level, with
// no limit of their own: on the 2 MiB stack scripts run on, a pattern of some ten thousand items
// (string.rep("a?", 50000), or -p nested 12,000 times) would end the process. These openers wrap
// the libraries' functions so that the recursion has a budget per script state: a call whose
// pattern needs more than is left, counting every match already in progress (a callback may match
// again), raises "pattern too complex" (string patterns) or "pattern nesting too deep" (LPeg)
// instead; LPeg patterns deeper than a limit are not built at all.
#pragma once
#include "script/lua/lua_api.h"

// Pattern items or tree levels that may be in progress at once in one script state.
constexpr int recursion_budget = 2000;
// The deepest LPeg pattern tree a script may build.
constexpr int lpeg_depth_limit = 1000;

// Opens Lua's string library with string.find, match, gmatch and gsub guarded.
int open_guarded_string(lua_State* L);
// Opens LPeg (open_lpeg_module) with its constructors, its operators and its match guarded.
int open_guarded_lpeg(lua_State* L);
