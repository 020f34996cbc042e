// The 4-bit colour DAC of several boards (astron, gpworld, interstellar): the bits of a colour
// component weigh 14, 31, 67 and 143, so 0 is black, 8 gives 143 and 15 full brightness.
#pragma once
#include "platform/sdl3.h"

constexpr Uint8 nibble_dac(unsigned nibble) {
  return Uint8(((nibble & 1) ? 14 : 0) + ((nibble & 2) ? 31 : 0) + ((nibble & 4) ? 67 : 0) + ((nibble & 8) ? 143 : 0));
}

// A 12-bit colour word through the DAC: red in bits 0-3, green in 4-7, blue in 8-11.
constexpr SDL_Color twelve_bit_colour(unsigned word) {
  return SDL_Color{nibble_dac(word & 0x0F), nibble_dac((word >> 4) & 0x0F), nibble_dac((word >> 8) & 0x0F), 255};
}
