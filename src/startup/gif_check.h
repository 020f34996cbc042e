// A check of a GIF's structure and LZW data, run before the picture library decodes the file:
// Debian's SDL2_image 2.6.3 GIF reader writes through bad pointers on broken LZW data (a minimum
// code size of 0, codes that name table entries not yet made), so such a file must never reach it.
#pragma once
#include <cstddef>
#include <cstdint>

// True when the bytes begin with a GIF signature ("GIF87a" or "GIF89a"), as the library tests.
bool is_gif(const uint8_t* data, size_t size);

// Null when the GIF's blocks and every image's LZW codes are sound and its images are no larger
// than the picture size cap (picture_size_check.h), each and all together; otherwise why not (a short
// phrase for a log line). Data after the trailer is not read; a file that ends after a whole
// block, without the trailer, passes (the library reads it so).
const char* gif_fault(const uint8_t* data, size_t size);
