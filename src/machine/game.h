// The base class of every game driver. It holds what every board shares (the CPUs' address space,
// the ROM list, the disc rate, battery-backed RAM, samples, overlay surfaces, option flags) and
// gives each driver working defaults for all its operations: the life-cycle defaults drive the CPU
// scheduler, the hardware defaults log that the driver does not handle the request.
#pragma once
#include <unzip.h>

#include <memory>
#include <vector>

#include "machine/cpu_record.h"
#include "machine/rom_entry.h"

struct SDL_Surface;
namespace video {
class game_link;
}

enum : Uint8 { GAME_TYPE_SCRIPTED = 23 };

// The command-line options that only some boards take. The parser asks the running game whether
// its board takes one and refuses it otherwise.
enum class board_option : Uint8 {
  overlay_scoreboard,   // "-useoverlaysb": the lair and thayers boards
  software_scoreboard,  // "-scorebezel", "-scorepanel", "-sboverlaymono": the lair and thayers boards
  annunciator_bezel,    // "-annunbezel", "-dedannunbezel", "-annunlamps": the ace board
  tq_keyboard,          // "-tq_keyboard": the thayers board
  no_speech,            // "-nospeech": the thayers board
  cliff_stretch,        // "-vertical_stretch" stretches the cliff boards' overlay with the picture
};

class game {
 public:
  static constexpr Uint32 mem_size = 0x100000;
  static constexpr int max_sounds = 50;
  static constexpr int max_overlays = 3;

  game();
  game(const game&) = delete;
  game& operator=(const game&) = delete;
  virtual ~game();

  // Life cycle.
  virtual bool init();
  virtual void start();
  virtual void shutdown();
  virtual void reset();

  // Hardware.
  virtual void do_irq(unsigned int line);
  virtual void do_nmi();
  virtual Uint8 cpu_mem_read(Uint16 addr);
  virtual Uint8 cpu_mem_read(Uint32 addr);
  virtual void cpu_mem_write(Uint16 addr, Uint8 value);
  virtual void cpu_mem_write(Uint32 addr, Uint8 value);
  virtual Uint8 port_read(Uint16 port);
  virtual void port_write(Uint16 port, Uint8 value);
  virtual void pc_changed(Uint32 pc);

  // Input.
  virtual void input_enable(Uint8 input, Sint8 mouse);
  virtual void input_disable(Uint8 input, Sint8 mouse);
  virtual void ControllerAxisProxy(Uint8 axis, Sint16 value, Uint8 controller);
  virtual void OnMouseMotion(Uint16 x, Uint16 y, Sint16 xrel, Sint16 yrel, Sint8 mouse);
  // Host key events (SDL key codes) for a board with a keyboard of its own; others ignore them.
  virtual void process_keydown(Sint32 key);
  virtual void process_keyup(Sint32 key);

  // Player and video.
  virtual void vblank();
  virtual void set_ldv1000_strobe(bool status_line, bool asserted);
  virtual void palette_calculate();
  virtual void repaint();
  virtual void resize();

  // Option setters.
  virtual void set_manymouse(bool value);
  virtual Uint8 get_overlay_bpp();
  virtual void set_overlay_option(Uint8 bit, bool depth32);
  virtual void set_overlay_full_rect(bool value);
  virtual void set_retropath(bool value);
  virtual void set_border_size(Sint32 value);
  virtual void set_border_color(Sint32 value);
  virtual void next_score_screen();
  virtual void set_prefer_samples(bool value);
  virtual void set_fastboot(bool value);
  virtual void set_preset(int preset);
  virtual void set_version(int version);
  virtual bool set_bank(unsigned char bank, unsigned char value);
  virtual bool handle_cmdline_arg(const char* arg);
  // Whether the board takes one of the board-specific options; the base takes none.
  virtual bool takes_option(board_option option) const;
  // The parser hands over an option the board takes ("-useoverlaysb" and "-nospeech" change the
  // driver; the others only the video settings); the base does nothing.
  virtual void apply_option(board_option option);

  // ROMs.
  virtual bool load_roms();
  virtual void patch_roms();
  // The ROM images load_roms reads, in order; their destinations lie in this object.
  const std::vector<rom_entry>& rom_list() const { return roms_; }

  // Non-virtual life cycle.
  bool pre_init();
  void pre_shutdown();
  void save_sram();
  bool init_video();
  void shutdown_video();
  void blit();
  void force_blit();
  void toggle_pause();

  // ROM file reading.
  bool load_rom(const char* name, Uint8* buf, Uint32 size);
  bool load_compressed_rom(const char* name, unzFile zip, Uint8* buf, Uint32 size);
  bool load_rom_from_dir(const char* dir, const char* name, Uint8* buf, Uint32 size);

