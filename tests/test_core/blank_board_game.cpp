// "lair2" in the test core: a board with no CPUs, ROMs or battery RAM, its disc never commanded
// and its 8-bit overlay black; the engine, the player, the frame loop and the video output run on
// it as on any board. The tests of those parts need a game that starts without a ROM set.
#include "game/placeholder_game.h"
#include "test_drivers.h"

game* make_blank_board_game(const char*) { return new placeholder_game(game_class::lair2); }
