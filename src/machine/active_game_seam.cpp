// Stand-in until the engine main routine, which owns the current game, lands.
#include "machine/game.h"

game* active_game = nullptr;
