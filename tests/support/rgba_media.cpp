/*
 * Pipes raw RGBA frames into ffmpeg and has it write a PNG or an animated GIF. Raw video has no
 * header, so the arguments before the input state its pixel format, size and rate, and those after
 * it the output.
 */
#include "support/rgba_media.h"

#include "support/process.h"

namespace test_media {

bool encode_rgba_frames(const std::string& path, rgba_format format, int width, int height,
                        const std::vector<uint8_t>& rgba, int fps, const std::string& log_path, std::string& error) {
  std::vector<std::string> argv = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y",
                                   "-f", "rawvideo", "-pix_fmt", "rgba",
                                   "-s", std::to_string(width) + "x" + std::to_string(height),
                                   "-r", std::to_string(fps), "-i", "pipe:0"};
  if (format == rgba_format::gif)
    // Whole frames (no offsets or transparent differences), so that each frame is itself alone.
    argv.insert(argv.end(), {"-gifflags", "-offsetting-transdiff", "-loop", "0", "-f", "gif", path});
  else
    argv.insert(argv.end(), {"-frames:v", "1", "-pix_fmt", "rgba", "-f", "image2", "-c:v", "png", path});
  // The exit status decides, not the writer's result, as ffmpeg may stop reading once it has the
  // single PNG frame. A program that could not be started gives -1 and fails here too.
  if (run_process(argv, log_path, [&](int fd) { return write_all(fd, rgba.data(), rgba.size()); }) != 0) {
    error = "ffmpeg could not make " + path + " (see " + log_path + ")";
    return false;
  }
  return true;
}

}  // namespace test_media
