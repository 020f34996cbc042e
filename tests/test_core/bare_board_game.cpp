#include "bare_board_game.h"

#include "test_drivers.h"

bare_board_game::bare_board_game(const char* name, std::initializer_list<board_option> options_taken) {
  short_name = name;
  // A black 320x240 overlay of 256 colours, over a disc at the NTSC rate.
  overlay_width = 320;
  overlay_height = 240;
  overlay_colors = 256;
  disc_fps = 29.97;
  for (board_option option : options_taken) options_taken_ |= bit_of(option);
}

bool bare_board_game::set_bank(unsigned char which, unsigned char value) {
  return which < bank_count || game::set_bank(which, value);
}

bool bare_board_game::takes_option(board_option option) const { return (options_taken_ & bit_of(option)) != 0; }

void bare_board_game::apply_option(board_option option) { options_applied_ |= bit_of(option); }

bool bare_board_game::option_applied(board_option option) const { return (options_applied_ & bit_of(option)) != 0; }

// "lair2": the bare board as it is, for the tests that need a game that starts without a ROM set.
game* make_blank_board_game(const char* short_name) { return new bare_board_game(short_name); }
