/*
 * Supplies the default behaviour of a board driver and ties one game object to the CPU scheduler,
 * the player and the video output. CPU cores reach the game through a bus of plain functions that
 * carry its address, while the scheduler's interrupts go to whatever active_game points at.
 * Battery RAM is loaded by pre_init ahead of init and written back by pre_shutdown ahead of
 * shutdown. init_video attaches the video link and creates the overlay surfaces, blit rotates
 * through them, and shutdown_video or the destructor detaches the link before the surfaces are
 * freed.
 */
#include "machine/game.h"

#include <algorithm>
#include <string>
#include <utility>

#include "machine/cpu.h"
#include "machine/player_link.h"
#include "machine/video_link.h"
#include "platform/sdl3.h"
#include "ground/log.h"
#include "ground/quit_flag.h"
#include "ground/sram.h"
#include "video/game_link.h"

namespace {
constexpr int player_status_playing = 3;
constexpr Uint32 overlay_lock_timeout_ms = 1000;
constexpr Sint32 game_type_cliff = 5;
// Equals the initial vertical_stretch in game.h; set_vertical_stretch takes any other value to
// mean that a stretch is already in place.
constexpr Sint32 unstretched = 24;

// A CPU core reaches the game's memory map and ports through the bus the driver builds it with.
game& of(void* board) { return *static_cast<game*>(board); }
// The address type picks the overload: these two reach the Uint16 handlers and the wide pair the
// Uint32 ones, so a driver that overrides one width leaves the other on the base version.
Uint8 bus_mem_read(void* board, Uint16 address) { return of(board).cpu_mem_read(address); }
void bus_mem_write(void* board, Uint16 address, Uint8 value) { of(board).cpu_mem_write(address, value); }
Uint8 bus_mem_read_wide(void* board, Uint32 address) { return of(board).cpu_mem_read(address); }
void bus_mem_write_wide(void* board, Uint32 address, Uint8 value) { of(board).cpu_mem_write(address, value); }
Uint8 bus_port_read(void* board, Uint16 port) { return of(board).port_read(port); }
void bus_port_write(void* board, Uint16 port, Uint8 value) { of(board).port_write(port, value); }
void bus_pc_changed(void* board, Uint32 pc) { of(board).pc_changed(pc); }

// The bus stores the address of the game, not a copy, so it must not be used after the game is
// destroyed.
cpu_bus bus_of(game& board) {
  return {.board = &board,
          .mem_read = bus_mem_read,
          .mem_write = bus_mem_write,
          .mem_read_wide = bus_mem_read_wide,
          .mem_write_wide = bus_mem_write_wide,
          .port_read = bus_port_read,
          .port_write = bus_port_write,
          .pc_changed = bus_pc_changed};
}

// The scheduler's link carries no board pointer, so the target is looked up at each interrupt;
// with no active game the interrupt is dropped.
void running_game_nmi() {
  if (active_game) active_game->do_nmi();
}
void running_game_irq(unsigned line) {
  if (active_game) active_game->do_irq(line);
}
// What the video output reads of a game, answered from the game object itself.
class game_video_link final : public video::game_link {
 public:
  explicit game_video_link(game& g) : g_(g) {}
  int overlay_width() const override { return int(g_.get_video_overlay_width()); }
  int overlay_height() const override { return int(g_.get_video_overlay_height()); }
  int overlay_bpp() const override { return g_.get_overlay_bpp(); }
  // The range test comes before the narrowing to Uint8; without it bit 256 would become 0 and be
  // answered as option 0.
  bool overlay_option(unsigned bit) const override { return bit < 8 && g_.get_overlay_option(Uint8(bit)); }
  bool overlay_full_rect() const override { return g_.get_overlay_full_rect(); }
  bool software_scoreboard() const override { return g_.get_software_scoreboard(); }
  void raise_software_scoreboard() override { g_.set_software_scoreboard(true); }
  int border_size() const override { return g_.get_border_size(); }
  SDL_Surface* video_overlay(int i) const override { return g_.get_video_overlay(i); }
  SDL_Surface* active_video_overlay() const override { return g_.get_active_video_overlay(); }
  void mark_overlay_changed() override { g_.set_video_overlay_needs_update(true); }
  void set_overlay_clip_x(int x) override { g_.set_overlay_clip_x(x); }
  int vertical_stretch() const override { return g_.get_vertical_stretch(); }
  Uint8 game_type() const override { return g_.get_game_type(); }
  bool fastboot() const override { return g_.get_fastboot(); }

