// The host functions that shape the script overlay: its size rule, depth (full alpha, grey),
// scaling, opacity and layering, and its size as scripts read it. Like every host function they
// check their own arguments and never raise a Lua error.
#pragma once
#include "script/lua/lua_api.h"

// The longest side a script may ask its overlay to have.
inline constexpr int overlay_max_side = 4096;

namespace host_overlay {
int set_size(lua_State* L);
int set_resolution(lua_State* L);
int set_full_alpha(lua_State* L);
int set_monochrome(lua_State* L);
int set_linear_scale(lua_State* L);
int set_opacity(lua_State* L);
int set_on_top(lua_State* L);
int get_width(lua_State* L);
int get_height(lua_State* L);
}  // namespace host_overlay
