// The largest disc picture the front end is told it may receive: a file or stream that says more
// is refused rather than given buffers.
#pragma once
#include <cstdint>

constexpr uint32_t max_picture_width = 1920, max_picture_height = 1080;

inline bool larger_than_output(uint32_t width, uint32_t height) {
  return width > max_picture_width || height > max_picture_height;
}
