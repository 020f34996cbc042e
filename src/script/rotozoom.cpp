#include "script/rotozoom.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <new>

#include "script/saturating_int.h"
#include "script/surface_lock.h"

namespace {

constexpr double value_limit = 0.001;
constexpr int guard_rows = 2;
constexpr double degrees_to_radians = 0.017453292519943295;

// The sampling positions are 32-bit two's-complement values whose sums may run over for extreme
// factors; they wrap as the processor's do, without undefined behaviour.
int32_t add32(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
int32_t sub32(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
int32_t mul32(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }

struct pixel_rows {
  explicit pixel_rows(SDL_Surface* s) : base(static_cast<uint8_t*>(s->pixels)), pitch(s->pitch), w(s->w), h(s->h) {}
  uint8_t* at(int64_t x, int64_t y, int bytes) const { return base + y * pitch + x * bytes; }
  uint8_t* base;
  int64_t pitch;
  int w, h;
};

// One destination pixel from its four neighbours, each byte alike: along x first, then along y.
void interpolate(const uint8_t* c00, const uint8_t* c01, const uint8_t* c10, const uint8_t* c11, int ex, int ey,
                 uint8_t* out) {
  for (int i = 0; i < 4; ++i) {
    const int t1 = ((((c01[i] - c00[i]) * ex) >> 16) + c00[i]) & 0xFF;
    const int t2 = ((((c11[i] - c10[i]) * ex) >> 16) + c10[i]) & 0xFF;
    out[i] = uint8_t((((t2 - t1) * ey) >> 16) + t1);
  }
}

// The turning samplers: destination pixel (x, y) reads the source at the 16.16 position that the
// inverse turn gives, stepping by (icos, isin) along a row.
struct turn {
  int32_t ax, ay, xd, yd;
  int cx, cy, isin, icos;
  turn(const pixel_rows& src, const pixel_rows& dst, int cx_, int cy_, int isin_, int icos_)
      : ax(sub32(mul32(cx_, 65536), mul32(icos_, cx_))),
        ay(sub32(mul32(cy_, 65536), mul32(isin_, cx_))),
        xd(mul32(src.w - dst.w, 32768)),
        yd(mul32(src.h - dst.h, 32768)),
        cx(cx_),
        cy(cy_),
        isin(isin_),
        icos(icos_) {}
  int32_t row_x(int y) const { return add32(add32(ax, mul32(isin, cy - y)), xd); }
  int32_t row_y(int y) const { return add32(sub32(ay, mul32(icos, cy - y)), yd); }
};

void transformSurfaceRGBA(SDL_Surface* source, SDL_Surface* destination, int cx, int cy, int isin, int icos,
                          bool flipx, bool flipy, bool smooth) {
  const pixel_rows src(source), dst(destination);
  const turn t(src, dst, cx, cy, isin, icos);
  const int sw = src.w - 1, sh = src.h - 1;
  for (int y = 0; y < dst.h; ++y) {
    int32_t sdx = t.row_x(y), sdy = t.row_y(y);
    for (int x = 0; x < dst.w; ++x) {
      int px = sdx >> 16, py = sdy >> 16;
      if (flipx) px = sw - px;
      if (flipy) py = sh - py;
      uint8_t* out = dst.at(x, y, 4);
      if (smooth) {
        // The source's last column and row are never a top-left sample.
        if (px >= 0 && py >= 0 && px < sw && py < sh) {
          const uint8_t *c00 = src.at(px, py, 4), *c01 = src.at(px + 1, py, 4);
          const uint8_t *c10 = src.at(px, py + 1, 4), *c11 = src.at(px + 1, py + 1, 4);
          if (flipx) {
            std::swap(c00, c01);
            std::swap(c10, c11);
          }
          if (flipy) {
            std::swap(c00, c10);
            std::swap(c01, c11);
          }
          interpolate(c00, c01, c10, c11, sdx & 0xFFFF, sdy & 0xFFFF, out);
        }
      } else if (px >= 0 && py >= 0 && px < src.w && py < src.h) {
        std::copy_n(src.at(px, py, 4), 4, out);
      }
      sdx = add32(sdx, icos);
      sdy = add32(sdy, isin);
    }
  }
}

// 8-bit: nearest only; the pixels no source pixel reaches hold the source's colour key index.
void transformSurfaceY(SDL_Surface* source, SDL_Surface* destination, int cx, int cy, int isin, int icos, bool flipx,
                       bool flipy) {
  const pixel_rows src(source), dst(destination);
  std::fill_n(dst.base, size_t(dst.pitch) * size_t(dst.h), uint8_t(surfaceColorKey(source) & 0xFF));
  const turn t(src, dst, cx, cy, isin, icos);
  for (int y = 0; y < dst.h; ++y) {
    int32_t sdx = t.row_x(y), sdy = t.row_y(y);
    for (int x = 0; x < dst.w; ++x) {
      int px = sdx >> 16, py = sdy >> 16;
      if (flipx) px = src.w - 1 - px;
      if (flipy) py = src.h - 1 - py;
      if (px >= 0 && py >= 0 && px < src.w && py < src.h) *dst.at(x, y, 1) = *src.at(px, py, 1);
      sdx = add32(sdx, icos);
      sdy = add32(sdy, isin);
    }
  }
}

template <typename T>
std::unique_ptr<T[]> table(int entries) {
  return std::unique_ptr<T[]>(new (std::nothrow) T[size_t(entries)]());
}

// 16.16 source offsets of each destination column (row), one entry more than the destination has,
// held below the source's far edge. The step's operands go through single precision as they always
// have, so that the offsets (and the pixels) stay as they were.
std::unique_ptr<int64_t[]> offsets(int src_size, int dst_size, bool smooth) {
  auto out = table<int64_t>(dst_size + 1);
  if (!out) return out;
  int64_t step = 0;
  if (!smooth)
    step = int64_t(65536.0 * double(float(src_size)) / double(float(dst_size)));
  else if (dst_size > 1)
    step = int64_t(65536.0 * double(float(src_size - 1)) / double(float(dst_size - 1)));
  const int64_t last = int64_t(src_size) * 65536 - 1;
  for (int i = 0; i < dst_size; ++i) out[i + 1] = std::min(out[i] + step, last);
  return out;
}

int zoomSurfaceRGBA(SDL_Surface* source, SDL_Surface* destination, bool flipx, bool flipy, bool smooth) {
  const pixel_rows src(source), dst(destination);
  const auto col = offsets(src.w, dst.w, smooth);
  const auto row = offsets(src.h, dst.h, smooth);
  if (!col || !row) return -1;
  const int64_t dx = flipx ? -1 : 1, dy = flipy ? -1 : 1;
  int64_t sy = flipy ? src.h - 1 : 0;
  for (int y = 0; y < dst.h; ++y) {
    int64_t sx = flipx ? src.w - 1 : 0;
    for (int x = 0; x < dst.w; ++x) {
      const uint8_t* c00 = src.at(sx, sy, 4);
      uint8_t* out = dst.at(x, y, 4);
      if (smooth) {
        const uint8_t *c01 = c00, *c10 = c00;
        if ((row[y] >> 16) < src.h - 1) c10 = src.at(sx, sy + dy, 4);
        const uint8_t* c11 = c10;
        if ((col[x] >> 16) < src.w - 1) {
          c01 += dx * 4;
          c11 += dx * 4;
        }
        interpolate(c00, c01, c10, c11, int(col[x] & 0xFFFF), int(row[y] & 0xFFFF), out);
      } else {
        std::copy_n(c00, 4, out);
      }
      sx += dx * ((col[x + 1] >> 16) - (col[x] >> 16));
    }
    sy += dy * ((row[y + 1] >> 16) - (row[y] >> 16));
  }
  return 0;
}

// Steps of whole source pixels: destination column k takes source column k x src / dst, rounded
// down (counted from the far side when flipped).
std::unique_ptr<int64_t[]> whole_steps(int src_size, int dst_size, bool flip) {
  auto out = table<int64_t>(dst_size + 1);
  if (!out) return out;
  int64_t sum = 0;
  for (int i = 0; i < dst_size; ++i) {
    sum += src_size;
    out[i] = sum / dst_size;
    sum %= dst_size;
    if (flip) out[i] = -out[i];
  }
  return out;
}

int zoomSurfaceY(SDL_Surface* source, SDL_Surface* destination, bool flipx, bool flipy) {
  const pixel_rows src(source), dst(destination);
  const auto col = whole_steps(src.w, dst.w, flipx);
  const auto row = whole_steps(src.h, dst.h, flipy);
  if (!col || !row) return -1;
  int64_t sy = flipy ? src.h - 1 : 0;
  for (int y = 0; y < dst.h; ++y) {
    int64_t sx = flipx ? src.w - 1 : 0;
    for (int x = 0; x < dst.w; ++x) {
      *dst.at(x, y, 1) = *src.at(sx, sy, 1);
      sx += col[x];
    }
    sy += row[y];
  }
  return 0;
}

bool too_large(int width, int height) {
  if (width > rotozoom_max_side || height > rotozoom_max_side ||
      int64_t(width) * int64_t(height) > rotozoom_max_pixels) {
    SDL_SetError("a turned or zoomed picture of %dx%d pixels is too large (at most %lld pixels, sides up to %d)", width,
                 height, static_cast<long long>(rotozoom_max_pixels), rotozoom_max_side);
    return true;
  }
  return false;
}

// The destination in the working source's format (8-bit ones with the source's colours), two
// guard rows taller than the picture.
SDL_Surface* make_destination(SDL_Surface* working, int width, int height) {
  const SDL_PixelFormat* f = working->format;
  SDL_Surface* dst = f->BitsPerPixel == 32
                         ? SDL_CreateRGBSurface(0, width, height + guard_rows, 32, f->Rmask, f->Gmask, f->Bmask, f->Amask)
                         : SDL_CreateSurface(width, height + guard_rows, SDL_PIXELFORMAT_INDEX8);
  if (!dst) return nullptr;
  dst->h = height;
  SDL_SetClipRect(dst, nullptr);
  if (f->BitsPerPixel == 8) {
    SDL_SetPaletteColors(dst->format->palette, f->palette->colors, 0, f->palette->ncolors);
    dst->format->palette->ncolors = f->palette->ncolors;
  }
  return dst;
}

SDL_Surface* rotozoom(SDL_Surface* working, double angle, double zoomx, double zoomy, bool smooth) {
  if (working->format->BitsPerPixel == 8 && !working->format->palette) {
    SDL_SetError("an 8-bit picture without colours");
    return nullptr;
  }
  if (too_large(working->w, working->h)) return nullptr;
  const bool flipx = zoomx < 0.0, flipy = zoomy < 0.0;
  zoomx = std::max(std::fabs(zoomx), value_limit);
  zoomy = std::max(std::fabs(zoomy), value_limit);
  // The x factor serves both axes here, so unequal factors with a turn are no plain scale.
  const double zoominv = 65536.0 / (zoomx * zoomx);
  const bool is32 = working->format->BitsPerPixel == 32;
  if (std::fabs(angle) > value_limit) {
    const rotozoom_size size = rotozoomSizeTrig(working->w, working->h, angle, zoomx, zoomy);
    if (too_large(size.width, size.height)) return nullptr;
    const int isin = saturating_int(size.s * zoominv), icos = saturating_int(size.c * zoominv);
    SDL_Surface* dst = make_destination(working, size.width, size.height);
    if (!dst) return nullptr;
    surface_lock lock(working);
    if (is32)
      transformSurfaceRGBA(working, dst, size.width / 2, size.height / 2, isin, icos, flipx, flipy, smooth);
    else
      transformSurfaceY(working, dst, size.width / 2, size.height / 2, isin, icos, flipx, flipy);
    return dst;
  }
  int width = 0, height = 0;
  zoomSurfaceSize(working->w, working->h, zoomx, zoomy, &width, &height);
  if (too_large(width, height)) return nullptr;
  SDL_Surface* dst = make_destination(working, width, height);
  if (!dst) return nullptr;
  surface_lock lock(working);
  // A failed offset table leaves the destination blank; it is still the answer.
  if (is32)
    zoomSurfaceRGBA(working, dst, flipx, flipy, smooth);
  else
    zoomSurfaceY(working, dst, flipx, flipy);
  return dst;
}

}  // namespace

rotozoom_size rotozoomSizeTrig(int width, int height, double angle, double zoomx, double zoomy) {
  const double rad = angle * degrees_to_radians;
  rotozoom_size out;
  out.s = std::sin(rad) * zoomx;
  out.c = std::cos(rad) * zoomy;
  const double x = double(width / 2), y = double(height / 2);
  const double cx = out.c * x, cy = out.c * y, sx = out.s * x, sy = out.s * y;
  const auto half = [](double a, double b) {
    const double m = std::max({std::fabs(a + b), std::fabs(a - b), std::fabs(-a + b), std::fabs(-a - b)});
    return std::clamp(saturating_int(std::ceil(m)), 1, INT_MAX / 2);
  };
  out.width = 2 * half(cx, sy);
  out.height = 2 * half(sx, cy);
  return out;
}

void zoomSurfaceSize(int width, int height, double zoomx, double zoomy, int* dstwidth, int* dstheight) {
  zoomx = std::max(std::fabs(zoomx), value_limit);
  zoomy = std::max(std::fabs(zoomy), value_limit);
  *dstwidth = std::max(saturating_int(std::floor(double(width) * zoomx + 0.5)), 1);
  *dstheight = std::max(saturating_int(std::floor(double(height) * zoomy + 0.5)), 1);
}

Uint32 surfaceColorKey(SDL_Surface* surface) {
  Uint32 key = 0;
  return SDL_GetSurfaceColorKey(surface, &key) ? key : 0;
}

SDL_Surface* rotozoomSurfaceXY(SDL_Surface* src, double angle, double zoomx, double zoomy, int smooth) {
  if (!src || src->w <= 0 || src->h <= 0) {
    SDL_SetError("no picture to turn");
    return nullptr;
  }
  const int depth = src->format->BitsPerPixel;
  if (depth == 32 || depth == 8) return rotozoom(src, angle, zoomx, zoomy, smooth != 0);
  // Other depths are first drawn (under their own blend mode, key and alpha) onto 32 bits.
  if (too_large(src->w, src->h)) return nullptr;
  SDL_Surface* working = SDL_CreateSurface(src->w, src->h, SDL_PIXELFORMAT_ABGR8888);
  if (!working) return nullptr;
  SDL_BlitSurface(src, nullptr, working, nullptr);
  SDL_Surface* dst = rotozoom(working, angle, zoomx, zoomy, smooth != 0);
  SDL_DestroySurface(working);
  return dst;
}
