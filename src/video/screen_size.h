// The configured output size ("-x", "-y"); 0 while video is not set up.
#pragma once
#include <cstdint>

namespace video {
uint16_t get_screen_width();
uint16_t get_screen_height();
}  // namespace video
