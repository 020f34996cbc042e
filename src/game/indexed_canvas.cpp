/*
 * Lays a canvas over pixels it does not own and clips what is written there; a refused picture
 * keeps width and height 0, so later draws do nothing.
 */
#include "game/indexed_canvas.h"

#include <algorithm>
#include <cstring>

indexed_canvas::indexed_canvas(Uint8* pixels, int width, int height, size_t pitch) {
  // A picture that does not fit its rows, or has no pixels, draws nowhere.
  if (!pixels || width <= 0 || height <= 0 || pitch < size_t(width)) return;
  pixels_ = pixels;
  width_ = width;
  height_ = height;
  pitch_ = pitch;
}

indexed_canvas indexed_canvas::of(SDL_Surface* surface) {
  if (!surface || !surface->format || surface->format->BytesPerPixel != 1 || surface->pitch < 0) return {};
  return {static_cast<Uint8*>(surface->pixels), surface->w, surface->h, size_t(surface->pitch)};
}

void indexed_canvas::put_linear(long long offset, unsigned colour) {
  // An empty canvas must leave here, before the division by its width.
  if (offset < 0 || width_ == 0) return;
  const long long row = offset / width_;
  // Compared before the cast to int, which could cut a huge row down to a valid one.
  if (row >= height_) return;
  put(int(offset % width_), int(row), colour);
}

void indexed_canvas::fill_rect(int x, int y, int w, int h, unsigned colour) {
  if (colour > 0xFF) return;
  using wide = long long;  // x + w must not overflow for a rectangle reaching far outside
  // With x = -4 and w = 10, left is 0 and right is 6.
  const wide left = std::max(x, 0), right = std::min(wide(x) + std::max(w, 0), wide(width_));
  const wide top = std::max(y, 0), bottom = std::min(wide(y) + std::max(h, 0), wide(height_));
  // Past this point the length handed to memset is positive and cannot wrap as a size_t.
  if (left >= right) return;
  for (wide py = top; py < bottom; ++py)
    std::memset(pixels_ + size_t(py) * pitch_ + size_t(left), int(colour), size_t(right - left));
}
