#include "script/host_registration.h"

#include "script/host_bezel.h"
#include "script/host_other.h"

namespace {

const host_function registration_order[] = {
    {"debugPrint", host_other::debug_print},
    {"flarnSetGameName", host_other::set_game_name},
    {"flarnGetScriptPath", host_other::get_script_path},
    {"flarnWantsCrosshairs", host_other::wants_crosshairs},
    {"rewriteStatus", host_other::rewrite_status},
    {"getUserString", host_other::get_user_string},
    {"allowSocketCall", host_other::allow_socket_call},
    {"dofile", host_other::do_file},
    {"mainBezelLoaded", host_bezel::main_bezel_loaded},
    {"scoreBezelEnable", host_bezel::enable},
    {"scoreBezelClear", host_bezel::clear},
    {"scoreBezelCredits", host_bezel::credits},
    {"scoreBezelTwinScoreOn", host_bezel::twin_score_on},
    {"scoreBezelScore", host_bezel::score},
    {"scoreBezelLives", host_bezel::lives},
    {"scoreBezelGetState", host_bezel::get_state},
    {"flarnGetPauseFlag", host_other::get_pause_flag},
    {"flarnSetPauseFlag", host_other::set_pause_flag},
    {"flarnQuit", host_other::quit},
    {"flarnVersion", host_other::version},
};

}  // namespace

std::span<const host_function> host_functions() { return registration_order; }

void register_host_functions(lua_State* L) {
  for (const host_function& entry : registration_order) {
    lua_pushcclosure(L, entry.function, 0);
    lua_setfield(L, LUA_GLOBALSINDEX, entry.name);
  }
}
