/*
 * Converts between packed 0x00RRGGBB pixels and the 8-bit RGB rows that libpng reads and writes.
 * Both directions go through a temporary byte buffer, and a failure returns false with the path
 * and the reason in `error`.
 */
#include "headless/png_file.h"

#include <png.h>

#include <cstring>

namespace headless {

bool write_png(const std::string& path, const xrgb_image& image, std::string& error) {
  // The loop below sizes everything by the pixel count while libpng trusts width and height, so
  // the two must agree.
  if (image.width == 0 || image.height == 0 || image.pixels.size() != size_t(image.width) * image.height) {
    error = "cannot write an empty or malformed picture to " + path;
    return false;
  }
  std::vector<uint8_t> rgb(image.pixels.size() * 3);
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    uint32_t p = image.pixels[i];
    // The top byte is dropped: 0x00FF8000 becomes FF, 80, 00.
    rgb[3 * i] = uint8_t(p >> 16);
    rgb[3 * i + 1] = uint8_t(p >> 8);
    rgb[3 * i + 2] = uint8_t(p);
  }
  png_image png;
  // libpng requires the structure zeroed and the version set before first use.
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = image.width;
  png.height = image.height;
  png.format = PNG_FORMAT_RGB;
  // The zero row stride means tightly packed rows.
  if (!png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr)) {
    error = "cannot write " + path + ": " + png.message;
    return false;
  }
  return true;
}

bool read_png(const std::string& path, xrgb_image& image, std::string& error) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    error = "cannot read " + path + ": " + png.message;
    return false;
  }
  png.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) {
    error = "cannot decode " + path + ": " + png.message;
    png_image_free(&png);
    return false;
  }
  // The image is touched only after decoding succeeded, so a failed read leaves the caller's
  // picture as it was.
  image.width = png.width;
  image.height = png.height;
  image.pixels.resize(size_t(png.width) * png.height);
  for (size_t i = 0; i < image.pixels.size(); ++i)
    image.pixels[i] = uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
  return true;
}

}  // namespace headless
