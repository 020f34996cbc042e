// The command side of a VIP9500SG laserdisc player on a serial line. The board sends one-character
// commands, some followed by digits and an Enter ('A'); the player answers most with the command's
// own code with bit 7 set. A search is '+', the digits, 'A', answered 'A' 0xB0 once the player has
// reached the frame; a skip is 'F', the digits, 'A', answered 'A' 0xC6 at once. The boards' programs
// know no other answer to either (they wait for these bytes and have no handling for others), so a
// search or skip the player could not make is logged and answered the same way: the game goes on
// at whatever picture the player holds. Commands become operations of the one player object. One
// player per run; everything runs on the emulation thread.
#pragma once
#include <cstdint>

namespace vip9500sg {

// A byte from the board.
void write(uint8_t byte);
// The oldest answer byte; 0, logged, when none is queued.
uint8_t read();
// Completes a pending search, then tells whether an answer byte may be read.
bool result_ready();

// Every value back to the one it has when the program starts: no answers, no digits, no search.
void module_reset();

}  // namespace vip9500sg
