// Four square-wave voices set by frequency in Hz, voices 0 and 2 on the left, 1 and 3 on the
// right: for boards whose counter/timer chip divides a clock into tones. Chip type 7, one per
// run: sound::write_chip_register(voice, hz, id), hz 0 stopping the voice where it stands.
#pragma once
#include "platform/sdl3.h"

namespace tonegen {

constexpr int voices = 4;

// Returns 0; a second generator in one run logs and returns -1.
int initialize(Uint32 hz);
void write_frequency(Uint32 voice, Uint32 hz, int internal_id);
void stream(Uint8* dest, int bytes, int internal_id);
// Back to load-time values: no generator, voices stopped.
void reset();

}  // namespace tonegen
