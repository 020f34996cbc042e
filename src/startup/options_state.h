// Command-line option values whose owning modules have no setter yet. The parser stores them here
// so that the parse is complete and tests can see what each option did; each field moves to its
// owner (the input layer's gamepad order, the lair and thayers drivers) once that owner provides
// the setter. Reset at the start of every parse, so nothing leaks into the next load.
#pragma once
#include <cstdint>

struct option_values {
  // Input: the eight gamepad units in their new order (1..8), 0 when not given.
  int gamepad_order[8] = {};

  // Driver requests of the lair and thayers families.
  bool lair_overlay_scoreboard = false;
  bool thayers_overlay_scoreboard = false;
  bool thayers_no_speech = false;
};

option_values& options_state();
void options_state_reset();
