// A bare board for the test core's drivers: the base game under a given short name, with no CPUs,
// ROMs, battery RAM or samples, a black 8-bit overlay and silence. It starts and runs like any
// board, so the engine, the player, the frame loop and the video output can be driven end to end
// without a ROM set; the test drivers add what they test on top of it.
#pragma once
#include <initializer_list>

#include "machine/game.h"

class bare_board_game : public game {
 public:
  // Takes the board options listed, as the driver of the word it stands in for would.
  explicit bare_board_game(const char* name, std::initializer_list<board_option> options_taken = {});

  // Takes the dip-switch banks the launcher defaults give every board (0 to 3), and ignores them.
  bool set_bank(unsigned char bank, unsigned char value) override;

  bool takes_option(board_option option) const override;
  // Records the options applied, for the test drivers that act on them.
  void apply_option(board_option option) override;
  bool option_applied(board_option option) const;

 private:
  static constexpr unsigned bank_count = 4;
  static unsigned bit_of(board_option option) { return 1u << unsigned(option); }
  unsigned options_taken_ = 0;
  unsigned options_applied_ = 0;
};
