/*
 * Moves the script's drawing into the game's overlay and converts or copies surfaces.
 * qvx_set_surface must have made the script surface first, or qvx_blit_overlay hands nothing over.
 * hand_over picks a path by overlay mode: an in-place row comparison, a blit that some modes
 * precede with a pixel rewrite, or the packed 8-bit conversion. Its result decides whether the
 * video layer may skip the frame.
 */
#include "script/script_overlay.h"

#include <cstring>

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
  // The weights add up to 256, so the shift keeps white at 255 and returns a grey pixel unchanged:
  // pure red gives 77 * 255 >> 8 = 76, and 76 greyed again is still 76. An overlay greyed on every
  // frame therefore does not darken.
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

// Modes 1 and 4 onto a game overlay of the same format and size: only rows that differ are written.
// True when any did.
bool hand_over_in_place(script_overlay& o, Uint8 mode, SDL_Surface* game_overlay) {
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
        // For 0x7F0000FF the mask is 0 and p becomes 0, while 0x800000FF passes whole. Pixels that
        // are already 0 add nothing to faint, so a row erased once is not written again.
        faint |= p ^ src[x];
        differences |= dst[x] ^ p;
      }
      // Only a row that held faint pixels is written back, erased.
      if (faint != 0)
        for (int x = 0; x < o.surface->w; ++x) src[x] &= 0u - (src[x] >> 31);
      // The copy must follow the erasing above, since it takes src and not p.
      if (differences != 0) {
        std::memcpy(dst, src, bytes);
        changed = true;
      }
    }
  }
  return changed;
}

bool same_size(const SDL_Surface* a, const SDL_Surface* b) { return a->w == b->w && a->h == b->h; }

// What a frame's hand-over did to the game overlay.
enum class handed_over { failed, unchanged, written };

// Modes 1, 3 and 12 change the script's own surface, not a copy, so erased and greyed pixels stay
// so for later frames.
handed_over hand_over(script_engine& engine, SDL_Surface* game_overlay) {
  script_overlay& o = engine.overlay;
  const Uint8 mode = engine.overlay_mode;
  if ((mode == 1 || mode == 4) && game_overlay->format->format == SDL_PIXELFORMAT_ABGR8888 &&
      same_size(game_overlay, o.surface))
    return hand_over_in_place(o, mode, game_overlay) ? handed_over::written : handed_over::unchanged;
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
      return qvx_srf32_to_srf8(engine, o.surface, game_overlay) ? handed_over::written : handed_over::failed;
  }
  // Without blending, the transparent pixels too replace what the last frame left in the game
  // overlay.
  SDL_SetSurfaceBlendMode(o.surface, SDL_BLENDMODE_NONE);
  const bool blitted = same_size(o.surface, game_overlay)
                           ? SDL_BlitSurface(o.surface, nullptr, game_overlay, nullptr) == 0
                           : SDL_BlitSurfaceScaled(o.surface, nullptr, game_overlay, nullptr, SDL_SCALEMODE_NEAREST);
  return blitted ? handed_over::written : handed_over::failed;
}

}  // namespace

script_overlay::~script_overlay() {
  if (surface) SDL_DestroySurface(surface);
}

void qvx_set_surface(script_engine& engine, int width, int height) {
  script_overlay& o = engine.overlay;
  if (!o.surface || o.surface->w != width || o.surface->h != height) {
    if (o.surface) SDL_DestroySurface(o.surface);
    o.surface = SDL_CreateSurface(width, height, SDL_PIXELFORMAT_ABGR8888);
    // After a failed creation the surface is null and the old drawing gone, yet the geometry below
    // is still sized.
    if (!o.surface) qvx_fatal(engine, "qvx_set_surface creation failed: %s\n", SDL_GetError());
  }
  qvx_size_overlay(engine, width, height);
}

bool qvx_blit_overlay(script_engine& engine, SDL_Surface* game_overlay) {
  engine.subs.step(engine);
  if (!engine.overlay.surface || !game_overlay) return false;
  const handed_over result = hand_over(engine, game_overlay);
  // The banner goes onto the game overlay only, after the comparison. Its rows then differ from
  // the script's, so the next in-place hand-over writes them again and removes it.
  engine.banner.draw(engine.host, game_overlay);
  // A frame that changed nothing, banner included, lets the video layer skip copying the overlay.
  if (result == handed_over::unchanged && !engine.banner.showing()) video::set_overlay_clean(game_overlay);
  return result != handed_over::failed;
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
      // Red keeps 3 bits, green 2 and blue 3: r 255, g 128, b 64 give 0xE0 | 0x10 | 0x02 = 0xF2.
      const uint8_t packed = uint8_t((r & 0xE0) | ((g >> 3) & 0x18) | (b >> 5));
      // Dark opaque colours such as r 31, g 63, b 31 pack to 0, the transparent value, and become
      // 1 to stay visible.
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
  // The palette is set before the blit, which would otherwise match the colours to a different
  // one.
  if (src->format->palette) SDL_SetSurfacePalette(copy, src->format->palette);
  SDL_Rect from = rect ? *rect : SDL_Rect{0, 0, w, h};
  SDL_BlitSurface(src, &from, copy, nullptr);
  SDL_SetSurfaceBlendMode(copy, SDL_BLENDMODE_NONE);
  return copy;
}
