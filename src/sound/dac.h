// An 8-bit digital-to-analogue converter that a board's CPU writes at arbitrary moments, turned
// into a 44100 Hz stream by counting the CPU's cycles between writes. Chip type 6, added with the
// writing CPU's clock: sound::write_chip_register(cycles since the previous write, level, id).
#pragma once
#include "platform/sdl3.h"

namespace dac {

// Levels not yet streamed are held for at most this many output samples.
constexpr Uint32 queue_capacity = 10000;

// Returns 0; a clock of 0 has no cycles to count and returns -1.
int initialize(Uint32 hz);
void write(Uint32 cycles, Uint32 level, int internal_id);
void stream(Uint8* dest, int bytes, int internal_id);
// Back to load-time values: level 0, empty queue.
void reset();

}  // namespace dac
