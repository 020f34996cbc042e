// Command-line option values whose owning modules have no setter yet. The parser stores them here
// so that the parse is complete and tests can see what each option did; each field moves to its
// owner (the scoreboards, the input layer's gamepad order, the lair and thayers drivers) once that
// owner provides the setter. Reset at the start of every parse, so nothing leaks into the next load.
#pragma once
#include <cstdint>

struct option_values {
  // Scoreboards.
  int scoreboard_type = 0;  // bit 0 external (parallel port), bit 1 USB
  uint32_t scoreboard_port = 0;
  int usb_port = 0;
  int usb_baud = 0;
  bool usb_rts_on = false;
  bool leds_enabled = false;

  // Scoreboard lamps of the ace boards' annunciator bezel.
  bool annunbezel_leds = false;

  // Input: the eight gamepad units in their new order (1..8), 0 when not given.
  int gamepad_order[8] = {};

  // Driver requests of the lair and thayers families.
  bool lair_overlay_scoreboard = false;
  bool thayers_overlay_scoreboard = false;
  bool thayers_no_speech = false;
};

option_values& options_state();
void options_state_reset();
