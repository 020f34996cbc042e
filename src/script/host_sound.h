// Host functions for sounds: load from WAV files or from a script string's bytes, play by index,
// pause, resume, stop and query by handle, unload; the volumes of the sample sounds and of the disc
// soundtrack. The music functions exist but no music ever loads; the audio-track functions and the
// video transforms only say what to use instead.
#pragma once
#include "script/lua/lua_api.h"

namespace host_sound {
int load(lua_State* L);
int play(lua_State* L);
int pause(lua_State* L);
int resume(lua_State* L);
int is_playing(lua_State* L);
int stop(lua_State* L);
int full_stop(lua_State* L);
int unload(lua_State* L);
int get_volume(lua_State* L);
int set_volume(lua_State* L);
int video_get_volume(lua_State* L);
int video_set_volume(lua_State* L);
int load_data(lua_State* L);
int music_load(lua_State* L);
int music_play(lua_State* L);
int music_is_playing(lua_State* L);
int music_pause(lua_State* L);
int music_resume(lua_State* L);
int music_stop(lua_State* L);
int music_set_volume(lua_State* L);
int music_unload(lua_State* L);
// discGetAudioTrack and the five names beside it.
int audio_track(lua_State* L);
// videoQuality, videoRotate, videoRotateAndScale and videoScale.
int video_transform(lua_State* L);
}  // namespace host_sound
