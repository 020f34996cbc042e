// Host functions that drive the laserdisc: search, play, pause, stop, step, skip, speed, the audio
// channels and the alternate soundtrack, the disc frame rate and the blanking around searches and
// skips. They reach the player only through the host table. Every search goes through this file's
// one frame-text formatter, so the form in which a frame reaches the player is decided here alone.
#pragma once
#include "script/lua/lua_api.h"

namespace host_disc {
int audio(lua_State* L);
int audio_suffix(lua_State* L);
int change_speed(lua_State* L);
int get_frame(lua_State* L);
int get_state(lua_State* L);
int pause(lua_State* L);
int play(lua_State* L);
int search(lua_State* L);
int search_blanking(lua_State* L);
int set_fps(lua_State* L);
int skip_backward(lua_State* L);
int skip_blanking(lua_State* L);
int skip_forward(lua_State* L);
int skip_to_frame(lua_State* L);
int step_backward(lua_State* L);
int step_forward(lua_State* L);
int stop(lua_State* L);
}  // namespace host_disc
