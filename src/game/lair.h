// The Dragon's Lair board: one Z80 at 4 MHz with 32 KB of ROM and 4 KB of RAM, two input ports,
// two DIP banks read through the sound chip's port latch, a GI PSG, a 16-digit scoreboard with
// three lamps, and a laserdisc player on memory-mapped ports (an LD-V1000, or a PR-7820 for some
// program revisions). The other programs that run on this board (Space Ace, its special edition,
// the enhanced editions and the older Dragon's Lair revisions) are the subclasses at the end.
//
// Everything a run sets lives in the object, so a second game made in the same process starts
// from the constructor's values.
#pragma once
#include <span>

#include "game/held_switches.h"
#include "game/rom_files.h"
#include "cpu/z80/z80.h"
#include "machine/game.h"

class IScoreboard;

class lair : public game {
 public:
  lair();

  bool init() override;
  void shutdown() override;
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
  void set_preset(int preset) override;
  void set_version(int version) override;
  bool set_bank(unsigned char bank, unsigned char value) override;
  bool handle_cmdline_arg(const char* arg) override;
  void patch_roms() override;
  bool takes_option(board_option option) const override;
  void apply_option(board_option option) override;

  // What the board shows to tests and the command line.
  Uint8 dip_a() const { return dip_a_; }
  Uint8 dip_b() const { return dip_b_; }
  bool fast_boot_pending() const { return !fastboot_done_; }

 protected:
  // Chooses the ROM set: its short name and its 8 KB files, loaded at 0x0000, 0x2000, ... in order
  // into this object's memory.
  void use_rom_set(const char* name, std::span<const rom_file> files);
  // The fast-boot patch of sae and dle21 leaves the disc to be searched past the attract
  // sequence once the player reaches the trigger frame.
  void arm_fast_boot_search() { fastboot_done_ = false; }
  bool short_name_is(const char* name) const;

  Uint8 dip_a_ = 0x22;
  Uint8 dip_b_ = 0xD8;
  bool pr7820_selected_ = false;
  bool use_annunciator_ = false;

 private:
  z80_cpu z80_{board_bus()};  // the board's CPU, handed to the scheduler
  void write_scoreboard(Uint16 addr, Uint8 value);
  void show_lamp_state();
  void fast_boot_check();
  void play_sound_sample();

  Uint8 sound_chip_ = 0;
  Uint8 psg_latch_ = 0;
  Uint8 port_a_ = 0xFF;
  Uint8 port_b_ = 0x7F;
  held_switches held_;
  bool annunciator_digit_shown_ = false;
  bool scoreboard_visible_ = true;
  Uint8 lamp_state_ = 0;
  bool fastboot_done_ = true;
  IScoreboard* scoreboard_ = nullptr;
};

// Space Ace on the Dragon's Lair board, three program revisions.
class ace : public lair {
 public:
  ace();
  void set_version(int version) override;
  bool handle_cmdline_arg(const char* arg) override;
  void patch_roms() override;
  bool takes_option(board_option option) const override;
};

// Space Ace's special edition: ace's versions and options, its own fast boot.
class sae : public ace {
 public:
  sae();
  void patch_roms() override;
};

// Dragon's Lair enhanced 2.0 and 2.1.
class dle2 : public lair {
 public:
  dle2();
  void set_version(int version) override;
  void patch_roms() override;
};

// Dragon's Lair enhanced 1.1.
class dle11 : public lair {
 public:
  dle11();
};

// The older Dragon's Lair revisions A to D, N1 and X; all but D drive a PR-7820.
class lairalt : public lair {
 public:
  lairalt();
  void set_preset(int preset) override;
  void set_version(int version) override;
};
