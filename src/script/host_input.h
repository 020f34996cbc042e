// Host functions for input: the keys down and the last key down and up, the keyboard mode and
// quit key, the mice's positions and counts, the joystick mouse, and the controllers (axes,
// buttons, rumble, padding). Under the libretro front end no controller is ever opened (the front
// end owns the devices), so the controller queries find none.
#pragma once
#include "script/lua/lua_api.h"

namespace host_input {
int mouse_how_many(lua_State* L);
int mouse_how_many_real(lua_State* L);
int mouse_get_position(lua_State* L);
int mouse_get_padding(lua_State* L);
int keyboard_get_modifiers(lua_State* L);
int keyboard_get_last_down(lua_State* L);
int keyboard_get_last_up(lua_State* L);
int keyboard_is_down(lua_State* L);
int keyboard_catch_quit(lua_State* L);
int controller_get_axis(lua_State* L);
int controller_get_button(lua_State* L);
int controller_set_padding(lua_State* L);
int controller_get_padding(lua_State* L);
int controller_how_many(lua_State* L);
int controller_do_rumble(lua_State* L);
int controller_is_valid(lua_State* L);
int joy_mouse_enable(lua_State* L);
int keyboard_get_mode(lua_State* L);
int keyboard_set_mode(lua_State* L);
}  // namespace host_input
