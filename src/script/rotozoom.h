// Rotated and zoomed copies of surfaces, for the sprites' rebuilds. Positions in the source are
// 16.16 fixed-point numbers; 32-bit pixels are four bytes interpolated alike (so the byte order of
// the format does not matter), 8-bit pixels are palette indexes and never interpolated. Every
// destination is made two rows taller than its picture (guard rows, zero) and starts zero-filled:
// what no rule writes stays transparent black. The module keeps no state; each call gives a new
// surface the caller owns, or null with SDL's error text set.
#pragma once
#include <cstdint>

#include "platform/sdl3.h"

// The largest destination made: a turned or zoomed picture of more pixels than this is refused,
// as is one with a side longer than rotozoom_max_side (or a source with such a side).
inline constexpr int64_t rotozoom_max_pixels = int64_t(4096) * 4096;
inline constexpr int rotozoom_max_side = 16384;

struct rotozoom_size {
  int width = 0, height = 0;
  double c = 0.0;  // cos x zoom y
  double s = 0.0;  // sin x zoom x
};

// Positive angles (degrees) turn the picture counter-clockwise on screen; a negative zoom mirrors
// along its axis; zooms below 0.001 in magnitude count as 0.001. Smooth (non-zero) interpolates
// 32-bit pictures.
SDL_Surface* rotozoomSurfaceXY(SDL_Surface* src, double angle, double zoomx, double zoomy, int smooth);
// The size of a turned picture: the box around the turned corners, each half rounded up, at least
// one pixel; halves beyond the int range are held at its end.
rotozoom_size rotozoomSizeTrig(int width, int height, double angle, double zoomx, double zoomy);
// The size of a zoomed (unturned) picture, magnitudes and the 0.001 floor included, at least 1 by 1.
void zoomSurfaceSize(int width, int height, double zoomx, double zoomy, int* dstwidth, int* dstheight);
// The surface's colour key, 0 when it has none.
Uint32 surfaceColorKey(SDL_Surface* surface);
