#include "startup/gif_check.h"

#include <algorithm>
#include <cstring>

#include "startup/picture_size_check.h"

namespace {

constexpr unsigned lzw_max_bits = 12;
constexpr unsigned lzw_table_size = 1u << lzw_max_bits;

class byte_reader {
 public:
  byte_reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool at_end() const { return at_ == size_; }
  bool has(size_t count) const { return size_ - at_ >= count; }
  uint8_t byte() { return data_[at_++]; }
  unsigned word() {  // little-endian, as every GIF field
    const unsigned value = data_[at_] | unsigned(data_[at_ + 1]) << 8;
    at_ += 2;
    return value;
  }
  const uint8_t* take(size_t count) {
    const uint8_t* start = data_ + at_;
    at_ += count;
    return start;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// A colour table follows a descriptor whose flags have bit 7 set: 2^(n+1) entries of 3 bytes.
bool skip_colour_table(byte_reader& in, uint8_t flags) {
  if (!(flags & 0x80)) return true;
  const size_t bytes = 3u << ((flags & 7) + 1);
  if (!in.has(bytes)) return false;
  in.take(bytes);
  return true;
}

// Length-prefixed sub-blocks up to the empty one; `each` sees every sub-block's bytes.
template <typename Each>
bool read_sub_blocks(byte_reader& in, Each&& each) {
  while (in.has(1)) {
    const uint8_t length = in.byte();
    if (length == 0) return true;
    if (!in.has(length)) return false;
    each(in.take(length), length);
  }
  return false;
}

// Walks one image's LZW codes as a decoder keeps its table, without making pixels. Codes are read
// least significant bit first; the width starts one bit above the minimum code size and grows as
// the table fills, up to 12 bits, where the table stops growing until a clear code.
class lzw_walk {
 public:
  explicit lzw_walk(unsigned min_code_size) : clear_(1u << min_code_size), min_code_size_(min_code_size) { reset(); }

  void feed(const uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count && !fault_ && !ended_; ++i) {
      bits_ |= uint32_t(bytes[i]) << bit_count_;
      bit_count_ += 8;
      while (bit_count_ >= width_ && !fault_ && !ended_) {
        const unsigned code = bits_ & ((1u << width_) - 1);
        bits_ >>= width_;
        bit_count_ -= width_;
        take(code);
      }
    }
  }
  const char* fault() const { return fault_; }

 private:
  void reset() {
    width_ = min_code_size_ + 1;
    next_ = clear_ + 2;
    first_ = true;
  }
  void take(unsigned code) {
    if (code == clear_) return reset();
    if (first_) {
      if (code > clear_) fault_ = "an LZW code after a clear code is not a colour";
      first_ = false;
      return;
    }
    if (code == clear_ + 1) {
      ended_ = true;
      return;
    }
    if (code > next_) {
      fault_ = "an LZW code names a table entry not yet made";
      return;
    }
    if (next_ < lzw_table_size && ++next_ == 1u << width_ && width_ < lzw_max_bits) ++width_;
  }

  const unsigned clear_, min_code_size_;
  unsigned width_ = 0, next_ = 0;
  bool first_ = true, ended_ = false;
  uint32_t bits_ = 0;
  unsigned bit_count_ = 0;
  const char* fault_ = nullptr;
};

// The library decodes each image at its own size and, for an animation, lays it onto a picture of
// the screen's size: `pixels` adds up what the frames decoded so far hold.
const char* image_fault(byte_reader& in, int64_t screen_area, int64_t& pixels) {
  if (!in.has(9)) return "the GIF ends inside an image descriptor";
  in.take(4);  // left, top: the library clips a frame to the screen
  const unsigned width = in.word(), height = in.word();
  const uint8_t flags = in.byte();
  if (width == 0 || height == 0) return "a GIF image has no pixels";
  const int64_t area = int64_t(width) * height;
  pixels += std::max(area, screen_area);
  if (area > picture_max_pixels || screen_area > picture_max_pixels) return "a GIF image is larger than 4096x4096 pixels";
  if (pixels > animation_max_pixels) return "the GIF's images together are larger than 4 pictures of 4096x4096 pixels";
  if (!skip_colour_table(in, flags)) return "the GIF ends inside a local colour table";
  if (!in.has(1)) return "the GIF ends before an image's LZW code size";
  // GIF allows 2..8 (a two-colour image still uses 2); the library mishandles 0.
  const unsigned min_code_size = in.byte();
  if (min_code_size < 2 || min_code_size > 8) return "a GIF image's LZW minimum code size is not 2 to 8";
  lzw_walk codes(min_code_size);
  if (!read_sub_blocks(in, [&](const uint8_t* bytes, size_t count) { codes.feed(bytes, count); }))
    return "the GIF ends inside an image's data";
  return codes.fault();
}

}  // namespace

bool is_gif(const uint8_t* data, size_t size) {
  return size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0);
}

const char* gif_fault(const uint8_t* data, size_t size) {
  if (!is_gif(data, size)) return "not a GIF";
  byte_reader in(data, size);
  in.take(6);
  if (!in.has(7)) return "the GIF ends inside its screen descriptor";
  const unsigned screen_width = in.word(), screen_height = in.word();
  const int64_t screen_area = int64_t(screen_width) * screen_height;
  int64_t pixels = 0;
  const uint8_t flags = in.byte();
  in.take(2);  // background colour, aspect ratio
  if (!skip_colour_table(in, flags)) return "the GIF ends inside its global colour table";
  bool has_image = false;
  while (!in.at_end()) {
    switch (in.byte()) {
      case 0x3B:  // trailer
        return has_image ? nullptr : "the GIF holds no image";
      case 0x21:  // extension: label, then sub-blocks
        if (!in.has(1)) return "the GIF ends inside an extension";
        in.byte();
        if (!read_sub_blocks(in, [](const uint8_t*, size_t) {})) return "the GIF ends inside an extension";
        break;
      case 0x2C:
        if (const char* fault = image_fault(in, screen_area, pixels)) return fault;
        has_image = true;
        break;
      default:
        return "the GIF holds a block of unknown kind";
    }
  }
  return has_image ? nullptr : "the GIF holds no image";
}
