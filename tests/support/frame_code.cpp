/*
 * Draws a frame number into the luminance of a picture and reads it back from decoded or composed
 * pixels. Painter and readers take the cell and band edges from the same helpers, so both sides
 * agree on the layout at any picture size. The two public readers differ only in how they sample
 * luminance and in their black and white levels; read_code does the measuring for both. It answers
 * with no_frame_code as soon as one cell is doubtful, so a damaged picture is rejected instead of
 * being given a guessed number.
 */
#include "support/frame_code.h"

#include <bit>
#include <functional>

namespace test_media {

namespace {

constexpr int cells = 19;
constexpr int bits = 16;

// Multiplying before dividing spreads the rounding: at width 640 cell 1 starts at 33 and cell 2 at
// 67, and cell 19 gives exactly 640, so neighbouring cells leave no gap or overlap.
int cell_left(int cell, int width) { return cell * width / cells; }
int band_top(int height) { return height * 5 / 12; }
int band_bottom(int height) { return height * 7 / 12; }

// Cell colours of one frame number: true for white.
bool cell_is_white(int cell, int frame) {
  if (cell == 0) return true;
  if (cell == 1) return false;
  // Frame 5 sets bits 2 and 0, which makes cells 15 and 17 white.
  if (cell < 2 + bits) return (frame >> (bits - 1 - (cell - 2))) & 1;
  // Parity counts the bits of the whole int, while the cells carry only 16, so a frame must not
  // exceed max_frame_code.
  return std::popcount(unsigned(frame)) & 1;
}

// Reads the code through a luminance sampler on a 0..255 scale; `black` and `white` are the
// levels the source uses.
int read_code(int width, int height, const std::function<int(int x, int y)>& luma, int black, int white) {
  // Below this size a cell would be under two pixels wide or the band under two rows high.
  if (width < cells * 2 || height < 12) return no_frame_code;
  // The middle third of the range counts as neither colour: levels 16 and 235 give 89 and 162.
  const int low = black + (white - black) / 3, high = black + 2 * (white - black) / 3;
  int top = band_top(height), bottom = band_bottom(height);
  // Only the middle half of each cell is averaged, in both directions, because compression and
  // scaling blur the edges.
  int y0 = top + (bottom - top) / 4, y1 = bottom - (bottom - top) / 4;
  int frame = 0;
  for (int cell = 0; cell < cells; ++cell) {
    int left = cell_left(cell, width), right = cell_left(cell + 1, width);
    int x0 = left + (right - left) / 4, x1 = right - (right - left) / 4;
    long sum = 0, count = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x, ++count) sum += luma(x, y);
    if (count == 0) return no_frame_code;
    long mean = sum / count;
    if (mean > low && mean < high) return no_frame_code;
    bool white_cell = mean >= high;
    if (cell == 0 && !white_cell) return no_frame_code;
    if (cell == 1 && white_cell) return no_frame_code;
    if (cell >= 2 && cell < 2 + bits) frame = frame << 1 | int(white_cell);
    // The parity cell comes last, when all 16 bits are already in `frame`.
    if (cell == 2 + bits && white_cell != bool(std::popcount(unsigned(frame)) & 1)) return no_frame_code;
  }
  return frame;
}

}  // namespace

bool in_frame_code_band(int y, int height) { return y >= band_top(height) && y < band_bottom(height); }

void paint_frame_code(uint8_t* y_plane, int width, int height, int pitch, int frame) {
  for (int y = band_top(height); y < band_bottom(height); ++y)
    for (int cell = 0; cell < cells; ++cell) {
      uint8_t v = cell_is_white(cell, frame) ? code_white_y : code_black_y;
      for (int x = cell_left(cell, width); x < cell_left(cell + 1, width); ++x) y_plane[size_t(y) * pitch + x] = v;
    }
}

int read_frame_code(const uint8_t* y_plane, int width, int height, int pitch) {
  if (!y_plane) return no_frame_code;
  return read_code(width, height, [&](int x, int y) { return int(y_plane[size_t(y) * pitch + x]); }, code_black_y,
                   code_white_y);
}

int read_frame_code_xrgb(const uint32_t* pixels, int width, int height, size_t pitch_bytes) {
  if (!pixels) return no_frame_code;
  const auto* bytes = reinterpret_cast<const uint8_t*>(pixels);
  return read_code(
      width, height,
      [&](int x, int y) {
        uint32_t p = *reinterpret_cast<const uint32_t*>(bytes + size_t(y) * pitch_bytes + size_t(x) * 4);
        int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        // The weights add up to 256, so full white stays 255 after the shift.
        return (r * 77 + g * 150 + b * 29) >> 8;
      },
      0, 255);
}

std::string frame_runs(const std::vector<int>& shown) {
  std::string text;
  for (size_t i = 0; i < shown.size();) {
    size_t j = i;
    while (j < shown.size() && shown[j] == shown[i]) ++j;
    text += std::to_string(shown[i]) + "x" + std::to_string(j - i) + " ";
    i = j;
  }
  return text;
}

}  // namespace test_media
