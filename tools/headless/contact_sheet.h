// A contact sheet: sampled pictures shrunk to thumbnails and laid out in a grid, each under a
// strip that shows its frame number as blocks.
#pragma once
#include <cstdint>
#include <vector>

#include "headless/png_file.h"

namespace headless {

struct sheet_entry {
  uint64_t frame = 0;
  xrgb_image picture;
};

// Thumbnails are `thumb_width` wide (height kept in proportion), `columns` per row.
xrgb_image make_contact_sheet(const std::vector<sheet_entry>& entries, unsigned thumb_width = 320,
                              unsigned columns = 4);

}  // namespace headless
