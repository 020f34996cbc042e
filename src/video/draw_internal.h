// What the drawing modules share.
#pragma once
#include "platform/sdl3.h"

namespace video {

// Copies `from` of src (all of it when null) to (x, y) of dst; false with SDL's error text set when
// either surface is missing or the copy fails.
bool blit_at(SDL_Surface* src, const SDL_Rect* from, SDL_Surface* dst, int x, int y);

}  // namespace video
