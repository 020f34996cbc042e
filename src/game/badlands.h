// The badlands board: one 6809 at 3.579545 MHz that drives an LD-V1000 through two memory-mapped
// bytes (no strobes), lays a 16-colour layer of 8 x 8 characters over the disc picture, makes its
// sound with a TMS9919-type tone chip wired with its data bits in reverse order, and lights a
// "shoot" lamp. Its NMI, IRQ and FIRQ reach the CPU only while the program has enabled them.
// badlandp is a later board revision: another program and memory map, its interrupts always on.
#pragma once
#include "cpu/m6809/m6809.h"
#include "game/held_switches.h"
#include "machine/game.h"

class indexed_canvas;

class badlands : public game {
 public:
  badlands();

  void reset() override;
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
  void set_preset(int preset) override;
  bool set_bank(unsigned char bank, unsigned char value) override;

  // What the board shows to tests.
  Uint8 input_byte() const { return input_; }
  bool lamp_lit() const { return lamp_lit_; }

 protected:
  // The lamp output (badlands 0x1000, badlandp 0x0802): only a change of level acts.
  void write_lamp(Uint8 value);
  // The disc-video switch: 0 shows the disc picture, anything else blanks it.
  static void write_disc_video(Uint8 value);

  m6809_cpu cpu_{board_bus()};  // the board's CPU, handed to the scheduler
  Uint8 window_column_ = 6;
  Uint8 window_row_ = 2;
  Uint8 lamp_marker_ = 10;
  Uint16 video_ram_ = 0x4000;
  Uint8 sound_chip_ = 0;
  bool nmi_enabled_ = false;
  bool irq_enabled_ = false;
  bool firq_enabled_ = false;
  bool sprite_lite_ = false;
  Uint8 character_rom_[8192] = {};
  Uint8 colour_prom_[32] = {};
  Uint8 dip_bank0_ = 0xFF;
  Uint8 dip_bank1_ = 0x7D;

 private:
  void draw_character(indexed_canvas& picture, Uint8 code, int x, int y) const;

  bool lamp_on_screen_ = false;  // preset 1
  bool lamp_on_keyboard_ = false;  // preset 2
  bool lamp_lit_ = false;
  // The lamp output's last level. A run starts with it off, whatever the game before it left.
  bool lamp_level_ = false;
  bool disc_video_blanked_ = false;
  Uint8 input_ = 0xFF;
  held_switches held_;
};

class badlandp : public badlands {
 public:
  badlandp();
  Uint8 cpu_mem_read(Uint16 addr) override;
  void cpu_mem_write(Uint16 addr, Uint8 value) override;
  bool handle_cmdline_arg(const char* arg) override;
};
