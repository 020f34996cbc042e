// The bega board: two 6502s at 2.5 MHz. The main CPU runs the game program, reads the controls
// and DIP switches, talks to an LDP-1000 laserdisc player through an M6850 ACIA and draws two
// layers of 8x8 characters and four lists of 16x16 sprites from three-plane graphics ROMs over the
// disc picture, in seven colours of a 56-entry palette that the program writes. The sound CPU
// takes one-byte commands from the main CPU and plays them on two PSGs, one on each side of the
// stereo output. cobra and roadblaster are the same board with other ROMs; begar1 is bega's
// older program, chosen by version.
#pragma once
#include <span>

#include "cpu/m6502/m6502.h"
#include "game/chips/m6850_acia.h"
#include "game/held_switches.h"
#include "game/rom_files.h"
#include "machine/game.h"

class indexed_canvas;

class bega : public game {
 public:
  bega();

  void do_irq(unsigned int line) override;
  void do_nmi() override;
  using game::cpu_mem_read;
  using game::cpu_mem_write;
  Uint8 cpu_mem_read(Uint16 addr) override;
  void cpu_mem_write(Uint16 addr, Uint8 value) override;
  void input_enable(Uint8 input, Sint8 mouse) override;
  void input_disable(Uint8 input, Sint8 mouse) override;
  void palette_calculate() override;
  void repaint() override;
  void set_version(int version) override;
  bool set_bank(unsigned char bank, unsigned char value) override;

  // What the board shows to tests.
  Uint8 input0() const { return input0_; }
  Uint8 input1() const { return input1_; }
  Uint8 dip_switches() const { return dip_switches_; }
  const m6850_acia& acia() const { return acia_; }
  Uint8 sound_byte(Uint16 addr) const { return sound_mem_[addr]; }

  static constexpr int graphics_sets = 2, planes = 3, plane_bytes = 8192;
  enum graphics_set : int { set_a, set_b };

  // One program's ROM set.
  struct rom_set {
    const char* name;
    std::span<const rom_file> program;  // 8 KiB sockets up to the top of the main CPU's space
    rom_file sound;                     // the sound CPU's 8 KiB at 0xE000
    std::span<const rom_file> graphics;  // planes 0-2 of set A, then of set B
  };

 protected:
  void use_rom_set(const rom_set& set);

  Uint8 dip_switches_ = 0xB8;

 private:
  Uint8 main_read(Uint16 addr);
  void main_write(Uint16 addr, Uint8 value);
  Uint8 sound_read(Uint16 addr);
  void sound_write(Uint16 addr, Uint8 value);
  void write_palette(Uint16 addr, Uint8 value);
  Uint8* input_byte(Uint8 port) { return port == 0 ? &input0_ : &input1_; }

  // Drawing, into the active overlay surface.
  void draw_sprites(indexed_canvas& picture, Uint16 start, graphics_set set) const;
  void draw_character(indexed_canvas& picture, unsigned code, graphics_set set, int x, int y) const;

  m6502_cpu main_cpu_{board_bus()};   // CPU 0: the game program
  m6502_cpu sound_cpu_{board_bus()};  // CPU 1: the sound program, in sound_mem_
  m6850_acia acia_;
  Uint8 chip_id_[2] = {};
  Uint8 chip_register_[2] = {};
  Uint8 sound_latch_ = 0;
  Uint8 frame_flag_ = 0;
  Uint8 input0_ = 0xFF;
  Uint8 input1_ = 0xFF;
  held_switches held_;
  Uint8 sound_mem_[0x10000] = {};
  Uint8 graphics_[graphics_sets][planes][plane_bytes] = {};
};

// cobra: its own program and graphics; no other versions.
class cobra : public bega {
 public:
  cobra();
  void repaint() override;
  void set_version(int version) override;
};

// roadblaster: its own program, one graphics set loaded twice, and an infinite-lives cheat.
class roadblaster : public bega {
 public:
  roadblaster();
  void repaint() override;
  void patch_roms() override;
};
