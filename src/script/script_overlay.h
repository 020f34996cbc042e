// The script's own overlay surface: everything a script draws (shapes, text, sprites) lands on it,
// and once per frame the hand-over puts it into the game's overlay as the overlay mode says, with
// the banner line over it. Its size and the factors derived from it are the engine's geometry
// (overlay_geometry.h).
#pragma once
#include "platform/sdl3.h"

class script_engine;

struct script_overlay {
  script_overlay() = default;
  ~script_overlay();
  script_overlay(const script_overlay&) = delete;
  script_overlay& operator=(const script_overlay&) = delete;

  // ABGR8888 (bytes R, G, B, A); null until the first qvx_set_surface.
  SDL_Surface* surface = nullptr;
  // Until an 8-bit game overlay has been seen, the packed conversion checks its destination.
  bool eight_bit_checked = false;
};

// The drawing colours: shapes take the foreground's r, g, b; text all four bytes; overlayClear and
// the background of shaded text the background.
struct draw_colours {
  SDL_Color foreground{255, 255, 255, 0};
  SDL_Color background{0, 0, 0, 0};
};

// Sizes the overlay (qvx_size_overlay: the geometry and the picture copy) and (re)creates its
// surface at a new size; the drawing is kept when the size is the same.
void qvx_set_surface(script_engine& engine, int width, int height);
// One frame's hand-over into the game's active overlay: the subtitle step, the script overlay put
// in for the engine's overlay mode (which writes the whole game overlay, so that nothing of the last
// frame's banner stays), then the banner line drawn over it. False when there was nothing to hand
// over or the hand-over failed (the game overlay then holds what it held, under the banner).
bool qvx_blit_overlay(script_engine& engine, SDL_Surface* game_overlay);
// 32-bit into 8-bit: pixels of alpha 128 or more become RRRGGBBB colours (0 turned into 1), the
// others 0 (transparent). False for surfaces of different sizes or a destination not 8 bits deep.
bool qvx_srf32_to_srf8(script_engine& engine, SDL_Surface* src, SDL_Surface* dst);
// A copy of the surface (or of its rectangle) in its format, blitted under its own blend mode (so
// the pixels its colour key hides stay 0), with blending off and no colour key; null (reported)
// when it cannot be made.
SDL_Surface* qvx_copy_surface(script_engine& engine, SDL_Surface* src, const SDL_Rect* rect = nullptr);
