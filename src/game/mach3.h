// The M.A.C.H. 3 board: an 8086 at 5 MHz whose data space is 64 KiB (RAM, video RAM, palette RAM,
// memory-mapped registers, program ROMs from 0x6000), two 6502 sound CPUs at 1 MHz (one plays
// samples through an 8-bit DAC, the other drives two AY-type sound chips and has a programmable
// NMI timer), a PR-8210 laserdisc player commanded through a register, and a read-only store of
// target data that the 8086 reads in step with the disc frame. The display is a character layer
// and up to 62 sprites over the disc picture.
//
// The 8086 sends 6-bit commands to the sound CPUs through one queue each, one IRQ a command. A
// queue holds at most `sound_queue_capacity` commands: a board whose sound CPU does not read (the
// cobram3 set has no sound programs) drops the commands beyond that, with one log line each time
// the queue fills.
//
// Two variants share the board: `uvt` (other ROMs, with a second copy of its program for code run
// from the top of memory; no target data) and `cobram3` (other ROMs, no sound programs, no target
// data, an infinite-lives cheat and an overlay re-made once at its first repaint).
#pragma once
#include <deque>
#include <vector>

#include "cpu/m6502/m6502.h"
#include "cpu/x86/i86/i86.h"
#include "game/held_switches.h"
#include "game/indexed_canvas.h"
#include "machine/game.h"

class mach3 : public game {
 public:
  static constexpr size_t sound_queue_capacity = 256;
  static constexpr Uint32 target_store_size = 0x100000;

  mach3();

  void do_irq(unsigned int line) override;
  void do_nmi() override;
  Uint8 cpu_mem_read(Uint16 addr) override;
  Uint8 cpu_mem_read(Uint32 addr) override;
  void cpu_mem_write(Uint16 addr, Uint8 value) override;
  void cpu_mem_write(Uint32 addr, Uint8 value) override;
  Uint8 port_read(Uint16 port) override;
  void port_write(Uint16 port, Uint8 value) override;
  void input_enable(Uint8 input, Sint8 mouse) override;
  void input_disable(Uint8 input, Sint8 mouse) override;
  void palette_calculate() override;
  void repaint() override;
  bool set_bank(unsigned char bank, unsigned char value) override;

  // Draws one 8 x 8 character, and one 16 x 16 sprite of a sprite table entry's bytes.
  void draw_char(indexed_canvas& canvas, Uint8 code, int x, int y) const;
  void draw_sprite(indexed_canvas& canvas, Uint8 code, Uint8 x_byte, Uint8 y_byte, Uint8 bank) const;
  // Draws the whole overlay as the display control register asks.
  void draw_overlay(indexed_canvas& canvas) const;

  // The colour level of a palette nibble (0 to 255).
  static Uint8 colour_level(Uint8 nibble);

  // What the tests look at.
  Uint8 dip_switches() const { return dip_switches_; }
  Uint8 system_inputs() const { return system_inputs_; }
  Uint8 control_inputs() const { return control_inputs_; }
  bool disc_video_on() const { return disc_video_on_; }
  bool palette_dirty() const { return palette_dirty_; }
  Sint32 seek_countdown() const { return seek_countdown_; }
  bool target_new_block() const { return target_new_block_; }
  Uint16 target_index() const { return target_index_; }
  Uint32 target_base() const { return target_base_; }
  bool sound_nmi_enabled() const { return sound_nmi_enabled_; }
  const std::deque<Uint8>& sound_queue(int cpu) const { return cpu == 1 ? sound1_queue_ : sound2_queue_; }
  Uint8 ay_register(int chip) const { return chip == 1 ? ay1_register_ : ay2_register_; }
  Uint8* sound_memory(int cpu) { return cpu == 1 ? sound1_mem_ : sound2_mem_; }
  Uint8* sprite_plane(int plane) { return sprite_rom_[plane]; }
  Uint8* char_rom() { return char_rom_; }
  Uint8* target_store() { return target_data_; }

