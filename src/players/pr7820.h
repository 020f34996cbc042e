// The command side of a Pioneer PR-7820 laserdisc player as the Dragon's Lair board drives it: the
// board writes command bytes into a latch, each acted on at once, and learns the player's state from
// its READY line alone. Commands become operations of the one player object. One player per run;
// everything runs on the emulation thread.
#pragma once
#include <cstdint>

namespace pr7820 {

// A command byte from the board's latch.
void write(uint8_t command);
// The READY line after looking at a running search and auto-stop: true while the player is busy.
bool read_ready();

// The audio commands 0xF4 and 0xFC: the oldest digit held sets the channel (odd on, even off);
// without digits the channel toggles.
void pre_audio1();
void pre_audio2();

// The digits entered so far as a number (0 when none).
int get_entered_number();
void clear_entry();

// Every value back to the one it has when the program starts: busy, no digits, no search.
void module_reset();

}  // namespace pr7820
