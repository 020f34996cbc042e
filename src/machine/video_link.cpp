// The game's way to the video output: display set-up, the overlay hand-over and the palette.
#include "machine/video_link.h"

#include <memory>

#include "machine/game.h"
#include "machine/machine_clock.h"
#include "video/game_link.h"
#include "video/layer_controls.h"
#include "video/overlay.h"
#include "video/palette.h"
#include "video/video_settings.h"
#include "video/yuv_buffers.h"

namespace {

// What the video output reads of the running game, answered from the game object itself.
class game_video_link final : public video::game_link {
 public:
  explicit game_video_link(game& g) : g_(g) {}
  int overlay_width() const override { return int(g_.get_video_overlay_width()); }
  int overlay_height() const override { return int(g_.get_video_overlay_height()); }
  int overlay_bpp() const override { return g_.get_overlay_bpp(); }
  bool overlay_option(unsigned bit) const override { return bit < 8 && g_.get_overlay_option(Uint8(bit)); }
  bool overlay_full_rect() const override { return g_.get_overlay_full_rect(); }
  bool software_scoreboard() const override { return g_.get_software_scoreboard(); }
  void raise_software_scoreboard() override { g_.set_software_scoreboard(true); }
  int border_size() const override { return g_.get_border_size(); }
  SDL_Surface* video_overlay(int i) const override { return g_.get_video_overlay(i); }
  SDL_Surface* active_video_overlay() const override { return g_.get_active_video_overlay(); }
  void mark_overlay_changed() override { g_.set_video_overlay_needs_update(true); }
  void set_overlay_clip_x(int x) override { g_.set_overlay_clip_x(x); }
  int vertical_stretch() const override { return g_.get_vertical_stretch(); }
  Uint8 game_type() const override { return g_.get_game_type(); }
  bool fastboot() const override { return g_.get_fastboot(); }
  bool links(const game& g) const { return &g == &g_; }

 private:
  game& g_;
};

std::unique_ptr<game_video_link> linked_game;

}  // namespace

namespace video_link {
void attach_game(game& g) {
  linked_game = std::make_unique<game_video_link>(g);
  video::set_game_link(linked_game.get());
}
void detach_game(const game& g) {
  if (!linked_game || !linked_game->links(g)) return;
  video::set_game_link(nullptr);
  linked_game.reset();
}
void reset() {
  video::set_game_link(nullptr);
  linked_game.reset();
}
void alloc_yuv() {
  video::lr_alloc_yuv();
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
  palette::set_color(index, SDL_Color{Uint8(rgb & 0xFF), Uint8((rgb >> 8) & 0xFF), Uint8((rgb >> 16) & 0xFF), 0xFF});
}
void palette_finalize() { palette::finalize(); }
void palette_shutdown() { palette::shutdown(); }
}  // namespace video_link
