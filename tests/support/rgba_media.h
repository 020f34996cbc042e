// Pictures made with Debian's ffmpeg (run without a shell) from RGBA frames made here: a PNG of one
// frame, or an animated GIF of several at a frame rate whose delays the GIF keeps. The format is
// given, not read from the file's name (media caches build under other names).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace test_media {

enum class rgba_format {
  png,  // the first frame
  gif,  // every frame, looping; pixels whose alpha is below 128 become the transparent colour
};

// `rgba` holds pictures of width x height pixels, 4 bytes each (r, g, b, a), one after the other.
// ffmpeg's output goes to `log_path`. False, with the reason in `error`, when it fails.
bool encode_rgba_frames(const std::string& path, rgba_format format, int width, int height,
                        const std::vector<uint8_t>& rgba, int fps, const std::string& log_path, std::string& error);

}  // namespace test_media
