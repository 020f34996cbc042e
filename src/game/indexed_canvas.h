// A board's 8-bit overlay picture as its driver draws into it: one palette index a pixel, rows
// `pitch` bytes apart (an overlay surface's rows may be longer than its picture is wide).
//
// Board graphics come from program-controlled tables (sprite positions, tile codes, run lengths)
// that may point anywhere, so the canvas never trusts a coordinate: every write outside the picture
// is dropped, a sprite half past an edge keeps the half inside, and a colour above 255 (a palette
// index the 8-bit overlay has not got) is dropped rather than cut to another colour. Drivers draw
// through it and need no bounds checks of their own.
//
// What the boards draw, and the piece each uses:
//   - tiles, characters and block sprites: `draw_block(x, y, w, h, colour_at, orientation)`, where
//     `colour_at(column, row)` gives the palette index of one pixel of the block, or
//     `indexed_canvas::none` for a pixel that leaves the picture as it is; mirroring and flipping
//     are the canvas's, so a callback only decodes its graphics format;
//   - bit-planar graphics: `planar_pixel({plane 0 byte, plane 1 byte, ...}, bit)` (plane 0 gives the
//     value's lowest bit; pass the planes in the board's order of significance);
//   - nibble-packed rows (two pixels a byte, the left one high): `nibble_pixel(row, k)`;
//   - run-length and grouped sprite rows that end at a marker in the graphics ROM:
//     `for_each_row_unit(unit)`, which stops a row without a marker after `max_row_units` pairs
//     or groups instead of walking on forever;
//   - boards whose sprite rows run on past the right edge into the next row of the picture:
//     `put_linear(offset, colour)`, the offset counted in picture pixels (width x y + x);
//   - one pixel or a filled rectangle: `put`, `fill_rect`, `fill`.
#pragma once
#include <cstddef>
#include <initializer_list>

#include "platform/sdl3.h"

// How a block is turned as it is drawn.
struct block_orientation {
  bool mirror = false;  // block column 0 drawn at the right
  bool flip = false;    // block row 0 drawn at the bottom
};

class indexed_canvas {
 public:
  // The colour of a pixel that is not drawn (what a block callback gives for transparency).
  static constexpr unsigned none = ~0u;
  // The most pairs or groups one sprite row reads before it is taken as ended.
  static constexpr unsigned max_row_units = 32768;

  using orientation = block_orientation;

  // A canvas that draws nowhere.
  indexed_canvas() = default;
  indexed_canvas(Uint8* pixels, int width, int height, size_t pitch);
  // The picture of an 8-bit surface; a null surface, or one of another depth, draws nowhere.
  static indexed_canvas of(SDL_Surface* surface);

  int width() const { return width_; }
  int height() const { return height_; }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  // The palette index at (x, y); 0 outside the picture.
  Uint8 at(int x, int y) const { return contains(x, y) ? pixels_[size_t(y) * pitch_ + size_t(x)] : 0; }

  void put(int x, int y, unsigned colour) {
    if (colour <= 0xFF && contains(x, y)) pixels_[size_t(y) * pitch_ + size_t(x)] = Uint8(colour);
  }
  // The pixel `offset` pixels from the top left, rows `width()` pixels long.
  void put_linear(long long offset, unsigned colour);
  void fill(Uint8 colour) { fill_rect(0, 0, width_, height_, colour); }
  void fill_rect(int x, int y, int w, int h, unsigned colour);

  // Block pixel (column, row), 0 <= column < w and 0 <= row < h, has the colour `colour_at(column,
  // row)` and lands at (x + column, y + row), or mirrored at x + w - 1 - column, flipped at
  // y + h - 1 - row.
  template <typename ColourAt>
  void draw_block(int x, int y, int w, int h, ColourAt&& colour_at, orientation o = {}) {
    for (int row = 0; row < h; ++row) {
      const int py = y + (o.flip ? h - 1 - row : row);
      if (py < 0 || py >= height_) continue;
      for (int column = 0; column < w; ++column)
        put(x + (o.mirror ? w - 1 - column : column), py, colour_at(column, row));
    }
  }

 private:
  Uint8* pixels_ = nullptr;
  int width_ = 0, height_ = 0;
  size_t pitch_ = 0;
};

// The value of one pixel of bit-planar graphics: bit `bit` of each plane byte, the first plane
// giving the value's bit 0, the next bit 1, and so on.
constexpr unsigned planar_pixel(std::initializer_list<Uint8> planes, int bit) {
  unsigned value = 0, weight = 1;
  for (Uint8 plane : planes) {
    if ((plane >> bit) & 1) value |= weight;
    weight <<= 1;
  }
  return value;
}

// Whether the `rows` bytes of every plane of a bit-planar block are 0: a block that draws nothing
// (most cells of a board's screen), which a driver may skip.
constexpr bool planar_block_blank(std::initializer_list<const Uint8*> planes, int rows) {
  for (const Uint8* plane : planes)
    for (int row = 0; row < rows; ++row)
      if (plane[row]) return false;
  return true;
}

// Pixel k of a row packed two pixels a byte, the left pixel in the high nibble.
constexpr unsigned nibble_pixel(const Uint8* row, int k) {
  const Uint8 pair = row[k / 2];
  return (k & 1) ? pair & 0x0Fu : unsigned(pair >> 4);
}

// Walks one sprite row unit by unit (a pixel pair, a group): `unit(i)` draws unit i and returns
// false when it was the row's last. A row whose graphics hold no end marker stops after
// `indexed_canvas::max_row_units` units. True when the row ended at a marker.
template <typename Unit>
bool for_each_row_unit(Unit&& unit) {
  for (unsigned i = 0; i < indexed_canvas::max_row_units; ++i)
    if (!unit(i)) return true;
  return false;
}
