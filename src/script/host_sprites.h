// The sprite host functions: creating sprites from files and memory, unloading and the size
// queries (sprite_loading.cpp); drawing (sprite_drawing.cpp); transforms (sprite_transforms.cpp);
// animation (sprite_animation.cpp). Like every host function they check their own arguments and
// never raise a Lua error.
#pragma once
#include "script/lua/lua_api.h"
#include "script/sprites.h"

class script_engine;

// A strip made by spriteLoadFrames has this many frames.
inline constexpr int sprite_strip_min_frames = 2, sprite_strip_max_frames = 512;

namespace host_sprites {
int load(lua_State* L);
int load_frames(lua_State* L);
int load_data(lua_State* L);
int unload(lua_State* L);
int width(lua_State* L);
int height(lua_State* L);
int frame_width(lua_State* L);
int frames(lua_State* L);

int draw(lua_State* L);
int draw_grid(lua_State* L);
int draw_frame(lua_State* L);
int draw_rotated_frame(lua_State* L);

int rotate(lua_State* L);
int scale(lua_State* L);
int rotate_and_scale(lua_State* L);
int quality(lua_State* L);
int blend(lua_State* L);
int reset_color_key(lua_State* L);
int rotate_frame(lua_State* L);

int anim_play(lua_State* L);
int anim_pause(lua_State* L);
int anim_loop(lua_State* L);
int anim_is_playing(lua_State* L);
int anim_get_frame(lua_State* L);
int anim_set_frame(lua_State* L);
}  // namespace host_sprites

// The sprite's `display` made anew from `source`: turned by 360 - angle, zoomed by its scales,
// smooth by its flag, re-keyed by its flag. A picture too large to make leaves `display` null, with
// a log line.
void rebuild_display(qvx_sprite& sprite, SDL_Surface* from);
// A playing animation moved on by the engine clock: whole frame delays are passed, the rest carried.
void advance_animation(script_engine& engine, qvx_sprite& sprite);
