#include "script/script_overlay.h"

#include <cstring>
#include <new>

#include "ldp/vldp.h"
#include "script/reporting.h"
#include "script/script_engine.h"
#include "script/surface_lock.h"
#include "video/overlay.h"

namespace {

constexpr Uint32 alpha_threshold = 128;

Uint32 alpha_of(Uint32 abgr) { return abgr >> 24; }

// The grey of an ABGR8888 pixel, its alpha kept.
Uint32 grey(Uint32 abgr) {
  const Uint32 r = abgr & 0xFF, g = (abgr >> 8) & 0xFF, b = (abgr >> 16) & 0xFF;
  const Uint32 level = (77 * r + 151 * g + 28 * b) >> 8;
  return (abgr & 0xFF000000u) | level << 16 | level << 8 | level;
}

Uint32* row_of(SDL_Surface* s, int y) {
  return reinterpret_cast<Uint32*>(static_cast<uint8_t*>(s->pixels) + ptrdiff_t(y) * s->pitch);
}

template <typename Each>
void each_pixel(SDL_Surface* s, Each&& each) {
  surface_lock lock(s);
  for (int y = 0; y < s->h; ++y) {
    Uint32* row = row_of(s, y);
    for (int x = 0; x < s->w; ++x) row[x] = each(row[x]);
  }
}

// Modes 1 and 4 onto a game overlay of the same format and size: only rows that differ are written,
// and an unchanged frame is marked clean so that the video layer skips copying it.
void hand_over_in_place(script_overlay& o, Uint8 mode, SDL_Surface* game_overlay) {
  bool changed = false;
  {
    surface_lock src_lock(o.surface), dst_lock(game_overlay);
    for (int y = 0; y < o.surface->h; ++y) {
      Uint32* src = row_of(o.surface, y);
      Uint32* dst = row_of(game_overlay, y);
      const size_t bytes = size_t(o.surface->w) * 4;
      if (mode == 4) {
        if (std::memcmp(src, dst, bytes) != 0) {
          std::memcpy(dst, src, bytes);
          changed = true;
        }
        continue;
      }
      // Mode 1 erases the faint pixels first. Branch-free, so that the compiler takes whole vectors
      // of pixels at a time; a row that differs is then copied whole.
      Uint32 differences = 0;
      Uint32 faint = 0;
      for (int x = 0; x < o.surface->w; ++x) {
        // Alpha 128 or more is the pixel's top bit: a mask of all ones keeps it, of zeros erases it.
        const Uint32 p = src[x] & (0u - (src[x] >> 31));
        faint |= p ^ src[x];
        differences |= dst[x] ^ p;
      }
      // Only a row that held faint pixels is written back, erased.
      if (faint != 0)
        for (int x = 0; x < o.surface->w; ++x) src[x] &= 0u - (src[x] >> 31);
      if (differences != 0) {
        std::memcpy(dst, src, bytes);
        changed = true;
      }
    }
  }
  if (!changed) video::set_overlay_clean(game_overlay);
}

bool same_size(const SDL_Surface* a, const SDL_Surface* b) { return a->w == b->w && a->h == b->h; }

void size_picture_copy(script_engine& engine, int pw, int ph) {
  picture_copy& p = engine.overlay.picture;
  if (pw == p.width && ph == p.height) return;
  const size_t luma = size_t(pw) * size_t(ph), chroma = size_t(pw / 2) * size_t(ph / 2);
  try {
    std::vector<uint8_t> y(luma, 0), u(chroma, 128), v(chroma, 128);
    p.y.swap(y);
    p.u.swap(u);
    p.v.swap(v);
  } catch (const std::bad_alloc&) {
    QVX_LOG(plog::error, "YUV buffer allocation failed");
    qvx_fatal(engine, "YUV Buffer could not Initialize");
    return;
  }
  p.width = pw;
  p.height = ph;
  p.chroma_width = pw / 2;
  p.chroma_height = ph / 2;
}

double ratio(double over, int under) { return under != 0 ? over / under : 0.0; }

}  // namespace

script_overlay::~script_overlay() {
  if (surface) SDL_DestroySurface(surface);
}

