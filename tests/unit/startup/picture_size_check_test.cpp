// The picture size cap: headers that declare more than 4096 x 4096 pixels are refused before the
// picture library decodes them, kind by kind, and GIFs by their images one by one and together.
#include "startup/picture_size_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "startup/gif_check.h"

namespace {

using bytes = std::vector<uint8_t>;

bytes be32(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }
bytes le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
bytes le16(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8)}; }
bytes be16(uint32_t v) { return {uint8_t(v >> 8), uint8_t(v)}; }
bytes operator+(bytes a, const bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
bytes text(const char* t) { return bytes(t, t + std::char_traits<char>::length(t)); }

// A PNG's signature and header chunk; png() adds the end chunk.
bytes png_head(uint32_t w, uint32_t h) {
  return bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13} + text("IHDR") + be32(w) + be32(h) +
         bytes{8, 6, 0, 0, 0, 0, 0, 0, 0};
}
bytes png_chunk(const char* type, const bytes& data) { return be32(uint32_t(data.size())) + text(type) + data + bytes(4, 0); }
bytes png(uint32_t w, uint32_t h) { return png_head(w, h) + png_chunk("IEND", {}); }
bytes bmp(int32_t w, int32_t h) { return text("BM") + bytes(12, 0) + le32(40) + le32(uint32_t(w)) + le32(uint32_t(h)) + bytes(8, 0); }
bytes bmp_core(uint32_t w, uint32_t h) { return text("BM") + bytes(12, 0) + le32(12) + le16(w) + le16(h) + bytes(8, 0); }
// A JPEG whose frame header follows an application segment of 20 bytes.
bytes jpeg(uint32_t w, uint32_t h, uint8_t frame = 0xC2) {
  return bytes{0xFF, 0xD8, 0xFF, 0xE0} + be16(20) + bytes(18, 0) + bytes{0xFF, frame} + be16(17) + bytes{8} + be16(h) +
         be16(w) + bytes(12, 0);
}
bytes qoi(uint32_t w, uint32_t h) { return text("qoif") + be32(w) + be32(h) + bytes{4, 0} + bytes(8, 0); }
bytes webp_vp8x(uint32_t w, uint32_t h) {
  return text("RIFF") + le32(30) + text("WEBPVP8X") + le32(10) + bytes(4, 0) + bytes{uint8_t(w - 1), uint8_t((w - 1) >> 8), uint8_t((w - 1) >> 16)} +
         bytes{uint8_t(h - 1), uint8_t((h - 1) >> 8), uint8_t((h - 1) >> 16)};
}
bytes pcx(uint32_t w, uint32_t h) { return bytes{0x0A, 5, 1, 8} + le16(0) + le16(0) + le16(w - 1) + le16(h - 1) + bytes(20, 0); }

const char* fault_of(const bytes& data) {
  SDL_IOStream* stream = SDL_IOFromConstMem(data.data(), data.size());
  const char* fault = picture_size_fault(stream);
  EXPECT_EQ(SDL_RWtell(stream), 0) << "the stream is back at its start";
  SDL_RWclose(stream);
  return fault;
}

TEST(PictureSizeCheck, HeadersOfEachKind) {
  struct size_case {
    const char* kind;
    bytes small, large;
  };
  const size_case cases[] = {
      {"png", png(4096, 4096), png(100000, 100000)},
      {"png tall", png(1, 16777216), png(2, 16777216)},
      {"bmp", bmp(4096, -4096), bmp(-5000, 4096)},
      {"bmp core", bmp_core(4096, 4096), bmp_core(65535, 65535)},
      {"jpeg", jpeg(4096, 4096), jpeg(65535, 65535)},
      {"jpeg baseline", jpeg(640, 480, 0xC0), jpeg(8192, 8192, 0xC0)},
      {"qoi", qoi(2048, 8192), qoi(16384, 16384)},
      {"qoi, sides whose product runs over 64 bits", qoi(1, 1), qoi(0xFFFFFFFF, 0xFFFFFFFF)},
      {"webp", webp_vp8x(4096, 4096), webp_vp8x(16384, 16384)},
      {"pcx", pcx(4096, 4096), pcx(65535, 2000)},
      {"ilbm", text("FORM") + be32(40) + text("ILBMBMHD") + be32(20) + be16(4096) + be16(4096) + bytes(16, 0),
       text("FORM") + be32(40) + text("ILBMBMHD") + be32(20) + be16(65535) + be16(65535) + bytes(16, 0)},
      {"pnm", text("P6\n# made here\n4096 4096\n255\n"), text("P6 99999999999999999999 3\n255\n")},
  };
  for (const size_case& c : cases) {
    EXPECT_EQ(fault_of(c.small), nullptr) << c.kind;
    EXPECT_STREQ(fault_of(c.large), "the picture is larger than 4096x4096 pixels") << c.kind;
  }
  const bytes xcf = text("gimp xcf file") + bytes{0} + be32(16) + be32(16) + bytes(8, 0);
  EXPECT_STREQ(fault_of(xcf), "XCF pictures are not read");
  // Kinds whose header is not read, and short or broken headers, are left to the library.
  EXPECT_EQ(fault_of(text("<svg width='100000'/>")), nullptr);
  EXPECT_EQ(fault_of(bytes{0x89, 'P'}), nullptr);
  EXPECT_EQ(fault_of(bytes{0xFF, 0xD8, 0xFF, 0xE0, 0xFF, 0xFF}), nullptr);
}

