// The random-number library of script states (global "random"): generators of the Mersenne Twister
// (MT19937) as userdata, each seeded on its own, so a script can replay a sequence from its seed.
//   random.new([seed])        a new generator, seeded with seed (default 0)
//   random.clone(g)           a copy of g at its current place in the sequence
//   random.seed(g, [seed])    restarts g from seed (default 0)
//   random.value(g, [a, [b]]) a number in [0,1); with b only, an integer in 1..b; with a and b, an
//                             integer in a..b (bounds swapped when given the wrong way round;
//                             nothing when no integer lies between them). g(...) is the same call.
//   random.version            "random library for Lua 5.1 / Mar 2010"
#pragma once
#include "script/lua/lua_api.h"

int luaopen_random(lua_State* L);
