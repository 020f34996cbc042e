// How a CPU core reaches a game's memory map and ports: the bus a CPU is bound to when the game
// adds it.
#pragma once
#include "cpu/cpu_core.h"

class game;

cpu_bus game_cpu_bus(game& board);
