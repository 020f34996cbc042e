#include "game/board_parts.h"

#include "sound/chip.h"
#include "sound/sound.h"

cpu_record z80_record(Uint8* mem, Uint32 hz, double nmi_period_ms, double irq0_period_ms) {
  cpu_record cpu{};
  cpu.type = cpu::type::Z80;
  cpu.hz = hz;
  cpu.initial_pc = 0;
  cpu.nmi_period = nmi_period_ms;
  cpu.irq_period[0] = irq0_period_ms;
  cpu.mem = mem;
  return cpu;
}

Uint8 add_sound_chip(Uint32 type, Uint32 hz) {
  chip c;
  c.type = type;
  c.hz = hz;
  return Uint8(sound::add_chip(&c));
}
