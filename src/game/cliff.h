// The Cliff hanger board and the other games on it: one Z80 at 4 MHz with up to 40 KiB of ROM,
// 2 KiB of battery-backed RAM at 0xE000, a TMS9128NL whose picture lies over the disc video, three
// samples, ten switch banks read through one multiplexed port, and a PR-8210 player commanded
// through a single pulse line. The NMI (60 Hz) hands the overlay over and interrupts the Z80 when
// the video chip asks; IRQ 0 comes at the disc's frame rate.
//
// cliff_ox, cliffalt and cliffalt2 differ only in ROM set and switch defaults; gtg has its own game
// type, presets, options, one special address and ROM patch.
#pragma once
#include <array>
#include <initializer_list>

#include "game/chips/tms9128nl.h"
#include "game/held_switches.h"
#include "game/pulse_words.h"
#include "game/rom_files.h"
#include "cpu/z80/z80.h"
#include "machine/game.h"

class cliff : public game {
 public:
  cliff();

  void reset() override;
  void do_irq(unsigned int line) override;
  void do_nmi() override;
  Uint8 port_read(Uint16 port) override;
  void port_write(Uint16 port, Uint8 value) override;
  void input_enable(Uint8 input, Sint8 mouse) override;
  void input_disable(Uint8 input, Sint8 mouse) override;
  void palette_calculate() override;
  void repaint() override;
  bool set_bank(unsigned char which, unsigned char value) override;
  void patch_roms() override;
  bool takes_option(board_option option) const override;

  // One pulse on the player line.
  void pr8210_pulse();
  void cliff_set_service_mode(bool on);
  void cliff_set_test_mode(bool on);

  Uint8 bank(unsigned which) const { return which < bank_count ? banks_[which] : 0; }

  static constexpr unsigned bank_count = 10;

 protected:
  // The program ROMs, 8 KiB each from 0x0000 on, from the set's own folder.
  void set_program_roms(std::initializer_list<rom_file> files);
  void set_switch_banks(Uint8 bank1, Uint8 bank2, Uint8 bank3, Uint8 bank4);
  // The second half of the board's reset, after the CPUs': the overlay rebuilt (which resets the
  // video chip) and the player's reset.
  void restart_video_and_player();

  tms9128nl::video_chip video_;

 private:
  z80_cpu z80_{board_bus()};  // the board's CPU, handed to the scheduler
  void fetch_frame();
  void select_sample(Uint8 value);
  Uint8 frame_digits_byte(unsigned high, unsigned low) const;
  void press(Uint8 input, bool pressed);

  char frame_digits_[6] = "00000";  // the last fetch's frame, and frame 0 before the first
  Uint16 fetched_frame_ = 0;
  std::array<Uint8, bank_count> banks_{};
  held_switches held_;
  unsigned bank_index_ = 0;
  unsigned sample_selector_ = 0;
  Uint8 previous_data_byte_ = 0;
  bool service_mode_ = false;
  bool test_mode_ = false;
  pulse_words pulses_;
};

class cliff_ox : public cliff {
 public:
  cliff_ox();
};

class cliffalt : public cliff {
 public:
  cliffalt();
};

class cliffalt2 : public cliff {
 public:
  cliffalt2();
};

class gtg : public cliff {
 public:
  gtg();

  void reset() override;
  using cliff::cpu_mem_read;
  Uint8 cpu_mem_read(Uint16 addr) override;
  void set_preset(int preset) override;
  bool handle_cmdline_arg(const char* arg) override;
  void patch_roms() override;

  int special_reads() const { return special_reads_; }

 private:
  int special_reads_ = 0;
  int preset_ = 1;
};
