// The Esh board: one Z80 at 3.072 MHz on 16 KiB of program ROM, 2 KiB of battery-backed RAM, a
// 32 x 32 tile display drawn from three bit-plane ROMs through a colour PROM into a 256 x 256
// 8-bit overlay (its black colours transparent over the disc picture), a beeper played as a
// sample, and an LD-V1000 on I/O ports. Searches take the player's full emulated search time.
#pragma once
#include <array>

#include "game/held_switches.h"
#include "game/indexed_canvas.h"
#include "cpu/z80/z80.h"
#include "machine/game.h"

class esh : public game {
 public:
  esh();

  void do_irq(unsigned int line) override;
  void do_nmi() override;
  void cpu_mem_write(Uint16 addr, Uint8 value) override;
  using game::cpu_mem_write;
  Uint8 port_read(Uint16 port) override;
  void port_write(Uint16 port, Uint8 value) override;
  void input_enable(Uint8 input, Sint8 mouse) override;
  void input_disable(Uint8 input, Sint8 mouse) override;
  void palette_calculate() override;
  void repaint() override;
  void set_version(int version) override;
  void patch_roms() override;

  // Draws the tile display into a picture of 256 x 256 pixels.
  void draw_tiles(indexed_canvas& picture);

  // What the tests look at.
  Uint32 beep_count() const { return beep_counter_; }
  Uint8 palette_bank() const { return palette_bank_; }
  Sint32 blink_phase() const { return blink_phase_; }

  // The palette colour (red in the low byte) of one colour PROM byte.
  static Uint32 prom_colour(Uint8 prom_byte);

 public:
  // The two program ROMs of one version.
  struct rom_set {
    const char* name;
    const char* low_file;
    const char* low_dir;
    Uint32 low_crc;
    const char* high_file;
    const char* high_dir;
    Uint32 high_crc;
  };

 private:
  z80_cpu z80_{board_bus()};  // the board's CPU, handed to the scheduler
  static constexpr Uint32 plane_size = 4096;

  void choose_roms(const rom_set& set);

  Uint8 planes_[3][plane_size] = {};
  Uint8 horizontal_prom_[256] = {};
  Uint8 vertical_prom_[256] = {};
  Uint8 colour_prom_[512] = {};
  bool bit6_tiles_seen_ = false;
  bool bit7_tiles_seen_ = false;
  Sint32 blink_phase_ = 0;
  Uint8 palette_bank_ = 0;
  Uint8 input_port_[2] = {0xFF, 0xFF};
  held_switches held_;
  // Counts beeper writes for this run; the beep sounds on every 62nd.
  Uint32 beep_counter_ = 0;
};