  // Accessors.
  const char* get_short_name() const { return short_name; }
  Uint8 get_game_type() const { return game_type; }
  Uint32 get_disc_fpks() const { return disc_fpks; }
  bool get_manymouse() const { return manymouse; }
  bool get_mouse_enabled() const { return mouse_enabled; }
  Uint32 get_num_sounds() const { return num_sounds; }
  const char* get_sound_name(int i) const;
  Sint32 get_vertical_stretch() const { return vertical_stretch; }
  void set_vertical_stretch(Sint32 v);
  SDL_Surface* get_video_overlay(int i) const;
  SDL_Surface* get_active_video_overlay() const;
  Uint32 get_video_overlay_width() const { return overlay_width; }
  Uint32 get_video_overlay_height() const { return overlay_height; }
  Sint32 get_overlay_clip_y() const { return overlay_clip_y; }
  Sint32 get_overlay_clip_x() const { return overlay_clip_x; }
  void set_overlay_clip_x(Sint32 x);
  bool get_overlay_full_rect() const { return overlay_full_rect; }
  bool get_overlay_option(Uint8 bit) const;
  Sint32 get_border_size() const { return border_size; }
  Sint32 get_border_color() const { return border_color; }
  bool get_video_overlay_needs_update() const { return overlay_needs_update; }
  void set_video_overlay_needs_update(bool value) { overlay_needs_update = value; }
  const char* get_issues() const { return issues; }
  void set_issues(const char* text) { issues = text; }
  void disable_crc() { crc_disabled = true; }
  void enable_cheat() { cheat_requested = true; }
  bool get_fastboot() const { return fastboot; }
  bool get_retropath() const { return retropath; }
  Sint32 get_script_option() const { return script_option; }
  void set_script_option(Sint32 value) { script_option = value; }
  bool get_overlay_flag2() const { return overlay_flag2; }
  bool get_game_paused() const { return game_paused; }
  bool get_alt_held() const { return alt_held; }
  void set_alt_held(bool value) { alt_held = value; }
  Uint32 get_alt_last_key() const { return alt_last_key; }
  void set_alt_last_key(Uint32 key) { alt_last_key = key; }
  bool get_software_scoreboard() const { return software_scoreboard; }
  void set_software_scoreboard(bool value) { software_scoreboard = value; }

 protected:
  // The bus a driver builds its CPU objects with: this game's memory map and ports.
  cpu_bus board_bus();
  // Hands one of this board's CPU objects (a member of the driver) to the scheduler with its
  // record. The scheduler forgets it when the game goes away, whether or not it was shut down.
  void add_cpu(const cpu_record& record, cpu_core& cpu);

  void free_overlays();
  // Makes `entries` the game's ROM list, held by this object so that its destinations may point
  // into this object's own memory (a later game of the same class has its own list).
  void set_rom_list(std::vector<rom_entry> entries);
  // Re-creates the overlay surfaces at a new size while the player's decoder is held; false (size
  // kept) when the player could not be held. A failed re-creation raises the quit flag.
  bool rebuild_overlays(Uint32 width, Uint32 height);

  bool alt_held = false;
  Uint32 alt_last_key = 0;
  bool software_scoreboard = false;
  Uint8 overlay_bpp = 8;
  Uint8 overlay_options = 0;
  bool overlay_full_rect = false;
  bool retropath = false;
  Sint32 border_size = 0;
  Sint32 border_color = 0;
  bool manymouse = false;
  Sint32 vertical_stretch = 24;
  bool game_paused = false;
  const char* short_name = "game";
  Uint8 mem[mem_size] = {};
  Uint32 disc_fpks = 0;
  double disc_fps = 0.0;
  Uint8 game_type = 0;
  Uint32 num_sounds = 0;
  const char* sound_names[max_sounds] = {};
  const char* issues = nullptr;
  bool cheat_requested = false;
  bool crc_disabled = false;
  bool prefer_samples = false;
  bool fastboot = false;
  const char* nvram_alt_name = nullptr;
  Uint8* nvram = nullptr;
  Uint8* nvram_alt = nullptr;
  bool nvram_use_alt = false;
  Uint32 nvram_size = 0;
  // The battery file must hold exactly nvram_size bytes; a longer one is ignored with a warning.
  bool nvram_exact_size = false;
  bool overlay_wanted = true;
  bool overlay_flag2 = false;
  SDL_Surface* overlays[max_overlays] = {};
  Sint32 overlay_count = 2;
  Sint32 active_overlay = 0;
  Sint32 overlay_colors = 0;
  Sint32 overlay_clip_y = 0;
  Sint32 overlay_clip_x = 0;
  Uint32 overlay_width = 0;
  Uint32 overlay_height = 0;
  bool overlay_needs_update = true;
  bool no_scoreboard = false;
  bool mouse_enabled = false;
  Sint32 script_option = -1;

 private:
  std::vector<rom_entry> roms_;  // loaded in this order
  std::vector<const cpu_core*> cpus_;  // handed to the scheduler by add_cpu
  bool clip_x_seen = false;
  Sint32 clip_x_kept = 0;
  // The overlay is re-created on the game's first resize request only (drivers ask at every
  // repaint); the next load's game starts afresh.
  bool resized = false;
  // What the video output reads of this game while it is attached (from init_video on).
  std::unique_ptr<video::game_link> video_link_;
};

// The current game; set by the game factory, null outside a run.
extern game* active_game;