 private:
  game& g_;
};

const cpu_board_link scheduler_link = {.nmi = running_game_nmi, .irq = running_game_irq};

}  // namespace

game* active_game = nullptr;

// The link only stores a reference to this object, so it can be built before a derived driver's
// constructor has run. Every game installs the same scheduler table.
game::game() : video_link_(std::make_unique<game_video_link>(*this)) { cpu_install_board_link(scheduler_link); }

// The driver's CPU objects are already gone; the scheduler must not keep running them.
game::~game() {
  for (const cpu_core* cpu : cpus_) cpu_forget(cpu);
  // Detached before the surfaces go, so the video output has no link to overlays that are being
  // destroyed.
  video_link::detach_game(*video_link_);
  free_overlays();
}

cpu_bus game::board_bus() { return bus_of(*this); }

// The leading :: is required, because inside the class the plain name finds this member and not
// the scheduler's function. The pointer is also kept in cpus_ so that the destructor can withdraw
// the CPU.
void game::add_cpu(const cpu_record& record, cpu_core& cpu) {
  ::add_cpu(&record, &cpu);
  cpus_.push_back(&cpu);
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
// The mask wraps a wide address into mem and works only while mem_size is a power of two: 0x100010
// & 0xFFFFF gives 0x10. The Uint16 versions need no mask, as they cannot get past the first 64 KB.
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

void game::process_keydown(Sint32) {}
void game::process_keyup(Sint32) {}

void game::vblank() {}
void game::set_ldv1000_strobe(bool, bool) {}

// Default palette, a grey ramp: index 0x40 gives 0x404040. Indexes above 255 start the ramp again.
void game::palette_calculate() {
  for (Sint32 i = 0; i < overlay_colors; ++i) {
    Uint32 grey = Uint32(i) & 0xFF;
    video_link::palette_set_color(Uint32(i), grey | (grey << 8) | (grey << 16));
  }
}

void game::repaint() {}

// Rebuilds at the sizes held in overlay_width and overlay_height, so a driver that wants another
// size stores it there first.
void game::resize() {
  if (resized) return;
  resized = true;
  rebuild_overlays(overlay_width, overlay_height);
}

// Holds the player's overlay lock for the whole exchange, so the surfaces are not replaced while
// the player uses them. The result tells only whether the lock was obtained; a failure in
// init_video is signalled through the quit flag and still returns true.
bool game::rebuild_overlays(Uint32 width, Uint32 height) {
  if (!player_link::lock_overlay(overlay_lock_timeout_ms)) {
    LOGW("%s : Timed out trying to get a lock on the yuv overlay", short_name);
    return false;
  }
  // Stored only once the lock is held, so a timeout leaves the old size in force.
  overlay_width = width;
  overlay_height = height;
  // init_video sets up the palette again and overwrites the overlay pointers, so the old palette
  // and surfaces must be released first or the surfaces would leak.
  video_link::palette_shutdown();
  free_overlays();
  if (!init_video()) {
    LOGW("Fatal Error trying to re-allocate overlay surface!");
    quit_flag_set();
  }
  player_link::unlock_overlay(overlay_lock_timeout_ms);
  return true;
}

void game::set_manymouse(bool value) { manymouse = value; }
Uint8 game::get_overlay_bpp() { return overlay_bpp; }

// Bit 0 is a reset, not a flag: it clears all the options, while bits 1 to 7 add theirs, so bit 3
// ors in 0x08. A bit above 7 returns before the depth is touched. The new depth reaches the
// surfaces when init_video next creates them.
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
bool game::takes_option(board_option) const { return false; }
void game::apply_option(board_option) {}

void game::set_rom_list(std::vector<rom_entry> entries) {
  roms_ = std::move(entries);
}
void game::patch_roms() {}

bool game::pre_init() {
  // The cast truncates, so 0.5 is added to round to the nearest: 29.97 gives 29970. A rate of 0
  // leaves disc_fpks as the driver set it.
  if (disc_fps != 0.0) disc_fpks = Uint32(disc_fps * 1000.0 + 0.5);
  // Loaded ahead of init() so that the driver's init finds the restored contents; nvram_size and
  // the buffer pointer must therefore be set before pre_init.
  if (nvram_size != 0) {
    const char* name = nvram_use_alt ? nvram_alt_name : short_name;
    Uint8* buffer = nvram_use_alt ? nvram_alt : nvram;
    const std::string file = std::string(name ? name : "") + ".gz";
    if (nvram_exact_size)
      sram_load_exact(file.c_str(), buffer, nvram_size);
    else
      sram_load(file.c_str(), buffer, nvram_size);
  }
  return init();
}

// Chooses name and buffer by the same test as pre_init. If nvram_use_alt changes in between, the
// save goes to the other file from the other buffer.
void game::save_sram() {
  if (nvram_size == 0) return;
  const char* name = nvram_use_alt ? nvram_alt_name : short_name;
  Uint8* buffer = nvram_use_alt ? nvram_alt : nvram;
  sram_save((std::string(name ? name : "") + ".gz").c_str(), buffer, nvram_size);
}

void game::pre_shutdown() {
  // Saved first, so nothing the driver's shutdown does to the buffer can reach the file.
  save_sram();
  shutdown();
}

bool game::init_video() {
  Uint32 format = overlay_bpp == 8 ? SDL_PIXELFORMAT_INDEX8 : SDL_PIXELFORMAT_ABGR8888;
  video_link::attach_game(*video_link_);
  video_link::alloc_yuv();
  video_link::init_display();
  if (game_type != GAME_TYPE_SCRIPTED) video_link::set_window_title(short_name);

  bool result = true;
  // Kept apart from result: a failed surface creation still sets the clip origin below, but
  // missing dimensions or colours do not.
  bool sized = true;
  if (overlay_wanted) {
    if (overlay_width == 0 || overlay_height == 0 || overlay_colors == 0) {
      LOGW("See init_video() inside game for what you need to do to fix a problem");
      result = false;
      sized = false;
    } else {
      // The clamp keeps the loop inside the overlays array; a count of 0 creates no surface and is
      // not an error.
      int count = std::clamp(overlay_count, 0, max_overlays);
      for (int i = 0; i < count; ++i) {
        overlays[i] = SDL_CreateSurface(int(overlay_width), int(overlay_height), format);
        if (!overlays[i]) {
          LOGE("SDL_CreateRGBSurfaceWithFormat failed in init_video!");
          result = false;
        }
      }
      // Only indexed surfaces need a palette. palette_calculate is virtual, so a driver's own
      // colours are filled in here, between initialise and finalise.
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
  // Taken by reference so that the null is written back to the array, which lets the destructor
  // call this again after shutdown_video.
  for (SDL_Surface*& surface : overlays) {
    if (surface) SDL_DestroySurface(surface);
    surface = nullptr;
  }
}

void game::shutdown_video() {
  video_link::palette_shutdown();
  video_link::detach_game(*video_link_);
  free_overlays();
}

void game::blit() {
  if (!overlay_needs_update) return;
  // The lower bound is 1, unlike in init_video, because count is the divisor on the next line.
  // With two overlays the index runs 0, 1, 0.
  int count = std::clamp(overlay_count, 1, max_overlays);
  // Advanced before repaint so that the driver draws into the surface about to be shown, not the
  // one handed over last time.
  active_overlay = (active_overlay + 1) % count;
  repaint();
  // Cleared after repaint, so a request raised during the repaint is covered by this blit.
  overlay_needs_update = false;
  video_link::vid_blit(overlays[active_overlay]);
}

// Without an overlay there is no surface to hand over, so only the driver's repaint runs.
void game::force_blit() {
  if (!overlay_wanted) {
    repaint();
    return;
  }
  overlay_needs_update = true;
  blit();
}

// Pausing needs a player that reports playing, and a request in another state is ignored. Resuming
// depends on game_paused alone.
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
  // Tested against the driver's count and the array size, so a num_sounds above 50 cannot read
  // past the table.
  return i >= 0 && Uint32(i) < num_sounds && i < max_sounds ? sound_names[i] : nullptr;
}

// Takes effect once: v = 8 stores 16, and later calls then return at the first test. A v of 0
// stores 24 again and leaves the next call free to act.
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

// Forwards x only when it differs from the last value sent; overlay_clip_x itself stays unchanged.
// The comparison value is seeded on the first call, not at construction, so it picks up what was
// stored in overlay_clip_x in the meantime.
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
