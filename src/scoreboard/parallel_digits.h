// The parallel-port scoreboard's wire format. Two display boards hang on the port: strobe 2
// (control bit 1) addresses the one with the first player's score and both lives digits, strobe 8
// (control bit 3) the one with the second player's score and both credit digits. Each digit is the
// control register cleared, then the data byte (digit place 0-7 on its board in the high nibble,
// the code in the low nibble), then the board's strobe, which stays until the next digit.
#pragma once
#include "platform/sdl3.h"

struct parallel_digit {
  Uint8 data;
  Uint8 strobe;
};

// Position 0-15 and code 0-15.
parallel_digit parallel_digit_for(Uint32 code, int position);
// The three port writes of one digit.
void write_parallel_digit(Uint32 code, int position);
