// The cobraconv board: two 6502s at 2.5 MHz. The main CPU runs the game program, reads the
// controls and DIP switches and talks to an LD-V1000 laserdisc player on its bus, interrupted by
// the player's status strobe after every vertical blank; the sound CPU takes one-byte commands
// and plays them on a PSG. The overlay holds 13 sprites of 16 x 32 pixels and two character
// layers from three-plane graphics ROMs, in a 32-colour palette from a colour PROM. The main
// CPU's RAM is battery-backed.
#pragma once
#include "cpu/m6502/m6502.h"
#include "game/held_switches.h"
#include "machine/game.h"

class indexed_canvas;

class cobraconv : public game {
 public:
  cobraconv();

  void do_irq(unsigned int line) override;
  void do_nmi() override;
  using game::cpu_mem_read;
  using game::cpu_mem_write;
  Uint8 cpu_mem_read(Uint16 addr) override;
  void cpu_mem_write(Uint16 addr, Uint8 value) override;
  void input_enable(Uint8 input, Sint8 mouse) override;
  void input_disable(Uint8 input, Sint8 mouse) override;
  void vblank() override;
  void set_ldv1000_strobe(bool status_line, bool asserted) override;
  void palette_calculate() override;
  void repaint() override;
  bool set_bank(unsigned char bank, unsigned char value) override;

  // What the board shows to tests.
  Uint8 input0() const { return input0_; }
  Uint8 input1() const { return input1_; }
  Uint8 sound_byte(Uint16 addr) const { return sound_mem_[addr]; }

  static constexpr int planes = 3, plane_bytes = 8192;

 private:
  Uint8 main_read(Uint16 addr);
  void main_write(Uint16 addr, Uint8 value);
  Uint8 sound_read(Uint16 addr);
  void sound_write(Uint16 addr, Uint8 value);
  Uint8* input_byte(Uint8 port) { return port == 0 ? &input0_ : &input1_; }

  void draw_sprites(indexed_canvas& picture, Uint16 start) const;
  void draw_character(indexed_canvas& picture, unsigned code, int x, int y, unsigned bank) const;

  m6502_cpu main_cpu_{board_bus()};   // CPU 0: the game program
  m6502_cpu sound_cpu_{board_bus()};  // CPU 1: the sound program, in sound_mem_
  Uint8 sound_latch_ = 0;
  Uint8 chip_id_ = 0;
  Uint8 chip_register_ = 0;
  Uint8 sound_mem_[0x10000] = {};
  Uint8 graphics_[planes][plane_bytes] = {};  // planes A, B and C: bits 2, 1 and 0 of a pixel
  Uint8 colour_prom_[32] = {};
  Uint8 aux_prom_[32] = {};     // loaded with the set, not read by the board
  Uint8 pld_image_[554] = {};   // the same
  Uint8 input0_ = 0xFF;
  Uint8 dip_bank0_ = 0xFF;
  Uint8 dip_bank1_ = 0xFF;
  // Bit 0 is the tilt switch, which reads 1 while pressed: it starts released.
  Uint8 input1_ = 0xFE;
  held_switches held_;
};
