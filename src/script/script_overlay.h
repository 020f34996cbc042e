// The script's own overlay surface: everything a script draws (shapes, text, sprites) lands on it,
// and once per frame the hand-over puts it into the game's overlay as the overlay mode says. Also
// the copy of the disc picture the pixel queries read, sized here whenever the overlay is.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/sdl3.h"

class script_engine;

// The disc picture's planes as the engine keeps them for the pixel queries: luma 0 and chroma 128
// when made, at the disc picture's size (chroma at half of it).
struct picture_copy {
  std::vector<uint8_t> y, u, v;
  int width = 0, height = 0, chroma_width = 0, chroma_height = 0;
};

struct script_overlay {
  script_overlay() = default;
  ~script_overlay();
  script_overlay(const script_overlay&) = delete;
  script_overlay& operator=(const script_overlay&) = delete;

  // ABGR8888 (bytes R, G, B, A); null until the first qvx_set_surface.
  SDL_Surface* surface = nullptr;
  int width = 0, height = 0;
  // Overlay size over screen size; added (not multiplied) to the positions of text and sprites.
  double draw_offset_x = 0.0, draw_offset_y = 0.0;
  // Disc picture size over overlay size: overlay positions into picture positions.
  double picture_ratio_x = 0.0, picture_ratio_y = 0.0;
  // Until an 8-bit game overlay has been seen, the packed conversion checks its destination.
  bool eight_bit_checked = false;
  picture_copy picture;
};

// The drawing colours: shapes take the foreground's r, g, b; text all four bytes; overlayClear and
// the background of shaded text the background.
struct draw_colours {
  SDL_Color foreground{255, 255, 255, 0};
  SDL_Color background{0, 0, 0, 0};
};

// (Re)creates the overlay at a new size (its drawing kept when the size is the same) and sizes the
// picture copy to the disc picture.
void qvx_set_surface(script_engine& engine, int width, int height);
// The hand-over into the game's active overlay for the engine's overlay mode.
bool qvx_blit_overlay(script_engine& engine, SDL_Surface* game_overlay);
// 32-bit into 8-bit: pixels of alpha 128 or more become RRRGGBBB colours (0 turned into 1), the
// others 0 (transparent). False for surfaces of different sizes or a destination not 8 bits deep.
bool qvx_srf32_to_srf8(script_engine& engine, SDL_Surface* src, SDL_Surface* dst);
// A copy of the surface (or of its rectangle) in its format, blitted under its own blend mode (so
// the pixels its colour key hides stay 0), with blending off and no colour key; null (reported)
// when it cannot be made.
SDL_Surface* qvx_copy_surface(script_engine& engine, SDL_Surface* src, const SDL_Rect* rect = nullptr);
