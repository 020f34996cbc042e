/*
 * Draws into SDL surfaces in memory, one pixel at a time. Discs, rounded rectangles and segment
 * bars each supply an inside test to fill_shape, which turns sample counts into coverage and
 * passes it to blend_pixel for mixing with what is already there. fill_rect skips that path and
 * overwrites pixels, while text is rendered by SDL_ttf and blitted. Pixels outside the surface are
 * dropped, so shapes may overhang the edges. Later drawing covers earlier drawing, so callers work
 * from back to front.
 */
#include "raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace assetgen {

namespace {

// Does no bounds check; callers test inside first. Rows are stepped by pitch because SDL may pad
// them beyond the width.
Uint8* pixel_address(SDL_Surface* s, int x, int y) {
  return static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
}

rgba read_pixel(SDL_Surface* s, int x, int y) {
  // A 24-bit pixel fills just three of the four bytes, so the value must start at zero. memcpy
  // also copes with pixel addresses that are not aligned for a Uint32.
  Uint32 value = 0;
  std::memcpy(&value, pixel_address(s, x, y), s->format->BytesPerPixel);
  rgba c{};
  SDL_GetRGBA(value, s->format, &c.r, &c.g, &c.b, &c.a);
  return c;
}

void write_pixel(SDL_Surface* s, int x, int y, rgba c) {
  const Uint32 value = SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a);
  std::memcpy(pixel_address(s, x, y), &value, s->format->BytesPerPixel);
}

bool inside(SDL_Surface* s, int x, int y) { return x >= 0 && y >= 0 && x < s->w && y < s->h; }

surface_ptr make_surface(int w, int h, Uint32 format, rgba fill) {
  surface_ptr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, SDL_BITSPERPIXEL(format), format));
  // Overwriting rather than blending lets a transparent fill be stored exactly as given.
  if (s) fill_rect(s.get(), 0, 0, w, h, fill);
  return s;
}

// Covers the bounding box with 4x4 samples per pixel and blends c by the share inside the shape.
template <typename Inside>
void fill_shape(SDL_Surface* s, double x0, double y0, double x1, double y1, rgba c, Inside in_shape) {
  // Samples lie at 0.125, 0.375, 0.625 and 0.875 of a pixel each way, so coverage moves in steps
  // of 1/16; 8 hits give 0.5.
  constexpr int grid = 4;
  // Clamping to the surface bounds the work, and a shape wholly outside gives an empty range.
  const int px0 = std::max(0, static_cast<int>(std::floor(x0)));
  const int py0 = std::max(0, static_cast<int>(std::floor(y0)));
  const int px1 = std::min(s->w - 1, static_cast<int>(std::ceil(x1)));
  const int py1 = std::min(s->h - 1, static_cast<int>(std::ceil(y1)));
  for (int y = py0; y <= py1; ++y) {
    for (int x = px0; x <= px1; ++x) {
      int hits = 0;
      for (int sy = 0; sy < grid; ++sy)
        for (int sx = 0; sx < grid; ++sx)
          if (in_shape(x + (sx + 0.5) / grid, y + (sy + 0.5) / grid)) ++hits;
      if (hits) blend_pixel(s, x, y, c, static_cast<double>(hits) / (grid * grid));
    }
  }
}

}  // namespace

surface_ptr make_rgb(int w, int h, rgba fill) { return make_surface(w, h, SDL_PIXELFORMAT_RGB24, fill); }

surface_ptr make_rgba(int w, int h, rgba fill) { return make_surface(w, h, SDL_PIXELFORMAT_RGBA32, fill); }

void fill_rect(SDL_Surface* s, int x, int y, int w, int h, rgba c) {
  for (int py = y; py < y + h; ++py)
    for (int px = x; px < x + w; ++px)
      if (inside(s, px, py)) write_pixel(s, px, py, c);
}

void blend_pixel(SDL_Surface* s, int x, int y, rgba c, double coverage) {
  if (!inside(s, x, y) || coverage <= 0.0) return;
  coverage = std::min(coverage, 1.0);
  const rgba under = read_pixel(s, x, y);
  const auto mix = [coverage](Uint8 a, Uint8 b) {
    // The difference is computed as an int, so fading downwards works: 200 towards 100 at coverage
    // 0.25 gives 175.
    return static_cast<Uint8>(std::lround(a + (b - a) * coverage));
  };
  // A fully transparent pixel has no colour worth mixing, and blending with its stored black would
  // darken the edges. The new colour is taken whole and coverage goes into alpha: 255 at 0.5
  // becomes 128.
  if (s->format->Amask != 0 && under.a == 0) {
    write_pixel(s, x, y, {c.r, c.g, c.b, static_cast<Uint8>(std::lround(c.a * coverage))});
    return;
  }
  // c.a is a target for the alpha channel, not an opacity: at full coverage the pixel becomes
  // exactly c.
  write_pixel(s, x, y, {mix(under.r, c.r), mix(under.g, c.g), mix(under.b, c.b), mix(under.a, c.a)});
}

