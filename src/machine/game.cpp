#include "machine/game.h"

#include <algorithm>
#include <string>

#include "machine/cpu.h"
#include "machine/player_link.h"
#include "machine/video_link.h"
#include "platform/sdl3.h"
#include "startup/ground/log.h"
#include "startup/ground/quit_flag.h"
#include "startup/ground/sram.h"

namespace {
constexpr int player_status_playing = 3;
constexpr Uint32 overlay_lock_timeout_ms = 1000;
constexpr Sint32 game_type_cliff = 5;
constexpr Sint32 unstretched = 24;

// The overlay is re-created on the first resize request of the process only.
bool resize_done = false;
game* being_built = nullptr;
}  // namespace

game* active_game = nullptr;

game* game_being_built() { return being_built; }
void game_construction_finished() { being_built = nullptr; }

game::game() { being_built = this; }

game::~game() {
  if (being_built == this) being_built = nullptr;
  video_link::detach_game(*this);
  free_overlays();
}

bool game::init() {
  cpu_init();
  return true;
}

void game::start() { cpu_execute(); }
void game::shutdown() { cpu_shutdown(); }
void game::reset() { cpu_reset(); }

void game::do_irq(unsigned int) { LOGW("Unhandled IRQ in generic game class!  This is probably not what you want!"); }
void game::do_nmi() { LOGW("Unhandled NMI in generic game class!  This is probably not what you want!"); }

Uint8 game::cpu_mem_read(Uint16 addr) { return mem[addr]; }
Uint8 game::cpu_mem_read(Uint32 addr) { return mem[addr & (mem_size - 1)]; }
void game::cpu_mem_write(Uint16 addr, Uint8 value) { mem[addr] = value; }
void game::cpu_mem_write(Uint32 addr, Uint8 value) { mem[addr & (mem_size - 1)] = value; }

Uint8 game::port_read(Uint16 port) {
  LOGW("CPU port %x read requested, but this function iss unimplemented!", port & 0xFF);
  return 0;
}

void game::port_write(Uint16 port, Uint8 value) {
  LOGW("CPU port %x write requested (value %x) but this function is unimplemented!", port & 0xFF, value);
}

void game::pc_changed(Uint32) {}

void game::input_enable(Uint8, Sint8) { LOGW("generic input_enable function called, does nothing"); }
void game::input_disable(Uint8, Sint8) { LOGW("generic input_disable function called, does nothing"); }
void game::ControllerAxisProxy(Uint8, Sint16, Uint8) { LOGD("generic controller_axis_proxy function called, does nothing"); }
void game::OnMouseMotion(Uint16, Uint16, Sint16, Sint16, Sint8) { LOGW("generic mouse_motion function called, does nothing"); }

void game::vblank() {}
void game::set_ldv1000_strobe(bool, bool) {}

void game::palette_calculate() {
  for (Sint32 i = 0; i < overlay_colors; ++i) {
    Uint32 grey = Uint32(i) & 0xFF;
    video_link::palette_set_color(Uint32(i), grey | (grey << 8) | (grey << 16));
  }
}

void game::repaint() {}

void game::resize() {
  if (resize_done) return;
  resize_done = true;
  if (!player_link::lock_overlay(overlay_lock_timeout_ms)) {
    LOGW("%s : Timed out trying to get a lock on the yuv overlay", short_name);
    return;
  }
  video_link::palette_shutdown();
  free_overlays();
  if (!init_video()) {
    LOGW("Fatal Error trying to re-allocate overlay surface!");
    quit_flag_set();
  }
  player_link::unlock_overlay(overlay_lock_timeout_ms);
}

void game::set_manymouse(bool value) { manymouse = value; }
Uint8 game::get_overlay_bpp() { return overlay_bpp; }

void game::set_overlay_option(Uint8 bit, bool depth32) {
  if (bit > 7) return;
  if (bit == 0)
    overlay_options = 0;
  else
    overlay_options |= Uint8(1u << bit);
  overlay_bpp = depth32 ? 32 : 8;
}

void game::set_overlay_full_rect(bool value) { overlay_full_rect = value; }
void game::set_retropath(bool value) { retropath = value; }
void game::set_border_size(Sint32 value) { border_size = value; }
void game::set_border_color(Sint32 value) { border_color = value; }
void game::next_score_screen() { video_link::cycle_score_screen(); }
void game::set_prefer_samples(bool value) { prefer_samples = value; }
void game::set_fastboot(bool value) { fastboot = value; }
void game::set_preset(int) { LOGI("There are no presets defined for the game you have chosen!"); }
void game::set_version(int) { LOGI("There are no alternate versions defined for the game you have chosen!"); }

