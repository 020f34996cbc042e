// The Philips VP932 laserdisc player on a serial line: the board sends ASCII command lines ended by a
// carriage return, the player answers with short lines, also ended by a carriage return. The answer
// to a search is held back until the search has finished. Commands become operations of the one
// player object. One player per run; everything runs on the emulation thread.
#pragma once
#include <cstdint>

namespace vp932 {

// One byte from the board's serial line; a carriage return carries out the line collected.
void write(uint8_t byte);
// The next reply byte (0, logged, when none is queued).
uint8_t read();
// Completes a pending search once the player has finished it, then tells whether a reply byte may
// be read.
bool result_ready();
// Turns on again each audio channel the board last asked to be on.
void restore_audio();

// Every value back to the one it has when the program starts: empty line and replies, both audio
// channels wanted on, no search.
void module_reset();

}  // namespace vp932
