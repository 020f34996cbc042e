// PNG files of XRGB8888 pictures (libpng's simplified interface).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace headless {

// A picture with tightly packed XRGB8888 pixels (0x00RRGGBB).
struct xrgb_image {
  unsigned width = 0;
  unsigned height = 0;
  std::vector<uint32_t> pixels;
};

bool write_png(const std::string& path, const xrgb_image& image, std::string& error);
bool read_png(const std::string& path, xrgb_image& image, std::string& error);

}  // namespace headless
