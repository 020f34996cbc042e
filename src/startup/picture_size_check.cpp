#include "startup/picture_size_check.h"

#include <cstring>

namespace {

constexpr const char* too_large = "the picture is larger than 4096x4096 pixels";

uint32_t be16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t le16(const uint8_t* p) { return p[0] | uint32_t(p[1]) << 8; }
uint32_t be32(const uint8_t* p) { return be16(p) << 16 | be16(p + 2); }
uint32_t le32(const uint8_t* p) { return le16(p) | le16(p + 2) << 16; }
uint32_t le24(const uint8_t* p) { return le16(p) | uint32_t(p[2]) << 16; }

// Each side first, so that the product of two 32-bit sides cannot run over.
bool fits(int64_t width, int64_t height) {
  return width <= picture_max_pixels && height <= picture_max_pixels && width * height <= picture_max_pixels;
}

size_t read_at(SDL_IOStream* stream, int64_t offset, uint8_t* out, size_t size) {
  if (SDL_RWseek(stream, offset, RW_SEEK_SET) != offset) return 0;
  return SDL_RWread(stream, out, 1, size);
}

// The frame size of a baseline or progressive JPEG: from the first start-of-frame marker.
const char* jpeg_fault(SDL_IOStream* stream) {
  int64_t at = 2;
  uint8_t marker[9];
  while (read_at(stream, at, marker, 4) == 4) {
    if (marker[0] != 0xFF) return nullptr;  // the decoder finds the damage itself
    const uint8_t kind = marker[1];
    if (kind == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (kind == 0x01 || (kind >= 0xD0 && kind <= 0xD8)) {
      at += 2;
      continue;
    }
    const bool frame = kind >= 0xC0 && kind <= 0xCF && kind != 0xC4 && kind != 0xC8 && kind != 0xCC;
    if (frame) {
      if (read_at(stream, at, marker, sizeof marker) != sizeof marker) return nullptr;
      return fits(be16(marker + 7), be16(marker + 5)) ? nullptr : too_large;
    }
    if (kind == 0xD9 || kind == 0xDA) return nullptr;  // no frame header before the data
    at += 2 + be16(marker + 2);
  }
  return nullptr;
}

// A PNM header's width and height: ASCII numbers after the magic, with "#" comments between.
const char* pnm_fault(const uint8_t* h, size_t got) {
  int64_t sides[2] = {0, 0};
  size_t at = 2;
  for (int64_t& side : sides) {
    while (at < got && (h[at] == ' ' || h[at] == '\t' || h[at] == '\r' || h[at] == '\n' || h[at] == '#')) {
      if (h[at] == '#')
        while (at < got && h[at] != '\n') ++at;
      else
        ++at;
    }
    if (at == got || h[at] < '0' || h[at] > '9') return nullptr;  // the decoder finds the damage itself
    while (at < got && h[at] >= '0' && h[at] <= '9' && side <= picture_max_pixels) side = side * 10 + (h[at++] - '0');
  }
  return fits(sides[0], sides[1]) ? nullptr : too_large;
}

// A PNG's chunks, from the signature to the end chunk, each whole within the file. The picture
// library's PNG reader ignores a short read and decodes on from stale bytes, so a file cut short
// can keep it reading the same broken chunk for ever.
const char* png_chunks_fault(SDL_IOStream* stream) {
  const int64_t size = SDL_RWsize(stream);
  if (size < 0) return nullptr;
  uint8_t head[8];
  for (int64_t at = 8;; at += 12 + int64_t(be32(head))) {
    if (read_at(stream, at, head, sizeof head) != sizeof head || at + 12 + int64_t(be32(head)) > size)
      return "the PNG file is cut short";
    if (std::memcmp(head + 4, "IEND", 4) == 0) return nullptr;
  }
}

const char* header_fault(SDL_IOStream* stream) {
  uint8_t h[256] = {};
  const size_t got = read_at(stream, 0, h, sizeof h);
  if (got >= 24 && std::memcmp(h, "\x89PNG\r\n\x1a\n", 8) == 0 && std::memcmp(h + 12, "IHDR", 4) == 0)
    return fits(be32(h + 16), be32(h + 20)) ? png_chunks_fault(stream) : too_large;
  if (got >= 26 && h[0] == 'B' && h[1] == 'M') {
    if (le32(h + 14) == 12) return fits(le16(h + 18), le16(h + 20)) ? nullptr : too_large;
    const int64_t width = int32_t(le32(h + 18)), height = int32_t(le32(h + 22));
    return fits(width < 0 ? -width : width, height < 0 ? -height : height) ? nullptr : too_large;
  }
  if (got >= 3 && h[0] == 0xFF && h[1] == 0xD8 && h[2] == 0xFF) return jpeg_fault(stream);
  if (got >= 12 && std::memcmp(h, "qoif", 4) == 0) return fits(be32(h + 4), be32(h + 8)) ? nullptr : too_large;
  if (got >= 30 && std::memcmp(h, "RIFF", 4) == 0 && std::memcmp(h + 8, "WEBP", 4) == 0) {
    if (std::memcmp(h + 12, "VP8X", 4) == 0) return fits(le24(h + 24) + 1, le24(h + 27) + 1) ? nullptr : too_large;
    if (std::memcmp(h + 12, "VP8 ", 4) == 0) return fits(le16(h + 26) & 0x3FFF, le16(h + 28) & 0x3FFF) ? nullptr : too_large;
    if (std::memcmp(h + 12, "VP8L", 4) == 0) {
      const uint32_t bits = le32(h + 21);
      return fits((bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1) ? nullptr : too_large;
    }
  }
  // Debian's SDL2_image 2.6.3 XCF reader writes through null pointers on broken files; GIMP's
  // working pictures are no format a game ships, so none is read.
  if (got >= 9 && std::memcmp(h, "gimp xcf ", 9) == 0) return "XCF pictures are not read";
  if (got >= 24 && std::memcmp(h, "FORM", 4) == 0 && std::memcmp(h + 12, "BMHD", 4) == 0)
    return fits(be16(h + 20), be16(h + 22)) ? nullptr : too_large;
  if (got >= 3 && h[0] == 'P' && h[1] >= '1' && h[1] <= '6') return pnm_fault(h, got);
  if (got >= 12 && h[0] == 0x0A && h[2] == 1) {  // PCX: run-length coded
    const int64_t width = int64_t(le16(h + 8)) - le16(h + 4) + 1, height = int64_t(le16(h + 10)) - le16(h + 6) + 1;
    return fits(width < 0 ? 0 : width, height < 0 ? 0 : height) ? nullptr : too_large;
  }
  return nullptr;
}

}  // namespace

const char* picture_size_fault(SDL_IOStream* stream) {
  const int64_t start = SDL_RWtell(stream);
  const char* fault = header_fault(stream);
  if (SDL_RWseek(stream, start, RW_SEEK_SET) != start) return "the file cannot be read again";
  return fault;
}

const char* decoded_size_fault(const SDL_Surface* picture) {
  return fits(picture->w, picture->h) ? nullptr : too_large;
}
