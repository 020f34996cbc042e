// The "-bank" option on boards with two DIP switch banks: the value is written as the switches
// read, so a 1 in the option's text is a switch that reads 0.
#pragma once
#include "platform/sdl3.h"

// Bank 0 sets `bank_a`, bank 1 `bank_b`, each to the complement of the value; any other bank is
// refused with the board's out-of-range message.
bool set_dip_bank(unsigned char bank, unsigned char value, Uint8& bank_a, Uint8& bank_b);
