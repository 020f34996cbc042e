// A game as the video module sees it: overlay size, depth, options and surfaces.
#pragma once
#include <vector>

#include "platform/sdl3.h"
#include "video/game_link.h"

namespace video_test {

class fake_game : public video::game_link {
 public:
  int width = 320, height = 240, bpp = 32;
  unsigned options = 0;
  bool full_rect = false;
  bool scoreboard = false;
  int border = 0;
  std::vector<SDL_Surface*> surfaces;

  ~fake_game() override {
    for (SDL_Surface* s : surfaces) SDL_DestroySurface(s);
  }
  SDL_Surface* add_surface(Uint32 format) {
    surfaces.push_back(SDL_CreateSurface(width, height, format));
    return surfaces.back();
  }
  int overlay_width() const override { return width; }
  int overlay_height() const override { return height; }
  int overlay_bpp() const override { return bpp; }
  bool overlay_option(unsigned bit) const override { return bit <= 7 && (options >> bit & 1); }
  bool overlay_full_rect() const override { return full_rect; }
  bool software_scoreboard() const override { return scoreboard; }
  void raise_software_scoreboard() override { scoreboard = true; }
  int border_size() const override { return border; }
  SDL_Surface* video_overlay(int i) const override {
    return i >= 0 && i < int(surfaces.size()) ? surfaces[std::size_t(i)] : nullptr;
  }
};

}  // namespace video_test
