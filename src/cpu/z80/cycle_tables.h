// Clock cycles of each opcode, one table per group. A prefixed group's entry is the whole
// instruction, prefix included: the prefix bytes themselves count 0 in the unprefixed table.
#pragma once
#include "platform/sdl3.h"

extern const Uint8 z80_cycles_main[256];
extern const Uint8 z80_cycles_cb[256];
extern const Uint8 z80_cycles_ed[256];
extern const Uint8 z80_cycles_xy[256];
extern const Uint8 z80_cycles_xycb[256];

namespace z80 {
// What a taken conditional adds to its not-taken count, before its stack accesses.
enum : Uint8 { taken_jr = 5, taken_djnz = 5, taken_ret = 6, taken_call = 7 };
// Each repetition of a repeating block instruction.
enum : Uint8 { block_repeat = 5 };
}  // namespace z80
