// The game drivers the factory makes, and which class a running game is. Every class has its
// driver here but the scripted game's, which the start-up makes itself.
#pragma once
#include <optional>

#include "game/factory_names.h"

class game;

// A new driver of that class; null for flarn, the scripted game, which is no driver.
game* make_driver(game_class driver);
// The most derived factory class of a driver made by make_driver; none for any other game.
std::optional<game_class> driver_class_of(const game* g);
