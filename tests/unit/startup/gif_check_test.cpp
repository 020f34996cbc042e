#include "startup/gif_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using bytes = std::vector<uint8_t>;

bytes operator+(bytes a, const bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

bytes without_last_byte(bytes a) {
  a.pop_back();
  return a;
}

// A header and screen descriptor of 4x4 pixels, with a global table of 4 colours or none.
bytes header(const char* version, bool colour_table) {
  bytes out(version, version + 6);
  out = out + bytes{4, 0, 4, 0, uint8_t(colour_table ? 0x81 : 0), 0, 0};
  if (colour_table) out.resize(out.size() + 12, 0x40);
  return out;
}

// An image of `size` square pixels whose codes (code size 2: clear 4, end 5) are `data`.
bytes image(uint8_t size, bytes data, uint8_t code_size = 2, bool local_table = false) {
  bytes out{0x2C, 0, 0, 0, 0, size, 0, size, 0, uint8_t(local_table ? 0x81 : 0)};
  if (local_table) out.resize(out.size() + 12, 0x80);
  out.push_back(code_size);
  out.push_back(uint8_t(data.size()));
  return out + data + bytes{0};
}

// 1x1: clear (4), colour 1, end (5), 3 bits each, least significant bit first.
const bytes one_pixel{0x4C, 0x01};
// 4x4 of colour 0: clear, 0, then the entries 6 to 9 (runs of 2 to 5), 0, end; 4 bits from 8 on.
const bytes sixteen_pixels = {0x84, 0x8F, 0x09, 0x05};
const bytes comment = {0x21, 0xFE, 3, 'h', 'i', '!', 0};
const bytes graphic_control = {0x21, 0xF9, 4, 0, 10, 0, 0, 0};
const bytes trailer = {0x3B};

struct gif_case {
  const char* name;
  bytes file;
  const char* fault;  // null: accepted
};

TEST(GifCheck, WalksBlocksAndCodes) {
  const gif_case cases[] = {
      {"1x1 GIF87a", header("GIF87a", true) + image(1, one_pixel) + trailer, nullptr},
      {"1x1 GIF89a without tables", header("GIF89a", false) + image(1, one_pixel) + trailer, nullptr},
      {"1x1 local table", header("GIF89a", false) + image(1, one_pixel, 2, true) + trailer, nullptr},
      {"4x4 with extensions", header("GIF89a", true) + comment + graphic_control + image(4, sixteen_pixels) + trailer,
       nullptr},
      {"animation", header("GIF89a", true) + graphic_control + image(1, one_pixel) + graphic_control +
                        image(4, sixteen_pixels) + trailer, nullptr},
      {"no trailer", header("GIF89a", true) + image(1, one_pixel), nullptr},
      {"not a GIF", bytes{'G', 'I', 'F', '9', '0', 'a'}, "not a GIF"},
      {"code size 0", header("GIF89a", true) + image(1, one_pixel, 0) + trailer,
       "a GIF image's LZW minimum code size is not 2 to 8"},
      {"code size 9", header("GIF89a", true) + image(1, one_pixel, 9) + trailer,
       "a GIF image's LZW minimum code size is not 2 to 8"},
      // clear, then 7 where the next free entry is 6.
      {"code past the table", header("GIF89a", true) + image(1, {0xCC, 0x01}) + trailer,
       "an LZW code names a table entry not yet made"},
      // clear, then end at once.
      {"first code not a colour", header("GIF89a", true) + image(1, {0x2C}) + trailer,
       "an LZW code after a clear code is not a colour"},
      {"unknown block", header("GIF89a", true) + image(1, one_pixel) + bytes{0x00} + trailer,
       "the GIF holds a block of unknown kind"},
      {"no image", header("GIF89a", true) + trailer, "the GIF holds no image"},
      {"empty image", header("GIF89a", true) + image(0, one_pixel) + trailer, "a GIF image has no pixels"},
      {"cut in the colour table", without_last_byte(header("GIF89a", true)),
       "the GIF ends inside its global colour table"},
      {"cut in the image data", header("GIF89a", true) + bytes{0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x0C},
       "the GIF ends inside an image's data"},
      {"cut in an extension", header("GIF89a", true) + bytes{0x21, 0xFE, 3, 'h'}, "the GIF ends inside an extension"},
  };
  for (const gif_case& c : cases) {
    const char* fault = gif_fault(c.file.data(), c.file.size());
    EXPECT_EQ(std::string(fault ? fault : "accepted"), std::string(c.fault ? c.fault : "accepted")) << c.name;
  }
}

}  // namespace
