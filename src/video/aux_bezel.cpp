/*
 * Loads the keyboard picture once, works out its rectangle in screen coordinates and blits it onto
 * an overlay that may have another size. Placement is recomputed from the current settings on each
 * request, so drawing and the rectangle reported to callers agree. Two surfaces persist between
 * calls: the converted original and its last scaled copy.
 */
#include "video/aux_bezel.h"

#include <cstdint>

#include "ground/log.h"
#include "video/pictures.h"
#include "video/video_flags.h"
#include "video/video_settings.h"

namespace video {
namespace {

// The keyboard picture, as loaded.
SDL_Surface* keyboard = nullptr;
// The picture at the size it was last drawn, so that an unchanged overlay costs one blit.
SDL_Surface* scaled = nullptr;

SDL_Rect placed_in_pointer_space() {
  if (!keyboard) return {0, 0, 0, 0};
  return place_aux_bezel(get_screen_width(), get_screen_height(), get_aux_bezel_scale(), get_aux_bezel_position(),
                         keyboard->w, keyboard->h);
}

// The product is taken in 64 bits so that large coordinates cannot overflow before the division.
int map(int v, int to, int from) { return from > 0 ? int(int64_t(v) * to / from) : 0; }

// Needs a loaded keyboard. Size alone decides reuse, which holds because a loaded picture is not
// replaced until aux_bezel_reset drops both surfaces.
SDL_Surface* scaled_to(int w, int h) {
  if (scaled && scaled->w == w && scaled->h == h) return scaled;
  if (scaled) SDL_DestroySurface(scaled);
  scaled = SDL_CreateSurface(w, h, SDL_PIXELFORMAT_ABGR8888);
  if (scaled && !SDL_StretchSurface(keyboard, nullptr, scaled, nullptr, SDL_SCALEMODE_LINEAR)) {
    LOGE("Could not scale the keyboard picture: %s", SDL_GetError());
    SDL_DestroySurface(scaled);
    scaled = nullptr;
  }
  if (scaled) SDL_SetSurfaceBlendMode(scaled, SDL_BLENDMODE_BLEND);
  return scaled;
}

}  // namespace

// With w 720, h 480, scale 12 and a 640x160 picture, size is 1 and base 320, giving a 320x80
// rectangle at (200, 400) before the offset.
SDL_Rect place_aux_bezel(int w, int h, int scale, SDL_Point offset, int picture_w, int picture_h) {
  if (w <= 0 || h <= 0 || picture_w <= 0 || picture_h <= 0) return {0, 0, 0, 0};
  const float size = float(scale) / 25.0f + 0.52f;
  const float base = float(w) / 2.25f;
  const int kw = int(double(size) * double(base));
  const int kh = int(double(kw) * picture_h / picture_w);
  return {(w - kw) / 2 + offset.x, h - kh + offset.y, kw, kh};
}

void load_aux_bezel() {
  if (keyboard || !video_flag(VF_TQ_KEYBOARD)) return;
  SDL_Surface* loaded = load_one_png(aux_bezel_picture);
  if (!loaded) return;
  keyboard = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_DestroySurface(loaded);
  if (!keyboard) LOGE("Could not convert the keyboard picture: %s", SDL_GetError());
}

void draw_aux_bezel(SDL_Surface* overlay) {
  const SDL_Rect r = placed_in_pointer_space();
  if (!overlay || r.w <= 0 || r.h <= 0) return;
  const int W = get_screen_width(), H = get_screen_height();
  // Both edges are mapped, rather than the width and height, so the scaled copy exactly fills the
  // rounded rectangle.
  const int x0 = map(r.x, overlay->w, W), y0 = map(r.y, overlay->h, H);
  const int x1 = map(r.x + r.w, overlay->w, W), y1 = map(r.y + r.h, overlay->h, H);
  if (x1 <= x0 || y1 <= y0) return;
  SDL_Surface* s = scaled_to(x1 - x0, y1 - y0);
  if (!s) return;
  SDL_Rect at = {x0, y0, 0, 0};
  SDL_BlitSurface(s, nullptr, overlay, &at);
}

bool has_aux_bezel() { return keyboard != nullptr; }

SDL_Rect get_aux_bezel_rect() { return placed_in_pointer_space(); }

void aux_bezel_reset() {
  if (scaled) SDL_DestroySurface(scaled);
  if (keyboard) SDL_DestroySurface(keyboard);
  scaled = keyboard = nullptr;
}

}  // namespace video