void qvx_set_surface(script_engine& engine, int width, int height) {
  script_overlay& o = engine.overlay;
  o.width = width;
  o.height = height;
  const vldp_player_info* player = engine.host.vldp_player;
  const int pw = player ? int(player->width.load()) : 0, ph = player ? int(player->height.load()) : 0;
  if (!o.surface || o.surface->w != width || o.surface->h != height) {
    if (o.surface) SDL_DestroySurface(o.surface);
    o.surface = SDL_CreateSurface(width, height, SDL_PIXELFORMAT_ABGR8888);
    if (!o.surface) qvx_fatal(engine, "qvx_set_surface creation failed: %s\n", SDL_GetError());
    const int screen_w = engine.host.get_video_width ? engine.host.get_video_width() : 0;
    const int screen_h = engine.host.get_video_height ? engine.host.get_video_height() : 0;
    o.draw_offset_x = ratio(width, screen_w);
    o.draw_offset_y = ratio(height, screen_h);
  }
  size_picture_copy(engine, pw, ph);
  o.picture_ratio_x = ratio(pw, o.width);
  o.picture_ratio_y = ratio(ph, o.height);
}

bool qvx_blit_overlay(script_engine& engine, SDL_Surface* game_overlay) {
  script_overlay& o = engine.overlay;
  const Uint8 mode = engine.overlay_mode;
  if (!o.surface || !game_overlay) return false;
  if ((mode == 1 || mode == 4) && game_overlay->format->format == SDL_PIXELFORMAT_ABGR8888 &&
      same_size(game_overlay, o.surface)) {
    hand_over_in_place(o, mode, game_overlay);
    return true;
  }
  switch (mode) {
    case 1:
      each_pixel(o.surface, [](Uint32 p) { return alpha_of(p) < alpha_threshold ? 0u : p; });
      break;
    case 3:
    case 12:
      each_pixel(o.surface, [](Uint32 p) { return alpha_of(p) < alpha_threshold ? 0u : grey(p); });
      break;
    case 4:
      break;
    default:
      return qvx_srf32_to_srf8(engine, o.surface, game_overlay);
  }
  SDL_SetSurfaceBlendMode(o.surface, SDL_BLENDMODE_NONE);
  if (same_size(o.surface, game_overlay)) return SDL_BlitSurface(o.surface, nullptr, game_overlay, nullptr) == 0;
  return SDL_BlitSurfaceScaled(o.surface, nullptr, game_overlay, nullptr, SDL_SCALEMODE_NEAREST);
}

bool qvx_srf32_to_srf8(script_engine& engine, SDL_Surface* src, SDL_Surface* dst) {
  if (!same_size(src, dst)) return false;
  script_overlay& o = engine.overlay;
  if (!o.eight_bit_checked) {
    if (dst->format->BitsPerPixel != 8) {
      qvx_fatal(engine, "qvx_srf32_to_srf8 surfaces are mismatched....");
      return false;
    }
    o.eight_bit_checked = true;
  }
  surface_lock src_lock(src), dst_lock(dst);
  for (int y = 0; y < src->h; ++y) {
    const Uint32* in = row_of(src, y);
    uint8_t* out = static_cast<uint8_t*>(dst->pixels) + ptrdiff_t(y) * dst->pitch;
    for (int x = 0; x < src->w; ++x) {
      const Uint32 v = in[x];
      if (alpha_of(v) < alpha_threshold) {
        out[x] = 0;
        continue;
      }
      const Uint32 r = v & 0xFF, g = (v >> 8) & 0xFF, b = (v >> 16) & 0xFF;
      const uint8_t packed = uint8_t((r & 0xE0) | ((g >> 3) & 0x18) | (b >> 5));
      out[x] = packed ? packed : 1;
    }
  }
  return true;
}

SDL_Surface* qvx_copy_surface(script_engine& engine, SDL_Surface* src, const SDL_Rect* rect) {
  const int w = rect ? rect->w : src->w, h = rect ? rect->h : src->h;
  SDL_Surface* copy = SDL_CreateSurface(w, h, src->format->format);
  if (!copy) {
    qvx_fatal(engine, "qvx_copy_surface failed: %s\n", SDL_GetError());
    return nullptr;
  }
  if (src->format->palette) SDL_SetSurfacePalette(copy, src->format->palette);
  SDL_Rect from = rect ? *rect : SDL_Rect{0, 0, w, h};
  SDL_BlitSurface(src, &from, copy, nullptr);
  SDL_SetSurfaceBlendMode(copy, SDL_BLENDMODE_NONE);
  return copy;
}
