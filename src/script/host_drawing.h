// The host functions that draw straight on the script overlay (points, lines, boxes, circles,
// ellipses, clearing, the video layer's text and banner) and the drawing colours and colour-key
// flag. Shape coordinates get no draw offset. Like every host function they check their own
// arguments and never raise a Lua error.
#pragma once
#include "script/lua/lua_api.h"

namespace host_drawing {
int plot(lua_State* L);
int line(lua_State* L);
int box(lua_State* L);
int circle(lua_State* L);
int ellipse(lua_State* L);
int clear(lua_State* L);
int color_foreground(lua_State* L);
int color_background(lua_State* L);
int draw_transparent(lua_State* L);
int print(lua_State* L);
int banner(lua_State* L);
}  // namespace host_drawing
