// The command side of a Philips VP931 laserdisc player: the board writes three-byte commands (frame
// numbers in BCD) through a data latch and a write line, reads six status bytes through a read line
// and drives a reset line. Commands become operations of the one player object. One player per
// run; everything runs on the emulation thread.
#pragma once
#include <cstdint>

namespace vp931 {

// Clears the data-acknowledge and status-ready flags; run after the CPUs are set up.
void reset();

// The board's lines.
void set_data_byte(uint8_t value);
// A change to asserted hands the latched byte to the player.
void change_write_line(bool asserted);
// The status read strobe: each fall moves to the next status byte.
void change_read_line(bool level);
void change_reset_line(bool asserted);

// One command byte; the third of a command carries it out.
void process_cmd(uint8_t byte);
// Fills the six status bytes from the player's frame and field, and starts reading them.
void prepare_status();
// The status byte being read; 0 past the sixth.
uint8_t read_status_byte();

bool get_dak();
void set_dak();
bool get_status_ready();

// Every value back to the one it has when the program starts.
void module_reset();

}  // namespace vp931
