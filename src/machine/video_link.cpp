// The game's way to the video output: display set-up, the overlay hand-over and the palette.
#include "machine/video_link.h"

#include "machine/machine_clock.h"
#include "video/game_link.h"
#include "video/layer_controls.h"
#include "video/overlay.h"
#include "video/palette.h"
#include "video/video_settings.h"
#include "video/yuv_buffers.h"

namespace {
// The game the video output reads; the game base class owns it.
video::game_link* linked_game = nullptr;
}  // namespace

namespace video_link {
// Keeps the address, not a copy, so the link must stay alive until it is detached, replaced or
// reset; a second attach simply replaces the first.
void attach_game(video::game_link& link) {
  linked_game = &link;
  video::set_game_link(&link);
}
void detach_game(const video::game_link& link) {
  // Compares addresses, so when game B has attached after game A, a late detach of A leaves B
  // linked.
  if (linked_game != &link) return;
  video::set_game_link(nullptr);
  linked_game = nullptr;
}
// Unlike detach_game, clears the link whichever game set it.
void reset() {
  video::set_game_link(nullptr);
  linked_game = nullptr;
}
void alloc_yuv() {
  video::lr_alloc_yuv();
  // Waits through the replaceable clock, so a clock set by machine_clock::use also decides how
  // this pause passes.
  machine_clock::delay(2);
}
void init_display() { video::init_display(); }
void set_window_title(const char* short_name) { video::set_window_title(short_name); }
void set_overlay_clip_origin(int x, int y) { video::set_overlay_clip_origin(x, y); }
void notify_stats(int w, int h, const char* tag) { video::notify_stats(w, h, tag); }
void vid_blit(SDL_Surface* surface) { video::vid_blit(surface); }
void cycle_score_screen() { video::cycle_score_screen(); }
void handle_keypad(int32_t key, int32_t last_key) { video::handle_keypad(key, last_key, false); }
uint16_t screen_width() { return video::get_screen_width(); }
uint16_t screen_height() { return video::get_screen_height(); }
void set_stretch(int value, uint8_t axis) { video::set_stretch(value, axis); }
bool palette_initialize(unsigned count) { return palette::initialize(count); }
void palette_set_color(unsigned index, uint32_t rgb) {
  // Unpacks from the low byte up: 0x112233 gives red 0x33, green 0x22 and blue 0x11. Bits 24 to 31
  // are ignored and alpha is always opaque.
  palette::set_color(index, SDL_Color{Uint8(rgb & 0xFF), Uint8((rgb >> 8) & 0xFF), Uint8((rgb >> 16) & 0xFF), 0xFF});
}
void palette_finalize() { palette::finalize(); }
void palette_shutdown() { palette::shutdown(); }
}  // namespace video_link
