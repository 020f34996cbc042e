// The game drivers the factory makes in place of placeholders, and which class a running game is.
// A class gets its row here when its driver is built; every other class stays a placeholder.
#pragma once
#include <optional>

#include "game/factory_names.h"

class game;

// A new driver of that class, or null while the class is still a placeholder.
game* make_driver(game_class driver);
// The most derived factory class of a driver made by make_driver; none for any other game.
std::optional<game_class> driver_class_of(const game* g);
