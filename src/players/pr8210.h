// The command side of a Pioneer PR-8210 laserdisc player, commanded by 10-bit words: two header
// bits 0, a header bit 1, a five-bit command code and two footer bits 0 (a valid word is 0x80 with
// the code shifted left by two). Frame numbers are typed as seek, digits, seek. Commands become
// operations of the one player object. One player per run; everything runs on the emulation thread.
#pragma once
#include <cstdint>

namespace pr8210 {

// One command word; only its low ten bits count. A word equal to the previous one is ignored, so a
// board that repeats a word issues its command once.
void command(unsigned int word);
// The player's frame while the disc plays or is paused, else 0; ends a search the player has left.
uint16_t get_current_frame();
// The board's reset: switches both audio channels as their switch commands do.
void reset();

// Every value back to the one it has when the program starts: no previous word, no digits, digit
// entry not yet armed, no search, both channels on.
void module_reset();

}  // namespace pr8210
