// Small steps every board's constructor takes: describing its Z80 and adding its sound chips.
#pragma once
#include "machine/cpu_record.h"
#include "platform/sdl3.h"

// The record of a Z80 starting at address 0 on `mem`, with its NMI and IRQ 0 periods in ms (0 for
// none), for the driver to hand over with its Z80 object.
cpu_record z80_record(Uint8* mem, Uint32 hz, double nmi_period_ms, double irq0_period_ms);
// A sound chip of that type and clock; its id, which register writes name.
Uint8 add_sound_chip(Uint32 type, Uint32 hz);
