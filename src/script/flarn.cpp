/*
 * Runs a scripted game on the disc player. init connects the engine to the host table, and start
 * passes it the settings, runs the script and then loops until the quit flag is set: script
 * update, joystick, blit, input, sound callbacks, player time. Drawing goes through repaint, which
 * first brings the overlay to the wanted size and then lets the engine blit into it. The overlay
 * size fields are shared by start, repaint and resize_overlay.
 */
#include "script/flarn.h"

#include <cstdio>

#include "ground/log.h"
#include "ground/quit_flag.h"
#include "ldp/ldp.h"
#include "machine/input_pump.h"
#include "sound/samples.h"
#include "video/palette.h"
#include "video/video_settings.h"

namespace {

constexpr const char* flarn_version_text = "3.0.2";
constexpr Uint32 start_overlay_width = 320;
constexpr Uint32 start_overlay_height = 240;
constexpr Sint32 overlay_palette_size = 256;
// One pass of the loop: ten player ticks of a millisecond.
constexpr unsigned pass_ms = 10;
// The player's seek delay becomes blank frames after a search, one per 16 ms.
constexpr unsigned ms_per_blank_frame = 16;
constexpr Uint32 overlay_lock_ms = 1000;
constexpr Uint16 custom_size_mode = 4, disc_size_mode = 1, wide_size_mode = 3;
constexpr Uint32 wide_overlay_width = 360, wide_overlay_height = 240;

}  // namespace

// The 320 x 240 start size holds until resize_overlay finds that the size mode asks for another.
flarn::flarn() {
  short_name = "flarn";
  game_type = GAME_TYPE_SCRIPTED;
  overlay_width = start_overlay_width;
  overlay_height = start_overlay_height;
  overlay_colors = overlay_palette_size;
  mouse_enabled = true;
}

flarn::~flarn() = default;

bool flarn::init() {
  // The table is filled before qvx_connect receives its address.
  fill_host_table();
  engine.reset(qvx_connect(&host));
  bool answer = true;
  if (engine->version != qvx_table_version) {
    printline("Flarn API version mismatch!  Something needs to be recompiled...");
    // No return yet, so a missing player is reported as well; either problem makes init fail.
    answer = false;
  }
  if (!host.vldp_player) {
    printerror("You must use VLDP when using Flarn.");
    return false;
  }
  return answer;
}

void flarn::start() {
  char banner[100];
  std::snprintf(banner, sizeof banner, "Starting Flarn version: %s", flarn_version_text);
  printline("%s", banner);
  screen_width = host.get_video_width();
  screen_height = host.get_video_height();
  if (get_manymouse()) joystick_.enabled = false;

  qvx_engine_table* e = engine.get();
  if (e->set_surface) e->set_surface(e, int(overlay_width), int(overlay_height));
  e->set_fps_pointers(e, &disc_fps, &disc_fpks);
  e->set_script_dir(e, flarn_dir.c_str());
  if (zip_mode) e->set_zip_mode(e);
  e->set_alt_script(e, alt_script.c_str());
  // The delay must be read before it is zeroed below: 100 ms becomes 100 / 16 = 6 blank frames.
  // With the player's own delay then at 0, a search does not wait twice.
  e->set_blank_frames(e, int(active_player->get_min_seek_delay() / ms_per_blank_frame));
  active_player->set_seek_frames_per_ms(0.0);
  active_player->set_min_seek_delay(0);
  if (overlay_depth_mode == 1) e->overlay_mode_32bit(e);
  if (overlay_depth_mode == 2) e->overlay_mode_full_alpha(e);
  if (!crosshair) e->disable_crosshair(e);
  if (trace) e->enable_trace(e);
  // The script's top level runs inside this call, so the settings above have to be in place first.
  e->startup(e, script_path.c_str());

  // A failed start has already raised the quit flag; the loop and onShutdown are then skipped, but
  // the engine is still shut down below.
  if (!quit_flag_get()) {
    running = true;
    while (!quit_flag_get()) {
      // Reset on each pass: when the script lacks onOverlayUpdate or the call fails, it stays 0
      // and no redraw is requested.
      int changed = 0;
      e->call_lua(e, "onOverlayUpdate", ">i", &changed);
      if (changed == 1) set_video_overlay_needs_update(true);
      joystick_mouse_step();
      blit();
      check_input();
      samples::run_finished_callbacks();
      active_player->think_delay(pass_ms);
    }
    running = false;
    // Comes before the engine's shutdown, which closes the Lua state the function lives in.
    e->call_lua(e, "onShutdown", "");
  }
  e->shutdown(e);
}

// Index 0x5A, for example, splits into red 0x40, green 0x18 << 3 = 0xC0 and blue 0x02 << 5 = 0x40.
// Other depth modes leave the palette alone.
void flarn::palette_calculate() {
  if (overlay_depth_mode != 0) return;
  // The inverse of the RRRGGBBB packing the engine gives 8-bit overlays; 0 and 1 are white and
  // black.
  for (unsigned i = 2; i < 256; ++i)
    palette::set_color(i, SDL_Color{Uint8(i & 0xE0), Uint8((i & 0x18) << 3), Uint8((i & 0x07) << 5), 0xFF});
  palette::set_color(1, SDL_Color{0, 0, 0, 0xFF});
  palette::set_color(0, SDL_Color{0xFF, 0xFF, 0xFF, 0xFF});
}

void flarn::shutdown() { bezel_.shutdown(); }

void flarn::repaint() {
  if (!resize_overlay()) return;
  if (bezel_.repaint()) {
    // The next resize_overlay compares the wanted width with this halved one.
    overlay_width /= 2;
    video::set_scoreboard_display(false);
  }
  qvx_engine_table* e = engine.get();
  if (e && e->blit_overlay) e->blit_overlay(e, get_active_video_overlay());
}

// The overlay size the size mode asks for: 1 the disc picture's, 3 360 x 240, 4 the custom size,
// any other half the disc picture's. A new size re-creates the overlay while the decoder is held;
// false when it could not be held (the pass then does nothing more).
bool flarn::resize_overlay() {
  // A 640 x 480 disc picture gives 320 x 240 here, which equals the start size and needs no new
  // overlay.
  Uint32 width = active_player->get_video_width() / 2, height = active_player->get_video_height() / 2;
  if (overlay_size_mode == wide_size_mode) {
    width = wide_overlay_width;
    height = wide_overlay_height;
  } else if (overlay_size_mode == custom_size_mode) {
    width = custom_width;
    height = custom_height;
  } else if (overlay_size_mode == disc_size_mode) {
    width = active_player->get_video_width();
    height = active_player->get_video_height();
  }
  if (width == overlay_width && height == overlay_height) return true;
  qvx_engine_table* e = engine.get();
  // The lock is taken before any field changes, so after a time-out the old size still stands and
  // the next repaint tries again.
  if (!active_player->lock_overlay(overlay_lock_ms)) {
    e->print(e, "Timed out trying to get a lock on the yuv overlay");
    return false;
  }
  // init_video takes no size, so the new one is stored before the call.
  overlay_width = width;
  overlay_height = height;
  shutdown_video();
  if (!init_video()) {
    printline("Fatal Error, trying to re-create the surface failed!");
    // Carries on after the failure so that the lock is still released; the quit flag ends the loop
    // in start.
    quit_flag_set();
  }
  if (e->set_surface) e->set_surface(e, int(width), int(height));
  active_player->unlock_overlay(overlay_lock_ms);
  return true;
}
