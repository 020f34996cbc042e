/*
 * Turns a digit position and code into a data byte and board strobe, then sends them through the
 * par functions, which drop the writes while no port is open.
 */
#include "scoreboard/parallel_digits.h"

#include "scoreboard/parallel_port.h"

namespace {
constexpr Uint8 first_board = 2, second_board = 8;
// The lives and credit digits sit in places 6 and 7 of the two boards.
constexpr Uint8 place_6 = 0x60, place_7 = 0x70;
}  // namespace

// Position 8 with code 5 gives place 2 on the second board: data 0x25, strobe 8. Position 13 with
// code 15 gives 0x7F, strobe 2.
parallel_digit parallel_digit_for(Uint32 code, int position) {
  const Uint8 low = Uint8(code & 0x0F);
  if (position <= 5) return {Uint8(position << 4 | low), first_board};
  if (position <= 11) return {Uint8((position - 6) << 4 | low), second_board};
  switch (position) {
    case 12: return {Uint8(place_6 | low), first_board};
    case 13: return {Uint8(place_7 | low), first_board};
    case 14: return {Uint8(place_6 | low), second_board};
    default: return {Uint8(place_7 | low), second_board};
  }
}

void write_parallel_digit(Uint32 code, int position) {
  const parallel_digit digit = parallel_digit_for(code, position);
  par::write_control(0);
  par::write_data(digit.data);
  par::write_control(digit.strobe);
}
