#include "script/sprite_blits.h"

#include <algorithm>

namespace {

// Rectangles within this reach pass to the blitter as they are.
constexpr int64_t plain_reach = int64_t(1) << 28;

bool within_reach(int64_t v) { return v > -plain_reach && v < plain_reach; }

// SDL2 has no blitter for 8-bit pictures that blend (SDL3 has): such a picture is drawn through a
// 32-bit copy, in which its colour key has become transparency.
class drawable {
 public:
  explicit drawable(SDL_Surface* picture) : picture_(picture) {
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetSurfaceBlendMode(picture, &mode);
    if (picture->format->BitsPerPixel != 8 || mode == SDL_BLENDMODE_NONE) return;
    copy_ = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ARGB8888, 0);
    if (copy_) SDL_SetSurfaceBlendMode(copy_, mode);
  }
  ~drawable() {
    if (copy_) SDL_DestroySurface(copy_);
  }
  drawable(const drawable&) = delete;
  drawable& operator=(const drawable&) = delete;
  SDL_Surface* get() const { return copy_ ? copy_ : picture_; }

 private:
  SDL_Surface* picture_;
  SDL_Surface* copy_ = nullptr;
};

}  // namespace

void blit_at(SDL_Surface* picture, const SDL_Rect* part, SDL_Surface* overlay, int64_t x, int64_t y) {
  if (!picture || !overlay) return;
  int64_t px = 0, py = 0, w = picture->w, h = picture->h;
  if (part) {
    // Cut to the picture, moving the destination with a cut left or top edge.
    px = part->x, py = part->y, w = part->w, h = part->h;
    if (px < 0) w += px, x -= px, px = 0;
    if (py < 0) h += py, y -= py, py = 0;
    w = std::min(w, picture->w - px);
    h = std::min(h, picture->h - py);
  }
  if (w <= 0 || h <= 0 || x >= overlay->w || y >= overlay->h || x + w <= 0 || y + h <= 0) return;
  SDL_Rect from{int(px), int(py), int(w), int(h)};
  SDL_Rect to{int(x), int(y), 0, 0};
  SDL_BlitSurface(drawable(picture).get(), &from, overlay, &to);
}

void blit_scaled(SDL_Surface* picture, const SDL_Rect* part, SDL_Surface* overlay, int64_t x, int64_t y, int64_t w,
                 int64_t h) {
  if (!picture || !overlay || w <= 0 || h <= 0) return;
  if (x >= overlay->w || y >= overlay->h || x + w <= 0 || y + h <= 0) return;
  SDL_Rect from = part ? *part : SDL_Rect{0, 0, picture->w, picture->h};
  if (from.w <= 0 || from.h <= 0) return;
  if (!(within_reach(x) && within_reach(y) && within_reach(w) && within_reach(h))) {
    // Only the overlay's share of a huge rectangle is drawn, from the source pixels that map there.
    const int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
    const int64_t x1 = std::min<int64_t>(x + w, overlay->w), y1 = std::min<int64_t>(y + h, overlay->h);
    const auto source_at = [](int64_t d, int64_t start, int64_t size, int src_size) {
      return int64_t(double(d - start) * src_size / double(size));
    };
    const int64_t sx0 = source_at(x0, x, w, from.w), sx1 = std::max(source_at(x1, x, w, from.w), sx0 + 1);
    const int64_t sy0 = source_at(y0, y, h, from.h), sy1 = std::max(source_at(y1, y, h, from.h), sy0 + 1);
    from = SDL_Rect{from.x + int(sx0), from.y + int(sy0), int(std::min<int64_t>(sx1, from.w) - sx0),
                    int(std::min<int64_t>(sy1, from.h) - sy0)};
    x = x0, y = y0, w = x1 - x0, h = y1 - y0;
  }
  const SDL_Rect to{int(x), int(y), int(w), int(h)};
  SDL_BlitSurfaceScaled(drawable(picture).get(), &from, overlay, &to, SDL_SCALEMODE_NEAREST);
}
