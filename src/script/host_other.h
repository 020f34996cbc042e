// Host functions about the engine and the host: the engine's dofile, a debug print, the host's
// user string, socket permission and path rewriting, the engine's version and script path, the
// game name shown by the video output, the script's pause flag, crosshairs and the user's quit.
// Like every host function they check their own arguments and never raise a Lua error.
#pragma once
#include "script/lua/lua_api.h"

namespace host_other {
int do_file(lua_State* L);
int debug_print(lua_State* L);
int get_user_string(lua_State* L);
int allow_socket_call(lua_State* L);
int rewrite_status(lua_State* L);
int version(lua_State* L);
int get_script_path(lua_State* L);
int set_game_name(lua_State* L);
int get_pause_flag(lua_State* L);
int set_pause_flag(lua_State* L);
int wants_crosshairs(lua_State* L);
int quit(lua_State* L);
}  // namespace host_other
