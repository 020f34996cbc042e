// Small steps every board's constructor takes: adding its Z80 and its sound chips.
#pragma once
#include "platform/sdl3.h"

// A Z80 starting at address 0 on `mem`, with its NMI and IRQ 0 periods in ms (0 for none).
void add_z80(Uint8* mem, Uint32 hz, double nmi_period_ms, double irq0_period_ms);
// A sound chip of that type and clock; its id, which register writes name.
Uint8 add_sound_chip(Uint32 type, Uint32 hz);
