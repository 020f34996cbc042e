/*
 * Lays out one solid, opaque RGBA frame per colour, back to back in a single buffer, and passes
 * that to encode_rgba_frames to be written as a GIF.
 */
#include "support/test_pictures.h"

#include "support/rgba_media.h"

namespace test_media {

bool make_colour_gif(const std::string& path, int width, int height, const std::vector<SDL_Color>& colours, int fps,
                     const std::string& log_path, std::string& error) {
  std::vector<uint8_t> rgba;
  for (const SDL_Color& c : colours)
    for (int i = 0; i < width * height; ++i) rgba.insert(rgba.end(), {c.r, c.g, c.b, 255});
  return encode_rgba_frames(path, rgba_format::gif, width, height, rgba, fps, log_path, error);
}

}  // namespace test_media
