// The GP World board: one Z80 at 5 MHz on 48 KiB of program ROM, a steering control, a gear lever,
// two pedals and the operator switches, recorded samples started by repeated sound commands, an
// LD-V1000 exchanging one byte at every NMI while the program keeps its link on, and a 360 x 256
// overlay of 64 run-length sprites under a 45 x 32 character layer, with the gear shown in glyphs
// of its own.
//
// The front end sends one event per change of a switch, so a held steering key would turn the
// wheel by one notch only; the board repeats a held direction as a keyboard would (a further notch
// half a second after the press, then one every 33 ms) until the wheel is at its lock.
#pragma once
#include "cpu/z80/z80.h"
#include "game/held_switches.h"
#include "game/indexed_canvas.h"
#include "machine/game.h"
#include "platform/sdl3.h"

class gpworld : public game {
 public:
  gpworld();

  void do_irq(unsigned int line) override;
  void do_nmi() override;
  using game::cpu_mem_read;
  using game::cpu_mem_write;
  Uint8 cpu_mem_read(Uint16 addr) override;
  void cpu_mem_write(Uint16 addr, Uint8 value) override;
  Uint8 port_read(Uint16 port) override;
  void port_write(Uint16 port, Uint8 value) override;
  void input_enable(Uint8 input, Sint8 mouse) override;
  void input_disable(Uint8 input, Sint8 mouse) override;
  void palette_calculate() override;
  void repaint() override;
  void set_preset(int preset) override;
  bool set_bank(unsigned char bank, unsigned char value) override;
  // No ROM of the set has a known CRC to compare: each one's is logged, so a wrong set shows.
  void patch_roms() override;

  // The player's data byte at 0xD800.
  virtual void write_ldp(Uint8 value, Uint16 address);
  virtual Uint8 read_ldp(Uint16 address);

  // The layers as repaint draws them, bottom first.
  void draw_sprites(indexed_canvas& picture);
  void draw_characters(indexed_canvas& picture);
  void draw_gear(indexed_canvas& picture);
  // Rebuilds the palette from the two palette RAMs when they changed.
  void update_palette();

  // What the tests look at.
  Uint8 steering() const { return steering_; }
  Uint8 gear() const { return gear_; }
  Uint8 engine_count() const { return engine_count_; }
  Uint32 tile_colour_index(unsigned entry) const { return tile_color_map_[entry & 0xFF]; }

  // The steering repeat, in IRQs (16.6666 ms): the delay after a press and the interval after it.
  static constexpr unsigned repeat_delay_irqs = 30;
  static constexpr unsigned repeat_interval_irqs = 2;

 protected:
  z80_cpu z80_{board_bus()};  // the board's CPU, handed to the scheduler
  Uint8 char_rom_[0x1000] = {};
  Uint8 sprite_rom_[0x30000] = {};

 private:
  void steer(Uint8 direction);
  void centre_steering();
  void clear_steering_ram();
  void sound_command(Uint8 value);
  void crash_command(Uint16 address, Uint8 value);
  void draw_sprite(indexed_canvas& picture, int number);
  void draw_string(indexed_canvas& picture, const char* text);
  void draw_char(indexed_canvas& picture, char c, int position);

  Uint8 prom_[0x220] = {};  // loaded, read by nothing
  SDL_Color rgb_table_[4096] = {};
  Uint32 tile_color_map_[256] = {};
  Uint8 fill_color_ = 0;
  bool palette_dirty_ = true;

  Uint8 ldp_output_ = 0xFF;
  Uint8 ldp_input_ = 0;
  bool ldp_enabled_ = false;

  // Steering: the byte the program reads and the next bit each direction clears.
  Uint8 steering_ = 0xFF;
  Uint8 steer_left_ = 0x10;
  Uint8 steer_right_ = 0x01;
  Uint8 held_direction_ = 0;  // the direction being repeated (0: none)
  unsigned repeat_countdown_ = 0;
  bool release_clears_steering_ = false;

  bool show_gear_ = true;
  Uint8 switches_ = 0xFF;
  held_switches held_;
  Uint8 gear_ = 0xFF;
  Uint8 dip0_ = 0xFF;
  Uint8 dip1_ = 0xFF;
  Uint8 accelerator_ = 0;
  Uint8 brake_ = 0;

  // Each sound command value acts on its seventh write since it last acted.
  Uint8 sound_cmd_count_[256] = {};
  Uint8 engine_count_ = 0;
};
