// Host functions of the score bezel: they hand the script's values to the scripted game class
// through the host table's bezel slots, which the class applies at its next repaint. A number
// argument is anything lua_isnumber accepts, truncated toward zero; a boolean must be a boolean.
// Wrong arguments do nothing; none of these reports an error.
#pragma once
#include "script/lua/lua_api.h"

namespace host_bezel {
int main_bezel_loaded(lua_State* L);
int enable(lua_State* L);
int clear(lua_State* L);
int credits(lua_State* L);
int twin_score_on(lua_State* L);
int score(lua_State* L);
int lives(lua_State* L);
int get_state(lua_State* L);
}  // namespace host_bezel
