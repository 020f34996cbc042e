/*
 * Fills in CPU records and registers sound chips for board constructors, and turns a colour byte
 * into RGB by summing resistor weights.
 */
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

// The start address and IRQ periods stay zero from cpu{}; a board that needs timers sets
// irq_period on the returned record, as bega does.
cpu_record vectored_cpu_record(cpu::type type, Uint8* mem, Uint32 hz, double nmi_period_ms) {
  cpu_record cpu{};
  cpu.type = type;
  cpu.hz = hz;
  cpu.nmi_period = nmi_period_ms;
  cpu.mem = mem;
  return cpu;
}

Uint8 add_sound_chip(Uint32 type, Uint32 hz) {
  chip c;
  c.type = type;
  c.hz = hz;
  return Uint8(sound::add_chip(&c));
}

SDL_Color ladder_colour(Uint8 bits) {
  const auto level = [bits](int first, int count) {
    constexpr Uint8 weights[3] = {33, 71, 151};
    int sum = 0;
    for (int i = 0; i < count; ++i)
      if ((bits >> (first + i)) & 1) sum += weights[3 - count + i];
    return Uint8(sum);
  };
  return SDL_Color{level(0, 3), level(3, 3), level(6, 2), 255};
}
