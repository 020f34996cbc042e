// Pictures for the script engine's tests: an animated GIF of solid colours made with Debian's
// ffmpeg (run without a shell), one frame per colour at a frame rate whose delays the GIF keeps.
#pragma once
#include <string>
#include <vector>

#include "platform/sdl3.h"

namespace test_media {

// Writes `path`: width x height frames, one per colour (r, g, b), `fps` frames a second, looping.
// ffmpeg's output goes to `log_path`. False, with the reason in `error`, when it fails.
bool make_colour_gif(const std::string& path, int width, int height, const std::vector<SDL_Color>& colours, int fps,
                     const std::string& log_path, std::string& error);

}  // namespace test_media
