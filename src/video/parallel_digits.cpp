/*
 * Turns a digit code and scoreboard position into a data byte and board strobe, and sends them to
 * the parallel port.
 */
#include "video/parallel_digits.h"

#include "video/parallel_port.h"

namespace {
constexpr Uint8 FIRST_BOARD = 2, SECOND_BOARD = 8;
// The lives and credit digits sit in places 6 and 7 of the two boards.
constexpr Uint8 PLACE_6 = 0x60, PLACE_7 = 0x70;
}  // namespace

parallel_digit parallel_digit_for(Uint32 code, int position) {
  const Uint8 low = Uint8(code & 0x0F);
  // Position 3 with code 7 gives 0x37 on the first board; position 9 gives the same byte on the
  // second.
  if (position <= 5) return {Uint8(position << 4 | low), FIRST_BOARD};
  if (position <= 11) return {Uint8((position - 6) << 4 | low), SECOND_BOARD};
  switch (position) {
    case 12: return {Uint8(PLACE_6 | low), FIRST_BOARD};
    case 13: return {Uint8(PLACE_7 | low), FIRST_BOARD};
    case 14: return {Uint8(PLACE_6 | low), SECOND_BOARD};
    default: return {Uint8(PLACE_7 | low), SECOND_BOARD};
  }
}

void write_parallel_digit(Uint32 code, int position) {
  const parallel_digit digit = parallel_digit_for(code, position);
  // Control goes to 0 first, so neither strobe value stands while the data byte changes.
  par::write_control(0);
  par::write_data(digit.data);
  par::write_control(digit.strobe);
}
