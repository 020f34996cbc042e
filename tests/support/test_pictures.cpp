#include "support/test_pictures.h"

#include "support/process.h"

namespace test_media {

bool make_colour_gif(const std::string& path, int width, int height, const std::vector<SDL_Color>& colours, int fps,
                     const std::string& log_path, std::string& error) {
  std::vector<uint8_t> rgb;
  for (const SDL_Color& c : colours)
    for (int i = 0; i < width * height; ++i) rgb.insert(rgb.end(), {c.r, c.g, c.b});
  // Whole frames (no offsets or transparent differences), so that each frame is its colour alone.
  const std::vector<std::string> argv = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y",
                                         "-f", "rawvideo", "-pix_fmt", "rgb24",
                                         "-s", std::to_string(width) + "x" + std::to_string(height),
                                         "-r", std::to_string(fps), "-i", "pipe:0",
                                         "-gifflags", "-offsetting-transdiff", "-loop", "0", "-f", "gif", path};
  if (run_process(argv, log_path, [&](int fd) { return write_all(fd, rgb.data(), rgb.size()); }) != 0) {
    error = "ffmpeg could not make " + path + " (see " + log_path + ")";
    return false;
  }
  return true;
}

}  // namespace test_media
