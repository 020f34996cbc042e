// Drawing helpers for the generated pictures: surfaces, filled shapes, seven-segment digits and
// text rendered with a TrueType font. Every helper is deterministic.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>
#include <string>

namespace assetgen {

struct rgba {
  Uint8 r, g, b, a = 255;
};

struct surface_deleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using surface_ptr = std::unique_ptr<SDL_Surface, surface_deleter>;

struct font_deleter {
  void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
using font_ptr = std::unique_ptr<TTF_Font, font_deleter>;

// 24-bit surfaces become BMP files; 32-bit ones keep their alpha in PNG files.
surface_ptr make_rgb(int w, int h, rgba fill);
surface_ptr make_rgba(int w, int h, rgba fill);

void fill_rect(SDL_Surface* s, int x, int y, int w, int h, rgba c);

// Blends c over the pixel at coverage 0..1 (alpha surfaces take coverage into alpha instead).
void blend_pixel(SDL_Surface* s, int x, int y, rgba c, double coverage);

// A filled rounded rectangle, edges smoothed by 4x4 supersampling.
void rounded_rect(SDL_Surface* s, double x, double y, double w, double h, double radius, rgba c);

// A filled disc, edges smoothed.
void disc(SDL_Surface* s, double cx, double cy, double radius, rgba c);

// Seven-segment geometry. Segment bits: a=0 (top), b=1, c=2, d=3 (bottom), e=4, f=5, g=6
// (middle), decimal point=7.
struct segment_style {
  double left, top, width, height;  // the digit's box, without the decimal point
  double thickness;
  double slant;  // horizontal shift per unit of height, positive leans right
};
void seven_segments(SDL_Surface* s, const segment_style& style, unsigned lit_mask, rgba lit, unsigned unlit_mask,
                    rgba unlit);

// Renders text with the font's solid (unsmoothed) or blended renderer and copies it with its
// top-left corner at (x, y); the copy is clipped to clip when given.
enum class text_mode { solid, blended };
bool draw_text(SDL_Surface* s, TTF_Font* font, const std::string& utf8, int x, int y, rgba c, text_mode mode,
               const SDL_Rect* clip = nullptr);
// Draws text centred in the rectangle (x, y, w, h).
bool draw_text_centred(SDL_Surface* s, TTF_Font* font, const std::string& utf8, SDL_Rect box, rgba c,
                       text_mode mode);

}  // namespace assetgen
