// The Super Don Quix-ote board: one Z80 at 5 MHz, a 32 x 32 tile display over the disc picture (a
// character ROM and a 32-colour PROM), a TMS9919-type sound chip and an LD-V1000 whose command and
// status bytes pass through two latches that the player's own strobes clock. The command strobe
// is also the board's only interrupt: the Z80 sees one IRQ per vertical blank and drops the line
// itself through port 0x08.
#pragma once
#include "game/held_switches.h"
#include "cpu/z80/z80.h"
#include "machine/game.h"

class superd : public game {
 public:
  superd();

  bool init() override;
  void do_irq(unsigned int line) override;
  using game::cpu_mem_write;
  void cpu_mem_write(Uint16 addr, Uint8 value) override;
  Uint8 port_read(Uint16 port) override;
  void port_write(Uint16 port, Uint8 value) override;
  void input_enable(Uint8 input, Sint8 mouse) override;
  void input_disable(Uint8 input, Sint8 mouse) override;
  void vblank() override;
  void set_ldv1000_strobe(bool status_line, bool asserted) override;
  void palette_calculate() override;
  void repaint() override;
  bool set_bank(unsigned char bank, unsigned char value) override;

 protected:
  // The program ROM of the set; the character ROM and colour PROM are always the "sdq" set's.
  void use_program(const char* name, const char* file, Uint32 crc);

 private:
  z80_cpu z80_{board_bus()};  // the board's CPU, handed to the scheduler
  void play_sound_sample(Uint8 value);

  Uint8 sound_chip_ = 0;
  Uint8 command_latch_ = 0xFF;
  Uint8 status_latch_ = 0;
  Uint8 character_rom_[8192] = {};
  Uint8 colour_prom_[32] = {};
  Uint8 port0_ = 0xFF;
  Uint8 port1_ = 0xFF;
  held_switches held_;
  Uint8 dip_a_ = 0xFF;
  Uint8 dip_b_ = 0xFF;
  // Repeated sound triggers play only every so often.
  unsigned coin_count_ = 0;
  unsigned success_count_ = 0;
};

class sdqshort : public superd {
 public:
  sdqshort();
};

class sdqshortalt : public superd {
 public:
  sdqshortalt();
};
