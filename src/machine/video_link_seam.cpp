// Stand-in until the video output lands: the display and the palette accept everything and show
// nothing.
#include "machine/video_link.h"

namespace video_link {
void alloc_yuv() {}
void init_display() {}
void set_window_title(const char*) {}
void set_overlay_clip_origin(int, int) {}
void notify_stats(int, int, const char*) {}
void vid_blit(SDL_Surface*) {}
void cycle_score_screen() {}
void handle_keypad(int32_t, int32_t) {}
uint16_t screen_width() { return 0; }
uint16_t screen_height() { return 0; }
void set_stretch(int, uint8_t) {}
bool palette_initialize(unsigned) { return true; }
void palette_set_color(unsigned, uint32_t) {}
void palette_finalize() {}
void palette_shutdown() {}
}  // namespace video_link
