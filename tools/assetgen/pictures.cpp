/*
 * Draws each built-in picture from constants, fonts and the raster helpers, then saves it. Each
 * writer follows the same path: create a surface, open the fonts it needs, draw from back to
 * front, and save as BMP, or as PNG where transparency matters. Failures go through report, which
 * prints the reason and yields the false that the writer returns. Surfaces and fonts are held by
 * smart pointers, so an early return releases them. The LED digits and the overlay strip share one
 * table of segment masks.
 */
#include "pictures.h"

#include <SDL_image.h>

#include <array>
#include <cstdio>

#include "raster.h"

namespace assetgen {

namespace {

// Segments lit for each scoreboard code: 0-9, then "-", "E", "H", "L", "P", blank, then 16 (the
// "H" and "P" of the second player's display overlaid) and 17 (an "E" with its point lit).
constexpr std::array<unsigned, 18> segment_masks = {
    0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F,  // 0-9
    0x40, 0x79, 0x76, 0x38, 0x73, 0x00,                          // - E H L P blank
    0x77, 0xF9,                                                  // H|P, E.
};

// Returning false lets callers print and fail in one statement. SDL_ttf and SDL_image report
// through SDL_GetError as well, so the last part covers all three libraries.
bool report(const std::string& path, const char* what) {
  std::fprintf(stderr, "assetgen: %s: %s: %s\n", path.c_str(), what, SDL_GetError());
  return false;
}

bool save_bmp(const surface_ptr& s, const std::string& path) {
  if (!s) return report(path, "cannot create surface");
  if (SDL_SaveBMP(s.get(), path.c_str()) != 0) return report(path, "cannot save BMP");
  return true;
}

bool save_png(const surface_ptr& s, const std::string& path) {
  if (!s) return report(path, "cannot create surface");
  if (IMG_SavePNG(s.get(), path.c_str()) != 0) return report(path, "cannot save PNG");
  return true;
}

// Gives a null pointer when the face cannot be opened, so callers must test the result before
// drawing. Here mono hinting goes with solid text and normal hinting with blended text.
font_ptr open_font(const std::string& file, int pixels, int hinting) {
  font_ptr f(TTF_OpenFont(file.c_str(), pixels));
  if (f) TTF_SetFontHinting(f.get(), hinting);
  return f;
}

}  // namespace

bool write_console_font(const std::string& path, const font_files& fonts) {
  constexpr int cell_w = 6, cell_h = 13;
  const rgba magenta{255, 0, 255};
  surface_ptr s = make_rgb(256 * cell_w, cell_h, magenta);
  font_ptr font = open_font(fonts.mono, 10, TTF_HINTING_MONO);
  if (!s || !font) return report(path, "cannot open the console face");
  // One top serves all cells: it centres the font's line height, not the single glyph, so letters
  // keep a common line.
  const int top = (cell_h - TTF_FontHeight(font.get())) / 2;
  for (Uint32 code = 0; code < 256; ++code) {
    // Control codes stay empty; 160-255 are the Latin-1 letters at their own code points.
    if (code < 0x20 || (code >= 0x7F && code < 0xA0) || !TTF_GlyphIsProvided32(font.get(), code)) continue;
    // Solid rendering makes a colour-keyed surface, so the blit copies just the strokes and the
    // magenta around them survives.
    surface_ptr glyph(TTF_RenderGlyph32_Solid(font.get(), code, SDL_Color{255, 255, 255, 255}));
    if (!glyph) return report(path, "cannot render a console glyph");
    const SDL_Rect cell{static_cast<int>(code) * cell_w, 0, cell_w, cell_h};
    // The cell of code n starts at 6n, so 'A' (65) sits at x = 390. A glyph 8 pixels wide would
    // start one pixel left of its cell, and the clip then trims one column from each side instead
    // of letting it spill into its neighbours.
    SDL_Rect at{cell.x + (cell_w - glyph->w) / 2, top, glyph->w, glyph->h};
    SDL_SetClipRect(s.get(), &cell);
    SDL_BlitSurface(glyph.get(), nullptr, s.get(), &at);
  }
  SDL_SetClipRect(s.get(), nullptr);
  return save_bmp(s, path);
}

bool write_led_digit(const std::string& path, unsigned code) {
  if (code >= segment_masks.size()) return report(path, "no such digit code");
  surface_ptr s = make_rgb(40, 53, {0, 0, 0});
  if (!s) return report(path, "cannot create surface");
  // The box spans x 6 to 30 and y 4 to 49. The lean moves its top right by 45 * 0.08 = 3.6 pixels,
  // and the decimal point ends near x = 37.4, so both fit in the 40-pixel width.
  const segment_style style{6, 4, 24, 45, 5.5, 0.08};
  // The unlit mask names all eight segments, so those not lit appear in dark red. Code 1 (0x06)
  // lights the two right-hand bars and leaves the other five and the point dim; the blank code 15
  // shows everything dim.
  seven_segments(s.get(), style, segment_masks[code], {255, 24, 16}, 0xFF, {44, 6, 4});
  return save_bmp(s, path);
}

bool write_overlay_strip(const std::string& path, bool with_unlit) {
  constexpr int cell_w = 8, cell_h = 13, cells = 17;
  surface_ptr s = make_rgb(cell_w * cells, cell_h, {0, 0, 0});
  if (!s) return report(path, "cannot create surface");
  // Pixel-exact segments: the strip's colours are matched exactly when it is recoloured, so no
  // edge smoothing here. Each segment is a run of pixels in the 8 x 13 cell.
  struct run {
    int x, y, w, h;
  };
  // The order must follow the mask bits, since the loop below pairs entry i with bit i. Mask 0x07,
  // the digit 7, thus picks the top bar and the two right-hand ones.
  constexpr std::array<run, 8> segments = {{
      {2, 1, 4, 1}, {6, 2, 1, 4}, {6, 7, 1, 4}, {2, 11, 4, 1}, {1, 7, 1, 4}, {1, 2, 1, 4}, {2, 6, 4, 1}, {7, 11, 1, 1},
  }};
  const rgba white{255, 255, 255}, grey{80, 74, 74};
  for (int v = 0; v < cells; ++v) {
    const unsigned lit = segment_masks[v];
    // None of the masks for codes 0 to 16 sets bit 7, so bits 0 to 6 cover every lit segment in
    // the strip.
    for (unsigned i = 0; i < 7; ++i) {
      const bool on = lit & (1u << i);
      // Without with_unlit the dark segments stay background black; with it, even the blank code
      // 15 shows seven grey bars.
      if (!on && !with_unlit) continue;
      const run& r = segments[i];
      fill_rect(s.get(), v * cell_w + r.x, r.y, r.w, r.h, on ? white : grey);
    }
  }
  return save_bmp(s, path);
}

bool write_ldp1450_font(const std::string& path, const font_files& fonts) {
  constexpr int cell = 16;
  surface_ptr s = make_rgb(828, cell, {0, 0, 0});
  font_ptr font = open_font(fonts.mono_bold, 15, TTF_HINTING_MONO);
  if (!s || !font) return report(path, "cannot open the player face");
  // Cell n holds character 37 + n up to '9', two spare signs, then 'A'..'Z' from cell 23; cell 49
  // stays blank and cell 50 is the player's cursor block.
  const auto draw_cell = [&](int n, char ch) {
    const SDL_Rect box{n * cell, 0, cell, cell};
    return draw_text_centred(s.get(), font.get(), std::string(1, ch), box, {255, 255, 255}, text_mode::solid);
  };
  bool ok = true;
  // '%' is character 37 and lands in cell 0; '9' is 57 and lands in cell 20. After a first failure
  // ok short-circuits the remaining draws.
  for (char ch = '%'; ch <= '9'; ++ch) ok = ok && draw_cell(ch - 37, ch);
  ok = ok && draw_cell(21, ':') && draw_cell(22, '?');
  // Subtracting 42 puts 'A' (65) in cell 23 and 'Z' (90) in cell 48.
  for (char ch = 'A'; ch <= 'Z'; ++ch) ok = ok && draw_cell(ch - 42, ch);
  if (!ok) return report(path, "cannot render a player character");
  // The block covers x 802 to 813, a 2-pixel margin inside cell 50. The 51 cells take 816 columns,
  // and the last 12 of the 828 stay black.
  fill_rect(s.get(), 50 * cell + 2, 2, cell - 4, cell - 4, {255, 255, 255});
  return save_bmp(s, path);
}

bool write_label(const std::string& path, const font_files& fonts, const std::string& text, int w, int h) {
  surface_ptr s = make_rgb(w, h, {0, 0, 0});
  // The type size follows the picture height, 14 for a height of 19, so h must be greater than 5.
  // The width plays no part: a word too wide for w is clipped, not shrunk.
  font_ptr font = open_font(fonts.sans_bold, h - 5, TTF_HINTING_NORMAL);
  if (!s || !font) return report(path, "cannot open the label face");
  if (!draw_text_centred(s.get(), font.get(), text, {0, 0, w, h}, {236, 228, 210}, text_mode::blended))
    return report(path, "cannot render the label");
  return save_bmp(s, path);
}

bool write_lamp_panel(const std::string& path, const font_files& fonts, const std::string& text, bool lit) {
  constexpr int w = 220, h = 40;
  surface_ptr s = make_rgb(w, h, {0, 0, 0});
  font_ptr font = open_font(fonts.sans_bold, 22, TTF_HINTING_NORMAL);
  if (!s || !font) return report(path, "cannot open the panel face");
  const rgba rim = lit ? rgba{255, 214, 96} : rgba{70, 62, 50};
  const rgba face = lit ? rgba{250, 176, 24} : rgba{34, 30, 26};
  const rgba ink = lit ? rgba{40, 16, 0} : rgba{120, 100, 70};
  // The face is drawn over the rim with an inset 3 pixels larger on each side, which leaves a
  // 3-pixel border. The text has to come last.
  rounded_rect(s.get(), 1, 1, w - 2, h - 2, 8, rim);
  rounded_rect(s.get(), 4, 4, w - 8, h - 8, 6, face);
  if (!draw_text_centred(s.get(), font.get(), text, {0, 0, w, h}, ink, text_mode::blended))
    return report(path, "cannot render the panel text");
  return save_bmp(s, path);
}

bool write_annunciator(const std::string& path, bool lit) {
  surface_ptr s = make_rgba(30, 30, {0, 0, 0, 0});
  if (!s) return report(path, "cannot create surface");
  // The discs go from largest to smallest, each covering the middle of the one before, and the
  // last sits up and to the left as a highlight. A radius of 14.5 about 15 spans 0.5 to 29.5, so
  // the smoothed edge stays inside the picture.
  disc(s.get(), 15, 15, 14.5, {60, 60, 64});
  disc(s.get(), 15, 15, 12, lit ? rgba{255, 150, 20} : rgba{70, 30, 10});
  disc(s.get(), 15, 15, 8, lit ? rgba{255, 210, 90} : rgba{96, 44, 16});
  disc(s.get(), 12, 11, 3, lit ? rgba{255, 250, 220} : rgba{130, 90, 70});
  return save_png(s, path);
}

bool write_tq_keyboard(const std::string& path, const font_files& fonts) {
  // The pointer table measures the keyboard in units of 0..1000 each way.
  constexpr int w = 1000, h = 400;
  // Only y needs scaling, because the picture is 1000 pixels wide. Key "A" (155, 585 to 225, 765)
  // becomes x = 155, y = 234, 71 wide and 72.4 high.
  constexpr double sy = h / 1000.0;
  struct key {
    const char* label;
    int x1, y1, x2, y2;
  };
  // Corners are inclusive, hence the + 1 when width and height are worked out. Moving a key here
  // also moves it away from the area the pointer table assigns to it.
  static constexpr key keys[] = {
      {"F1", 16, 52, 95, 462},    {"F2", 16, 548, 95, 955},   {"F3", 900, 52, 982, 462},  {"F4", 900, 548, 982, 955},
      {"COIN", 125, 825, 205, 970}, {"COIN", 795, 825, 875, 970}, {"1", 120, 52, 185, 290},  {"2", 195, 52, 265, 290},
      {"3", 275, 52, 340, 290},   {"4", 350, 52, 415, 290},   {"5", 425, 52, 495, 290},   {"6", 505, 52, 570, 290},
      {"7", 580, 52, 645, 290},   {"8", 655, 52, 725, 290},   {"9", 735, 52, 800, 290},   {"0", 810, 52, 880, 290},
      {"A", 155, 585, 225, 765},  {"B", 540, 790, 610, 975},  {"C", 390, 790, 455, 975},  {"D", 310, 585, 380, 765},
      {"E", 275, 380, 340, 560},  {"F", 390, 585, 455, 765},  {"G", 465, 585, 530, 765},  {"H", 540, 585, 610, 765},
      {"I", 655, 380, 725, 560},  {"J", 620, 585, 690, 765},  {"K", 700, 585, 765, 765},  {"L", 775, 585, 845, 765},
      {"M", 700, 790, 765, 975},  {"N", 620, 790, 690, 975},  {"O", 735, 380, 800, 560},  {"P", 810, 380, 880, 560},
      {"Q", 120, 380, 185, 560},  {"R", 350, 380, 415, 560},  {"S", 235, 585, 300, 765},  {"T", 425, 380, 495, 560},
      {"U", 580, 380, 645, 560},  {"V", 465, 790, 530, 975},  {"W", 195, 380, 265, 560},  {"X", 310, 790, 380, 975},
      {"Y", 505, 380, 570, 560},  {"Z", 235, 790, 300, 975},
  };
  surface_ptr s = make_rgba(w, h, {0, 0, 0, 0});
  font_ptr font = open_font(fonts.sans_bold, 26, TTF_HINTING_NORMAL);
  font_ptr small = open_font(fonts.sans_bold, 13, TTF_HINTING_NORMAL);
  if (!s || !font || !small) return report(path, "cannot open the keyboard face");
  rounded_rect(s.get(), 0, 0, w, h, 18, {52, 44, 38, 255});
  rounded_rect(s.get(), 6, 6, w - 12, h - 12, 14, {28, 24, 22, 255});
  for (const key& k : keys) {
    const double x = k.x1, y = k.y1 * sy, kw = k.x2 - k.x1 + 1, kh = (k.y2 - k.y1 + 1) * sy;
    // The second character tells "F1" from the letter key "F", and in the next line "COIN" from
    // "C".
    const bool function_key = k.label[0] == 'F' && k.label[1] != '\0';
    const bool coin = k.label[0] == 'C' && k.label[1] != '\0';
    const rgba cap = function_key ? rgba{178, 58, 40, 255} : coin ? rgba{196, 160, 40, 255} : rgba{214, 206, 190, 255};
    // The dark shape sits 2 pixels lower and the cap is 2 pixels shorter, so a 4-pixel shadow
    // shows beneath each cap.
    rounded_rect(s.get(), x, y + 2, kw, kh, 7, {10, 8, 8, 255});
    rounded_rect(s.get(), x, y, kw, kh - 2, 7, cap);
    const SDL_Rect box{static_cast<int>(x), static_cast<int>(y), static_cast<int>(kw), static_cast<int>(kh)};
    TTF_Font* face = (function_key || coin) ? small.get() : font.get();
    if (!draw_text_centred(s.get(), face, k.label, box, {24, 20, 18, 255}, text_mode::blended))
      return report(path, "cannot render a key label");
  }
  return save_png(s, path);
}

}  // namespace assetgen
