// The size a picture file declares, checked before the picture library decodes it: a small file
// may declare a picture of billions of pixels (an "image bomb"), which the library would try to
// allocate and fill. Pictures larger than the cap are refused, and so are GIMP's XCF pictures,
// whose reader in the picture library is not safe on broken files, and PNG files cut short, which
// its PNG reader can read on for ever.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/sdl3.h"

// The most pixels one decoded picture may have (64 MiB at 32 bits), and all frames of an animation
// together.
inline constexpr int64_t picture_max_pixels = int64_t(4096) * 4096;
inline constexpr int64_t animation_max_pixels = 4 * picture_max_pixels;

// Null when the stream's picture may be decoded, otherwise why not (a short phrase for a log line).
// PNG, BMP, JPEG, QOI, WebP, PCX, ILBM and PNM headers are read (GIFs are measured by
// gif_check.h); a picture of another kind (TIFF, SVG, XPM, AVIF, JPEG XL) is measured once decoded. The stream is back at its start afterwards.
const char* picture_size_fault(SDL_IOStream* stream);
// The same for a decoded picture.
const char* decoded_size_fault(const SDL_Surface* picture);
