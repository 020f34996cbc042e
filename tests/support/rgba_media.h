// Pictures made with Debian's ffmpeg (run without a shell) from RGBA frames made here: a PNG of one
// frame, or an animated GIF of several at a frame rate whose delays the GIF keeps.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace test_media {

// `rgba` holds `frames` pictures of width x height pixels, 4 bytes each (r, g, b, a), one after the
// other. The file's extension chooses the format: ".png" (one frame) or ".gif" (looping; pixels
// whose alpha is below 128 become the GIF's transparent colour). ffmpeg's output goes to
// `log_path`. False, with the reason in `error`, when it fails.
bool encode_rgba_frames(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, int fps,
                        const std::string& log_path, std::string& error);

}  // namespace test_media
