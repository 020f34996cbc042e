// The laserdisc player's side of the machine framework's player link: the current player's tick,
// status, play, pause, screenshot and overlay lock. Without a player (before the factory made one,
// after the run) each does nothing.
#pragma once
#include "machine/player_link.h"

const player_link::player_operations& ldp_player_operations();
