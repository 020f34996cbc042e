// A game as the video module sees it: overlay size, depth, options and surfaces.
#pragma once
#include <vector>

#include "platform/sdl3.h"
#include "video/game_link.h"

namespace video_test {

// Answers the video module's questions from plain public fields, so a test can change a field and
// the next query returns the new value. Calls in the other direction leave a trace in
// changed_marks, clip_x_calls or scoreboard.
class fake_game : public video::game_link {
 public:
  int width = 320, height = 240, bpp = 32;
  unsigned options = 0;
  bool full_rect = false;
  bool scoreboard = false;
  int border = 0;
  std::vector<SDL_Surface*> surfaces;
  int active = 0;
  int changed_marks = 0;
  std::vector<int> clip_x_calls;
  int stretch = 24;
  Uint8 type = 0;
  bool fast = false;

  // The game owns the surfaces made by add_surface(), so a test must not destroy them itself.
  ~fake_game() override {
    for (SDL_Surface* s : surfaces) SDL_DestroySurface(s);
  }
  // The surface takes the width and height of this moment; set them first.
  SDL_Surface* add_surface(Uint32 format) {
    surfaces.push_back(SDL_CreateSurface(width, height, format));
    return surfaces.back();
  }
  int overlay_width() const override { return width; }
  int overlay_height() const override { return height; }
  int overlay_bpp() const override { return bpp; }
  // With options at 5, bits 0 and 2 are set; the range check comes first and keeps the shift
  // small.
  bool overlay_option(unsigned bit) const override { return bit <= 7 && (options >> bit & 1); }
  bool overlay_full_rect() const override { return full_rect; }
  bool software_scoreboard() const override { return scoreboard; }
  void raise_software_scoreboard() override { scoreboard = true; }
  int border_size() const override { return border; }
  // With no surface added, even the default active index 0 gives null.
  SDL_Surface* video_overlay(int i) const override {
    return i >= 0 && i < int(surfaces.size()) ? surfaces[std::size_t(i)] : nullptr;
  }
  SDL_Surface* active_video_overlay() const override { return video_overlay(active); }
  void mark_overlay_changed() override { ++changed_marks; }
  void set_overlay_clip_x(int x) override { clip_x_calls.push_back(x); }
  int vertical_stretch() const override { return stretch; }
  Uint8 game_type() const override { return type; }
  bool fastboot() const override { return fast; }
};

}  // namespace video_test
