// Stand-in until the video module lands: video is never set up.
#include "video/screen_size.h"

namespace video {
uint16_t get_screen_width() { return 0; }
uint16_t get_screen_height() { return 0; }
}  // namespace video
