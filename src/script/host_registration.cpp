/*
 * Gives scripts their drawing, font, sprite, overlay, bezel and general engine calls by binding
 * each Lua name to a C++ function. One constant table feeds both ways out: register_host_functions
 * walks it and sets one global per row in the given Lua state, while host_functions lets other
 * code read the same rows. Registration has to come after open_changed_base on the same state,
 * because that sets the global dofile to nil and the table supplies the one scripts then see.
 */
#include "script/host_registration.h"

#include "script/host_bezel.h"
#include "script/host_drawing.h"
#include "script/host_other.h"
#include "script/host_overlay.h"
#include "script/host_sprites.h"
#include "script/script_fonts.h"

namespace {

// Keep the names unique, since a later row would overwrite an earlier global of the same name. One
// function may serve several names: setOverlayResolution and overlaySetResolution both reach
// set_resolution, and spriteFrameHeight shares height with spriteGetHeight. Rows hold bare
// pointers, so a name must live as long as the table, as a string literal does.
const host_function registration_order[] = {
    {"colorBackground", host_drawing::color_background},
    {"colorForeground", host_drawing::color_foreground},
    {"drawTransparent", host_drawing::draw_transparent},
    {"debugPrint", host_other::debug_print},
    {"fontLoad", host_fonts::load},
    {"fontPrint", host_fonts::print},
    {"fontQuality", host_fonts::quality},
    {"fontSelect", host_fonts::select},
    {"fontToSprite", host_fonts::to_sprite},
    {"overlayClear", host_drawing::clear},
    {"overlayGetHeight", host_overlay::get_height},
    {"overlayGetWidth", host_overlay::get_width},
    {"overlaySetMonochrome", host_overlay::set_monochrome},
    {"overlayBanner", host_drawing::banner},
    {"overlayPrint", host_drawing::print},
    {"spriteDraw", host_sprites::draw},
    {"spriteGetHeight", host_sprites::height},
    {"spriteGetWidth", host_sprites::width},
    {"spriteLoad", host_sprites::load},
    {"flarnSetGameName", host_other::set_game_name},
    {"flarnGetScriptPath", host_other::get_script_path},
    {"flarnWantsCrosshairs", host_other::wants_crosshairs},
    {"overlayEllipse", host_drawing::ellipse},
    {"overlayCircle", host_drawing::circle},
    {"overlayLine", host_drawing::line},
    {"overlayPlot", host_drawing::plot},
    {"overlayBox", host_drawing::box},
    {"spriteRotate", host_sprites::rotate},
    {"spriteScale", host_sprites::scale},
    {"spriteRotateAndScale", host_sprites::rotate_and_scale},
    {"spriteQuality", host_sprites::quality},
    {"spriteBlend", host_sprites::blend},
    {"spriteUnload", host_sprites::unload},
    {"fontUnload", host_fonts::unload},
    {"setOverlaySize", host_overlay::set_size},
    {"setOverlayFullAlpha", host_overlay::set_full_alpha},
    {"setOverlayLinearScale", host_overlay::set_linear_scale},
    {"setOverlayOpacity", host_overlay::set_opacity},
    {"setOverlayOnTop", host_overlay::set_on_top},
    {"setOverlayResolution", host_overlay::set_resolution},
    {"overlaySetResolution", host_overlay::set_resolution},
    {"spriteLoadFrames", host_sprites::load_frames},
    {"spriteGetFrames", host_sprites::frames},
    {"spriteDrawFrame", host_sprites::draw_frame},
    {"spriteDrawGrid", host_sprites::draw_grid},
    {"spriteRotateFrame", host_sprites::rotate_frame},
    {"spriteDrawRotatedFrame", host_sprites::draw_rotated_frame},
    {"spriteResetColorKey", host_sprites::reset_color_key},
    {"spriteLoadData", host_sprites::load_data},
    {"spriteFrameHeight", host_sprites::height},
    {"spriteFrameWidth", host_sprites::frame_width},
    {"takeScreenshot", host_fonts::take_screenshot},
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
    {"spriteAnimGetFrame", host_sprites::anim_get_frame},
    {"spriteAnimIsPlaying", host_sprites::anim_is_playing},
    {"spriteAnimLoop", host_sprites::anim_loop},
    {"spriteAnimPause", host_sprites::anim_pause},
    {"spriteAnimPlay", host_sprites::anim_play},
    {"spriteAnimSetFrame", host_sprites::anim_set_frame},
};

}  // namespace

// The span points into the static table, so it stays valid for the whole run and the caller frees
// nothing.
std::span<const host_function> host_functions() { return registration_order; }

void register_host_functions(lua_State* L) {
  for (const host_function& entry : registration_order) {
    // No upvalues are attached, so the lua_State is all that a function is handed when a script
    // calls it.
    lua_pushcclosure(L, entry.function, 0);
    // Setting the field pops the closure, which leaves the stack level after each row, so its
    // depth does not grow with the table.
    lua_setfield(L, LUA_GLOBALSINDEX, entry.name);
  }
}
