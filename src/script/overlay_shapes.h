// The shapes a script draws on its overlay, pixel for pixel: points, lines, circle and ellipse
// outlines, all in one 32-bit pixel value. Every pixel is clipped to the surface one by one and
// found through the surface's pitch; the surface is not locked here. Shapes that reach far beyond
// the surface cost only the pixels near it: lines and circles are stepped from where they enter.
#pragma once
#include <cstdint>

#include "platform/sdl3.h"

struct shape_pen {
  SDL_Surface* surface;
  Uint32 value;
  void plot(int64_t x, int64_t y) const;
};

// Ellipses whose rectangle is wider or taller than this are not drawn: their error terms would not
// fit in 64 bits.
inline constexpr int64_t ellipse_max_side = int64_t(1) << 19;

void overlay_put_pixel(const shape_pen& pen, int x, int y);
// Both ends included. Bresenham's steps: on the major axis each pixel, on the minor axis a step
// whenever the error is not negative, so a line and its reverse can differ where the error is 0.
void overlay_draw_line(const shape_pen& pen, int x1, int y1, int x2, int y2);
// The midpoint circle whose outermost pixels lie r - 1 from the centre; nothing for r < 1.
void overlay_draw_circle(const shape_pen& pen, int cx, int cy, int r);
// The ellipse inside the rectangle of the two corners.
void overlay_draw_ellipse(const shape_pen& pen, int x1, int y1, int x2, int y2);
