// Host functions about the disc picture: pixel queries on the copy of the latest picture, the
// video layer's picture settings (luma, blending, monochrome, scale, rotation, focus area, a white
// flash) and the sizes and ratios of the picture, the screen and the game.
#pragma once
#include "script/lua/lua_api.h"

namespace host_picture {
int screen_height(lua_State* L);
int screen_width(lua_State* L);
int picture_height(lua_State* L);
int get_pixel(lua_State* L);
int picture_width(lua_State* L);
int set_monochrome(lua_State* L);
int set_luma(lua_State* L);
int set_blend(lua_State* L);
int set_verbose(lua_State* L);
int ratio_x(lua_State* L);
int ratio_y(lua_State* L);
int f_value(lua_State* L);
int get_scale(lua_State* L);
int set_scale(lua_State* L);
int get_rotate(lua_State* L);
int set_rotate(lua_State* L);
int focus_area(lua_State* L);
int reset_focus(lua_State* L);
int get_yuv_pixel(lua_State* L);
int flash(lua_State* L);
}  // namespace host_picture
