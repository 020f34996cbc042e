// The European Dragon's Lair board and its ace game: one Z80 at 3.579545 MHz, 40 KB of ROM and
// 2 KB of RAM, an 18 x 9 character screen drawn from 2 KB of video RAM and an 8 KB character ROM,
// two input ports and two DIP switch banks, a Z80 CTC and a Z80 DART on I/O ports, a VP932 player
// on the DART's channel A and a tone generator pitched by CTC channel 0. The disc runs at 25
// frames per second.
//
// The board interrupts in IM2: the CTC's channels and the DART's serial events share the Z80's
// one IRQ line, and the acknowledge puts the vector of whichever raised it on the data bus. The
// 20 ms display tick raises nothing; it repaints the text screen and releases the coin switches.
#pragma once
#include <array>

#include "game/held_switches.h"
#include "game/laireuro_screen.h"
#include "game/rom_files.h"
#include "game/chips/z80_ctc.h"
#include "game/chips/z80_dart.h"
#include "cpu/z80/z80.h"
#include "machine/game.h"

struct laireuro_rom_set;

class laireuro : public game {
 public:
  laireuro();

  void reset() override;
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
  void set_version(int version) override;
  bool set_bank(unsigned char bank, unsigned char value) override;

  // What the board's chips and registers hold, for tests.
  const z80_ctc& ctc() const { return ctc_; }
  const z80_dart& dart() const { return dart_; }
  Uint8 colour_register() const { return colour_register_; }
  bool ace_mode() const { return ace_mode_; }
  Uint8 interrupt_vector() const { return interrupt_vector_; }

  // The Z80's interrupt acknowledge: clears the IRQ line and puts the running board's vector on the
  // data bus.
  static int irq_acknowledge(void* board, int line);

 protected:
  // Takes a ROM set's short name, DIP defaults and files.
  void choose_set(const laireuro_rom_set& set);
  bool ace_mode_ = false;

 private:
  z80_cpu z80_{board_bus()};  // the board's CPU, handed to the scheduler
  void colour_register_write(Uint8 value);
  void release_coin(int& counter, Uint8 bit);

  Uint8 colour_register_ = 0;  // 0: the text screen starts off
  std::array<Uint8, laireuro_screen::char_rom_size> char_rom_{};
  Uint8 input_a_ = 0xFF;
  Uint8 input_b_ = 0xFF;
  held_switches held_;
  Uint8 dip_a_ = 0x16;
  Uint8 dip_b_ = 0xF6;

  Uint8 interrupt_vector_ = 0;
  bool serial_transmit_phase_ = true;  // the next line-2 serial tick is the transmit one
  int coin1_counter_ = 0;
  int coin2_counter_ = 0;
  Uint8 tone_chip_ = 0;
  z80_ctc ctc_;
  z80_dart dart_;
};

class aceeuro : public laireuro {
 public:
  aceeuro();
};
