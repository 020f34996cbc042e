// What the game base class asks of the video output: display set-up, the overlay hand-over and the
// palette of 8-bit overlays. One adapter, so the game reaches the video module one way.
#pragma once
#include <cstdint>

struct SDL_Surface;
namespace video {
class game_link;
}

namespace video_link {
// The video output reads the game's overlay settings and surfaces through the attached link, which
// the game owns.
void attach_game(video::game_link& link);
// Does nothing unless `link` is the attached one.
void detach_game(const video::game_link& link);
// Forgets any linked game (load-time value).
void reset();
// Allocates the disc-picture buffers, then gives the front end 2 ms.
void alloc_yuv();
void init_display();
void set_window_title(const char* short_name);
void set_overlay_clip_origin(int x, int y);
// Logs the overlay's size.
void notify_stats(int w, int h, const char* tag);
// Copies a repainted overlay surface into the output overlay.
void vid_blit(SDL_Surface* surface);
void cycle_score_screen();
// The keyboard adjustments of the display layers, while Alt is held.
void handle_keypad(int32_t key, int32_t last_key);
// The configured output size; 0 while video is not set up.
uint16_t screen_width();
uint16_t screen_height();
// axis 0 horizontal, 1 vertical.
void set_stretch(int value, uint8_t axis);
// Prepares `count` colours for the game's 8-bit overlays; false when refused.
bool palette_initialize(unsigned count);
// Colour packed red in the low byte, then green, then blue.
void palette_set_color(unsigned index, uint32_t rgb);
// Applies changed colours to every overlay surface of the game.
void palette_finalize();
void palette_shutdown();
}  // namespace video_link
