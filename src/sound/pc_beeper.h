// The speaker of an IBM PC-compatible board, driven by counter 2 of an 8253 timer at 1193189 Hz.
// Chip type 5, one per run: sound::write_chip_register(port, value, id) for the ports 0x42
// (divisor bytes), 0x43 (control word 0xB6 arms the divisor) and 0x61 (bits 0-1 sound it).
#pragma once
#include "platform/sdl3.h"

namespace beeper {

// Returns 0; a second beeper in one run returns -1.
int initialize(Uint32 hz);
void write_port(Uint32 port, Uint32 value, int internal_id);
void stream(Uint8* dest, int bytes, int internal_id);
// Back to load-time values: no beeper, silent, no divisor.
void reset();

}  // namespace beeper