void rounded_rect(SDL_Surface* s, double x, double y, double w, double h, double radius, rgba c) {
  fill_shape(s, x, y, x + w, y + h, c, [=](double px, double py) {
    if (px < x || py < y || px > x + w || py > y + h) return false;
    // dx and dy measure how far the point lies beyond the rectangle shrunk by radius, and are zero
    // within it. With a 20 x 20 box at 0 and radius 8, (1, 1) gives 49 + 49 > 64 and is cut off,
    // while (1, 10) gives 49 and is kept.
    const double dx = std::max({x + radius - px, px - (x + w - radius), 0.0});
    const double dy = std::max({y + radius - py, py - (y + h - radius), 0.0});
    return dx * dx + dy * dy <= radius * radius;
  });
}

void disc(SDL_Surface* s, double cx, double cy, double radius, rgba c) {
  fill_shape(s, cx - radius, cy - radius, cx + radius, cy + radius, c, [=](double px, double py) {
    return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= radius * radius;
  });
}

void seven_segments(SDL_Surface* s, const segment_style& st, unsigned lit_mask, rgba lit, unsigned unlit_mask,
                    rgba unlit) {
  const double t = st.thickness;
  const double half = t / 2;
  const double gap = std::max(0.5, t / 6);  // the dark seam between neighbouring segments
  // These are centre lines, set in by half the thickness so that the bars stay within the box
  // before leaning.
  const double l = st.left + half, r = st.left + st.width - half;
  const double top = st.top + half, mid = st.top + st.height / 2, bottom = st.top + st.height - half;
  const double base = st.top + st.height;
  // Zero at the foot of the digit and growing upwards, so the base stays put while the top shifts.
  const auto lean = [&](double py) { return (base - py) * st.slant; };

  // A segment is a hexagon around the line from (x0, y0) to (x1, y1), horizontal or vertical.
  struct bar {
    double x0, y0, x1, y1;
  };
  // Listed in bit order, a to g, because the loop below uses the index as the bit number.
  const bar bars[7] = {
      {l, top, r, top},    {r, top, r, mid},       {r, mid, r, bottom}, {l, bottom, r, bottom},
      {l, mid, l, bottom}, {l, top, l, mid},       {l, mid, r, mid},
  };
  const auto draw_bar = [&](const bar& b, rgba c) {
    const bool horizontal = b.y0 == b.y1;
    const double a0 = (horizontal ? b.x0 : b.y0) + gap, a1 = (horizontal ? b.x1 : b.y1) - gap;
    const double across = horizontal ? b.y0 : b.x0;
    // Leaning pushes pixels to the right by up to slant * height, so the sampled box is widened by
    // that much.
    const double ext = st.slant * st.height + t;
    fill_shape(s, std::min(b.x0, b.x1) - t, std::min(b.y0, b.y1) - t, std::max(b.x0, b.x1) + ext,
               std::max(b.y0, b.y1) + t, c, [&](double px, double py) {
                 // Taking the lean off the sample lets the rest of the test treat the bar as
                 // upright.
                 const double ux = px - lean(py);
                 const double along = horizontal ? ux : py;
                 const double off = std::fabs((horizontal ? py : ux) - across);
                 // Distance past an end is added to the distance from the centre line, which
                 // tapers the bar to a point. With half = 2.75, one pixel past the end leaves 1.75
                 // on either side.
                 const double beyond = std::max({a0 - along, along - a1, 0.0});
                 return along >= a0 - half && along <= a1 + half && off + beyond <= half;
               });
  };
  for (int i = 0; i < 7; ++i) {
    // Lit wins when a bit is in both masks, so callers can pass 0xFF as the unlit mask.
    if (lit_mask & (1u << i))
      draw_bar(bars[i], lit);
    else if (unlit_mask & (1u << i))
      draw_bar(bars[i], unlit);
  }
  if ((lit_mask | unlit_mask) & 0x80u) {
    const double radius = half;
    const double cx = st.left + st.width + radius * 1.6 + lean(bottom), cy = bottom;
    disc(s, cx, cy, radius, (lit_mask & 0x80u) ? lit : unlit);
  }
}

bool draw_text(SDL_Surface* s, TTF_Font* font, const std::string& utf8, int x, int y, rgba c, text_mode mode,
               const SDL_Rect* clip) {
  // SDL_ttf treats zero-width text as an error, so empty text is answered as success before
  // rendering.
  if (utf8.empty()) return true;
  const SDL_Color colour{c.r, c.g, c.b, c.a};
  surface_ptr text(mode == text_mode::solid ? TTF_RenderUTF8_Solid(font, utf8.c_str(), colour)
                                            : TTF_RenderUTF8_Blended(font, utf8.c_str(), colour));
  if (!text) return false;
  SDL_SetClipRect(s, clip);
  SDL_Rect at{x, y, text->w, text->h};
  const bool ok = SDL_BlitSurface(text.get(), nullptr, s, &at) == 0;
  // Resets clipping to the whole surface; a clip rectangle the caller had set earlier is not
  // restored.
  SDL_SetClipRect(s, nullptr);
  return ok;
}

bool draw_text_centred(SDL_Surface* s, TTF_Font* font, const std::string& utf8, SDL_Rect box, rgba c,
                       text_mode mode) {
  int w = 0, h = 0;
  if (TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) return false;
  // The box is also the clip. Text 80 wide in a box of 70 starts 5 pixels to its left and loses 5
  // on each side.
  return draw_text(s, font, utf8, box.x + (box.w - w) / 2, box.y + (box.h - h) / 2, c, mode, &box);
}

}  // namespace assetgen
