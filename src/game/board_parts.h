// Small steps every board's constructor takes: describing its CPUs and adding its sound chips, and
// the colour wiring several boards share.
#pragma once
#include "machine/cpu_record.h"
#include "platform/sdl3.h"

// The record of a Z80 starting at address 0 on `mem`, with its NMI and IRQ 0 periods in ms (0 for
// none), for the driver to hand over with its Z80 object.
cpu_record z80_record(Uint8* mem, Uint32 hz, double nmi_period_ms, double irq0_period_ms);
// The record of a CPU of that type that starts from its reset vector in `mem`, with its NMI period
// in ms (0 for none) and no IRQ timers.
cpu_record vectored_cpu_record(cpu::type type, Uint8* mem, Uint32 hz, double nmi_period_ms);
// A sound chip of that type and clock; its id, which register writes name.
Uint8 add_sound_chip(Uint32 type, Uint32 hz);

// The colour of a byte wired through the boards' resistor ladders: red from bits 0-2 (weights 33,
// 71, 151), green from bits 3-5 (the same), blue from bits 6-7 (71, 151); opaque.
SDL_Color ladder_colour(Uint8 bits);
