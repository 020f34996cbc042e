// What a board test reads back of a driver's drawing: a palette entry's colour and a pixel of the
// active 8-bit overlay surface.
#pragma once
#include "machine/game.h"
#include "platform/sdl3.h"
#include "video/palette.h"

// Entry i of the overlay palette as 0xRRGGBB.
inline Uint32 palette_rgb(int i) {
  const SDL_Color c = palette::colors()[size_t(i)];
  return (Uint32(c.r) << 16) | (Uint32(c.g) << 8) | c.b;
}

// The palette index at (x, y) of the game's active overlay surface.
inline Uint8 overlay_pixel(const game& g, int x, int y) {
  const SDL_Surface* s = g.get_active_video_overlay();
  return static_cast<const Uint8*>(s->pixels)[size_t(y) * size_t(s->pitch) + size_t(x)];
}

// The overlay drawn afresh, as the board's frame tick draws it after a change.
inline void redraw_overlay(game& g) {
  g.set_video_overlay_needs_update(true);
  g.blit();
}
