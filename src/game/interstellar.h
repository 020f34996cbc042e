// The Interstellar board: three Z80s at 3.072 MHz that meet only through three one-byte latches
// and the NMIs that go with them.
//   - CPU 0, the main CPU, runs the game: it owns the video memory, reads the controls and DIP
//     switches, and sets the background colour.
//   - CPU 1, the sound CPU, takes one-byte commands from CPU 0 and drives two TMS9919-type sound
//     chips, wired with their data lines in reverse order.
//   - CPU 2, the LDP Z80, exchanges bytes with CPU 0, talks to an LD-V1000 on its data port (byte
//     reads and writes only, no strobes) and decides whether the background colour is transparent
//     (the disc picture shows) or opaque.
// The picture is a 32 x 32 character map over up to 128 sprites of 16 x 16 pixels, 3-bit pixels in
// sixteen colour groups, through three colour PROMs, on a 256 x 256 overlay.
//
// Each CPU has a bus of its own, so the board knows which CPU an access comes from.
#pragma once
#include "cpu/z80/z80.h"
#include "game/held_switches.h"
#include "game/indexed_canvas.h"
#include "machine/game.h"
#include "platform/sdl3.h"

class interstellar : public game {
 public:
  enum cpu_id : Uint8 { main_cpu = 0, sound_cpu = 1, ldp_cpu = 2 };

  interstellar();

  void do_irq(unsigned int line) override;
  void do_nmi() override;
  void input_enable(Uint8 input, Sint8 mouse) override;
  void input_disable(Uint8 input, Sint8 mouse) override;
  void palette_calculate() override;
  void repaint() override;
  bool set_bank(unsigned char bank, unsigned char value) override;

  // The three CPUs' memory and port maps: what `cpu` reads and writes at an address or port.
  Uint8 read(Uint8 cpu, Uint16 addr);
  void write(Uint8 cpu, Uint16 addr, Uint8 value);
  Uint8 in(Uint8 cpu, Uint16 port);
  void out(Uint8 cpu, Uint16 port, Uint8 value);

  // The picture as repaint draws it: sprites, then characters over them.
  void draw(indexed_canvas& picture);

 protected:
  // What each CPU's bus is called with.
  struct cpu_side {
    interstellar* board;
    Uint8 cpu;
  };
  cpu_side sides_[3] = {{this, main_cpu}, {this, sound_cpu}, {this, ldp_cpu}};
  static cpu_bus bus_of(cpu_side& side);

  z80_cpu main_z80_{bus_of(sides_[main_cpu])};
  z80_cpu sound_z80_{bus_of(sides_[sound_cpu])};
  z80_cpu ldp_z80_{bus_of(sides_[ldp_cpu])};

  Uint8 sound_cpu_mem_[0x10000] = {};
  Uint8 ldp_cpu_mem_[0x10000] = {};
  Uint8 char_planes_[3][0x2000] = {};
  Uint8 color_proms_[3][256] = {};

 private:
  z80_cpu* cpu(Uint8 id);
  Uint8 main_in(Uint8 port);
  void main_out(Uint8 port, Uint8 value);
  Uint8 sound_in(Uint8 port);
  void sound_out(Uint8 port, Uint8 value);
  Uint8 ldp_in(Uint8 port);
  void ldp_out(Uint8 port, Uint8 value);
  void unsupported_in(Uint8 cpu, Uint8 port);
  void unsupported_out(Uint8 cpu, Uint8 port, Uint8 value);
  void set_background(Uint8 value);
  void set_background_transparent(bool transparent);
  void coin(Uint8 bit);
  void draw_sprite(indexed_canvas& picture, int code, int x, int top, bool mirror, bool flip, unsigned group);
  void draw_tile(indexed_canvas& picture, int tile, int left, int top, bool mirror, bool flip, unsigned group);

  Uint8 coin_nmi_armed_ = 0;
  Uint8 sound_nmi_armed_ = 0;
  Uint8 ldp_nmi_armed_ = 0;
  Uint8 sound_chip_ids_[2] = {};
  Uint8 port0_inputs_ = 0x00;
  Uint8 port2_dips_ = 0x00;
  Uint8 port3_inputs_ = 0x30;
  held_switches held_;
  Uint8 ldp_to_main_latch_ = 0;
  Uint8 main_to_ldp_latch_ = 0;
  Uint8 main_to_sound_latch_ = 0;

  // The last byte seen on each latch or player path, so that a repeated one is not logged again.
  struct traffic {
    Uint8 main_write = 0, main_read = 0;
    Uint8 player_write = 0, player_read = 0;
    Uint8 ldp_write = 0, ldp_read = 0;
  } last_;
};
