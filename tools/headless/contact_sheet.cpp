/*
 * Lays out pictures in a grid of equal cells on one large image. The tallest scaled picture sets
 * the row height for the whole sheet, so the size is fixed before anything is drawn. Each cell
 * then gets its thumbnail, copied by nearest pixel, and below it a strip of blocks encoding the
 * frame number.
 */
#include "headless/contact_sheet.h"

#include <algorithm>

namespace headless {

namespace {

constexpr unsigned gap = 8;
constexpr unsigned label_height = 10;
constexpr uint32_t background = 0x303030;
constexpr unsigned label_bits = 16;

void blit_scaled(const xrgb_image& src, xrgb_image& dst, unsigned x0, unsigned y0, unsigned w, unsigned h) {
  for (unsigned y = 0; y < h; ++y) {
    // The 64-bit product avoids overflow, and since y is below h the result stays below
    // src.height: row 179 of 180 reads row 238 of 240.
    unsigned sy = unsigned(uint64_t(y) * src.height / h);
    for (unsigned x = 0; x < w; ++x) {
      unsigned sx = unsigned(uint64_t(x) * src.width / w);
      dst.pixels[size_t(y0 + y) * dst.width + x0 + x] = src.pixels[size_t(sy) * src.width + sx];
    }
  }
}

// The frame number in binary, most significant bit first: white blocks for ones, dark for zeros.
void draw_label(uint64_t frame, xrgb_image& dst, unsigned x0, unsigned y0, unsigned w) {
  // Only the low 16 bits of the frame number are shown. At width 320 each block is 20 pixels wide,
  // and frame 5 lights the 14th and 16th.
  unsigned cell = std::max(1u, w / label_bits);
  for (unsigned bit = 0; bit < label_bits; ++bit) {
    bool one = (frame >> (label_bits - 1 - bit)) & 1u;
    uint32_t colour = one ? 0xFFFFFF : 0x000000;
    // Leaves a one-pixel border round each block so that neighbours stay distinct.
    for (unsigned y = 1; y + 1 < label_height; ++y)
      for (unsigned x = 1; x + 1 < cell; ++x) {
        unsigned px = x0 + bit * cell + x;
        // Blocks are at least one pixel wide, so on very narrow thumbnails they could run into the
        // next cell without this.
        if (px < x0 + w) dst.pixels[size_t(y0 + y) * dst.width + px] = colour;
      }
  }
}

}  // namespace

xrgb_image make_contact_sheet(const std::vector<sheet_entry>& entries, unsigned thumb_width, unsigned columns) {
  xrgb_image sheet;
  if (entries.empty() || thumb_width == 0 || columns == 0) return sheet;
  unsigned thumb_height = 0;
  for (const sheet_entry& e : entries)
    if (e.picture.width && e.picture.height)
      thumb_height = std::max(thumb_height, unsigned(uint64_t(thumb_width) * e.picture.height / e.picture.width));
  thumb_height = std::max(thumb_height, 1u);
  unsigned cols = std::min<unsigned>(columns, unsigned(entries.size()));
  // Rounds up: 10 entries in 4 columns need 3 rows.
  unsigned rows = unsigned((entries.size() + cols - 1) / cols);
  unsigned cell_w = thumb_width + gap, cell_h = thumb_height + label_height + gap;
  // Each cell includes the gap after it, and the extra one is the left margin: 4 columns of 320
  // give 1320.
  sheet.width = cols * cell_w + gap;
  sheet.height = rows * cell_h + gap;
  sheet.pixels.assign(size_t(sheet.width) * sheet.height, background);
  for (size_t i = 0; i < entries.size(); ++i) {
    unsigned x0 = gap + unsigned(i % cols) * cell_w;
    unsigned y0 = gap + unsigned(i / cols) * cell_h;
    const xrgb_image& pic = entries[i].picture;
    if (pic.width && pic.height) {
      unsigned h = std::max(1u, unsigned(uint64_t(thumb_width) * pic.height / pic.width));
      blit_scaled(pic, sheet, x0, y0, thumb_width, std::min(h, thumb_height));
    }
    // Placed below the row's full height, so labels line up even under shorter pictures. An entry
    // without a picture still gets one.
    draw_label(entries[i].frame, sheet, x0, y0 + thumb_height, thumb_width);
  }
  return sheet;
}

}  // namespace headless
