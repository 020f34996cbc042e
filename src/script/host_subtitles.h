// Host functions for SRT subtitles: load a file (its path used as given), switch the subtitles on
// and off, place their line, clear the banner line.
#pragma once
#include "script/lua/lua_api.h"

namespace host_subtitles {
int load(lua_State* L);
int clear(lua_State* L);
int enable(lua_State* L);
int position(lua_State* L);
}  // namespace host_subtitles