 protected:
  enum : Uint8 { type_mach3 = 18, type_uvt = 19 };
  // The ROM files of a set: the program ROMs (at their 8086 addresses), the two sound programs, the
  // four sprite planes and the two character ROMs.
  struct program_rom {
    const char* file;
    Uint32 address;
    Uint32 crc;
  };
  struct plane_rom {
    const char* file;
    Uint32 size;  // 8 KiB for the first bank only, 16 KiB for both
    Uint32 crc;
  };
  void use_roms(std::vector<rom_entry> entries) { set_rom_list(std::move(entries)); }
  rom_entry program_entry(const program_rom& rom);
  rom_entry sound_entry(int cpu, const char* file, Uint32 address, Uint32 size, Uint32 crc);
  rom_entry plane_entry(int plane, const plane_rom& rom);
  rom_entry char_entry(int half, const char* file, Uint32 crc);

  Uint8 dip_switches_ = 0x4C;
  bool disc_video_on_ = false;

 private:
  enum : Uint8 { main_cpu = 0, sound_cpu_1 = 1, sound_cpu_2 = 2 };
  static constexpr Uint32 plane_size = 0x4000;
  static constexpr Uint32 sound_space = 0x10000;

  // The 8086's data space and registers.
  Uint8 read_main(Uint16 addr);
  void write_main(Uint16 addr, Uint8 value);
  Uint8 status_byte();
  Uint8 next_target_byte();
  void command_player(Uint8 value);
  void send_sound_command(Uint8 value);
  void queue_command(std::deque<Uint8>& queue, Uint8 cpu, Uint8 command);
  void write_display_control(Uint8 value);
  void update_target_block();

  // The sound CPUs' spaces.
  Uint8 read_sound(Uint8 cpu, Uint16 addr);
  void write_sound(Uint8 cpu, Uint16 addr, Uint8 value);
  void write_dac(Uint8 level);
  void write_chip_control(Uint8 value);

  i86_cpu main_{board_bus()};     // the 8086, handed to the scheduler first
  m6502_cpu sound1_{board_bus()};  // plays samples through the DAC
  m6502_cpu sound2_{board_bus()};  // drives the two AY-type chips

  Uint8 char_rom_[0x2000] = {};
  Uint8 sprite_rom_[4][plane_size] = {};
  Uint8 sound1_mem_[sound_space] = {};
  Uint8 sound2_mem_[sound_space] = {};
  Uint8 target_data_[target_store_size] = {};

  Uint8 system_inputs_ = 0x21;
  Uint8 control_inputs_ = 0x00;
  held_switches held_;
  bool palette_dirty_ = false;
  Sint32 seek_countdown_ = 0;
  bool target_status_mode_ = true;
  bool target_new_block_ = false;
  Uint16 target_index_ = 0;
  Uint32 target_base_ = 0;
  Uint8 last_player_byte_ = 0;
  Uint16 last_nmi_frame_ = 0;

  Uint8 ay1_chip_ = 0, ay2_chip_ = 0, dac_chip_ = 0;
  Uint8 ay1_register_ = 0, ay2_register_ = 0;
  Uint64 dac_last_cycles_ = 0;
  Uint8 dac_last_level_ = 0;
  bool sound_nmi_enabled_ = false;
  Uint8 ay_control_prev_ = 0;
  Uint8 ay_data_latch_ = 0;
  std::deque<Uint8> sound1_queue_;
  std::deque<Uint8> sound2_queue_;
  bool queue_full_reported_[2] = {false, false};
};

// U.S. vs. Them on the same board.
class uvt : public mach3 {
 public:
  uvt();
};

// Cobra Command's M.A.C.H. 3 conversion: no sound programs and no target data.
class cobram3 : public mach3 {
 public:
  cobram3();
  void repaint() override;
  void patch_roms() override;
};
