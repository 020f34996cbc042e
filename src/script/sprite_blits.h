// Blits of sprite and text pictures onto the script overlay at positions a script computed, which
// may lie anywhere in the int range: what cannot show is skipped and far rectangles are cut to the
// overlay first, so that no sum inside the blitter runs over. 8-bit pictures that blend are drawn
// through a 32-bit copy.
#pragma once
#include <cstdint>

#include "platform/sdl3.h"

// The whole picture, or its `part` (cut to the picture as SDL does), with its top-left at (x, y).
void blit_at(SDL_Surface* picture, const SDL_Rect* part, SDL_Surface* overlay, int64_t x, int64_t y);
// The whole picture, or its `part`, scaled by nearest pixels into the rectangle (x, y, w, h).
void blit_scaled(SDL_Surface* picture, const SDL_Rect* part, SDL_Surface* overlay, int64_t x, int64_t y, int64_t w,
                 int64_t h);