bool game::set_bank(unsigned char, unsigned char) {
  LOGW("ERROR: The ability to set bank values is not supported in this game.");
  return false;
}

bool game::handle_cmdline_arg(const char*) { return false; }
void game::patch_roms() {}

bool game::pre_init() {
  if (disc_fps != 0.0) disc_fpks = Uint32(disc_fps * 1000.0 + 0.5);
  if (nvram_size != 0) {
    const char* name = nvram_use_alt ? nvram_alt_name : short_name;
    Uint8* buffer = nvram_use_alt ? nvram_alt : nvram;
    sram_load((std::string(name ? name : "") + ".gz").c_str(), buffer, nvram_size);
  }
  return init();
}

void game::save_sram() {
  if (nvram_size == 0) return;
  const char* name = nvram_use_alt ? nvram_alt_name : short_name;
  Uint8* buffer = nvram_use_alt ? nvram_alt : nvram;
  sram_save((std::string(name ? name : "") + ".gz").c_str(), buffer, nvram_size);
}

void game::pre_shutdown() {
  save_sram();
  shutdown();
}

bool game::init_video() {
  Uint32 format = overlay_bpp == 8 ? SDL_PIXELFORMAT_INDEX8 : SDL_PIXELFORMAT_ABGR8888;
  video_link::attach_game(*this);
  video_link::alloc_yuv();
  video_link::init_display();
  if (game_type != GAME_TYPE_SCRIPTED) video_link::set_window_title(short_name);

  bool result = true;
  bool sized = true;
  if (overlay_wanted) {
    if (overlay_width == 0 || overlay_height == 0 || overlay_colors == 0) {
      LOGW("See init_video() inside game for what you need to do to fix a problem");
      result = false;
      sized = false;
    } else {
      int count = std::clamp(overlay_count, 0, max_overlays);
      for (int i = 0; i < count; ++i) {
        overlays[i] = SDL_CreateSurface(int(overlay_width), int(overlay_height), format);
        if (!overlays[i]) {
          LOGE("SDL_CreateRGBSurfaceWithFormat failed in init_video!");
          result = false;
        }
      }
      if (result && overlay_bpp == 8) {
        result = video_link::palette_initialize(Uint32(overlay_colors));
        if (result) {
          palette_calculate();
          video_link::palette_finalize();
        }
      }
    }
  }
  if (sized) video_link::set_overlay_clip_origin(overlay_clip_x, overlay_clip_y);
  video_link::notify_stats(int(overlay_width), int(overlay_height), "o");
  return result;
}

void game::free_overlays() {
  for (SDL_Surface*& surface : overlays) {
    if (surface) SDL_DestroySurface(surface);
    surface = nullptr;
  }
}

void game::shutdown_video() {
  video_link::palette_shutdown();
  video_link::detach_game(*this);
  free_overlays();
}

void game::blit() {
  if (!overlay_needs_update) return;
  int count = std::clamp(overlay_count, 1, max_overlays);
  active_overlay = (active_overlay + 1) % count;
  repaint();
  overlay_needs_update = false;
  video_link::vid_blit(overlays[active_overlay]);
}

void game::force_blit() {
  if (!overlay_wanted) {
    repaint();
    return;
  }
  overlay_needs_update = true;
  blit();
}

void game::toggle_pause() {
  if (game_paused) {
    unpause_timer();
    player_link::play();
    game_paused = false;
  } else if (player_link::status() == player_status_playing) {
    pause_timer();
    player_link::pause();
    game_paused = true;
  }
}

const char* game::get_sound_name(int i) const {
  return i >= 0 && Uint32(i) < num_sounds && i < max_sounds ? sound_names[i] : nullptr;
}

void game::set_vertical_stretch(Sint32 v) {
  if (vertical_stretch != unstretched) return;
  if (game_type == game_type_cliff) video_link::set_stretch(v, 1);
  vertical_stretch = unstretched - v;
}

SDL_Surface* game::get_video_overlay(int i) const {
  return i >= 0 && i < overlay_count && i < max_overlays ? overlays[i] : nullptr;
}

SDL_Surface* game::get_active_video_overlay() const {
  return active_overlay >= 0 && active_overlay < max_overlays ? overlays[active_overlay] : nullptr;
}

void game::set_overlay_clip_x(Sint32 x) {
  if (!clip_x_seen) {
    clip_x_seen = true;
    clip_x_kept = overlay_clip_x;
  }
  if (x == clip_x_kept) return;
  video_link::set_overlay_clip_origin(x, overlay_clip_y);
  clip_x_kept = x;
}

bool game::get_overlay_option(Uint8 bit) const { return bit <= 7 && (overlay_options & (1u << bit)) != 0; }
