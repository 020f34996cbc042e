/*
 * Resets each scoreboard, lamp and port module in turn, closing an open parallel port through
 * par::reset.
 */
#include "scoreboard/scoreboard_reset.h"

#include "scoreboard/drawn_scoreboards.h"
#include "scoreboard/game_lamps.h"
#include "scoreboard/led_drawing.h"
#include "scoreboard/parallel_port.h"
#include "scoreboard/scoreboard.h"
#include "scoreboard/usb_link.h"

void scoreboard_reset() {
  video::led_drawing_reset();
  drawn_scoreboards_reset();
  scoreboard_settings_reset();
  game_lamps_reset();
  usb_link::reset();
  par::reset();
}