// The picture library's PNG reader goes on reading past the end of a file cut short, from stale
// bytes, and can take the same broken chunk for ever: such a file never reaches it.
TEST(PictureSizeCheck, PngFilesCutShortAreRefused) {
  const bytes data = png_chunk("IDAT", bytes(40, 0x55)), text_chunk = png_chunk("tEXt", text("made here"));
  const struct {
    const char* what;
    bytes file;
    bool refused;
  } cases[] = {
      {"whole, with text after the header", png_head(4, 4) + text_chunk + data + png_chunk("IEND", {}), false},
      {"bytes after the end chunk are not read", png(4, 4) + bytes(3, 0xEE), false},
      {"no end chunk", png_head(4, 4) + data, true},
      {"cut inside the picture data", png_head(4, 4) + bytes(data.begin(), data.end() - 10), true},
      {"cut inside a chunk's length and type", png_head(4, 4) + bytes{0, 0, 0}, true},
      {"a chunk longer than the file", png_head(4, 4) + be32(0x7FFFFFF0) + text("tRNS") + bytes(8, 0), true},
      {"an end chunk without its check value", png_head(4, 4) + be32(0) + text("IEND"), true},
  };
  for (const auto& c : cases) {
    const char* fault = fault_of(c.file);
    if (c.refused)
      EXPECT_STREQ(fault, "the PNG file is cut short") << c.what;
    else
      EXPECT_EQ(fault, nullptr) << c.what;
  }
}

TEST(PictureSizeCheck, GifImagesOneByOneAndTogether) {
  // A screen of w x h with `frames` images of its size, each one pixel of LZW data.
  const auto gif = [](uint32_t w, uint32_t h, int frames) {
    bytes out = text("GIF89a") + le16(w) + le16(h) + bytes{0, 0, 0};
    for (int i = 0; i < frames; ++i) out = out + bytes{0x2C, 0, 0, 0, 0} + le16(w) + le16(h) + bytes{0, 2, 2, 0x4C, 0x01, 0};
    return out + bytes{0x3B};
  };
  const bytes fine = gif(4096, 4096, 4), big = gif(5000, 4000, 1), many = gif(4096, 4096, 5);
  EXPECT_EQ(gif_fault(fine.data(), fine.size()), nullptr);
  EXPECT_STREQ(gif_fault(big.data(), big.size()), "a GIF image is larger than 4096x4096 pixels");
  EXPECT_STREQ(gif_fault(many.data(), many.size()),
               "the GIF's images together are larger than 4 pictures of 4096x4096 pixels");
}

TEST(PictureSizeCheck, DecodedPictures) {
  SDL_Surface* tall = SDL_CreateSurface(1, 4096 * 4096 + 1, SDL_PIXELFORMAT_INDEX8);
  ASSERT_NE(tall, nullptr);
  EXPECT_STREQ(decoded_size_fault(tall), "the picture is larger than 4096x4096 pixels");
  SDL_DestroySurface(tall);
  SDL_Surface* square = SDL_CreateSurface(64, 64, SDL_PIXELFORMAT_INDEX8);
  EXPECT_EQ(decoded_size_fault(square), nullptr);
  SDL_DestroySurface(square);
}

}  // namespace
