// The one colour table that all of a game's 8-bit overlay surfaces share. Entry 0 is transparent.
#pragma once
#include <vector>

#include "platform/sdl3.h"

namespace palette {

// Sizes the table to count opaque black colours (at most 256) and gives every overlay surface of
// the game a palette of that size.
bool initialize(unsigned count);
// Stores r, g and b of colour at index; the alpha stays. An index beyond the table is refused with
// a log line.
void set_color(unsigned index, SDL_Color colour);
// Makes the colour at index see-through (alpha 0) or solid; a change counts as a colour change.
void set_transparency(unsigned index, bool transparent);
// Pushes the table to the game's surfaces when a colour or its transparency changed.
void finalize();
// Empties the table (keeping its storage for the next set-up).
void shutdown();
// Back to load-time values.
void reset();

const std::vector<SDL_Color>& colors();
bool changed();

}  // namespace palette
