/*
 * Draws text by copying glyph cells out of two pictures: the console font, loaded here on first
 * use, and the LDP-1450 characters, borrowed from the picture table. Outlined strings and progress
 * lines both end in lr_draw_console_text. Progress lines also keep a copy of the overlay rows
 * beneath them, which is put back before each redraw and on clearing. draw_osd and
 * draw_text_at_cell have empty bodies.
 */
#include "video/text_drawing.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ground/log.h"
#include "ground/quit_flag.h"
#include "video/draw_internal.h"
#include "video/overlay.h"
#include "video/pictures.h"
#include "video/video_flags.h"
#include "video/yuv_buffers.h"

namespace video {
namespace {

constexpr int kGlyphW = 6, kGlyphH = 13;
constexpr SDL_Color kOutline = {61, 56, 54, 255};
constexpr SDL_Color kWhite = {255, 255, 255, 255};

// LDP-1450 line: cells of 16 x 16 placed 15 pixels apart, short lines padded to 11 characters.
constexpr int kPlayerCell = 16, kPlayerAdvance = 15;
constexpr std::size_t kPlayerLine = 11;
constexpr int kPlayerBlankCell = 784, kPlayerCursorCell = 800;
constexpr char kPlayerCursor = 19;

// Owned here and shared by all console text until text_drawing_shutdown frees it.
SDL_Surface* console_font = nullptr;
bool console_font_missing_reported = false;

// The overlay rows the progress lines cover, as they were before the first line was drawn.
struct saved_rows {
  // Only compared with the current overlay, never dereferenced, so it may outlive the surface it
  // names.
  const SDL_Surface* surface = nullptr;
  int w = 0, h = 0, first = 0, count = 0;
  std::vector<uint8_t> bytes;
};
saved_rows under_progress;

// False when the font picture is missing; reported once per load, tried again on every call.
bool have_console_font() {
  if (console_font) return true;
  console_font = load_pics_bmp("ConsoleFont.bmp");
  if (!console_font) {
    if (!console_font_missing_reported) LOGE("Could not load pics/ConsoleFont.bmp");
    console_font_missing_reported = true;
    return false;
  }
  // Magenta becomes transparent, so the glyph background leaves the target's pixels alone.
  SDL_SetColorKey(console_font, SDL_TRUE, SDL_MapRGB(console_font->format, 255, 0, 255));
  return true;
}

// Gives the x of a character's cell: '&' (38) lies at 16, '9' at 320, 'A' at 368 and 'Z' at 768.
// Anything else, lower case included, gets the blank cell.
int player_cell_x(unsigned char ch) {
  if (ch >= '&' && ch <= '9') return (ch - 37) * kPlayerCell;
  if (ch >= 'A' && ch <= 'Z') return (ch - 42) * kPlayerCell;
  if (ch == kPlayerCursor) return kPlayerCursorCell;
  return kPlayerBlankCell;
}

uint8_t* row_of(SDL_Surface* s, int y) { return static_cast<uint8_t*>(s->pixels) + std::size_t(y) * std::size_t(s->pitch); }

bool rows_saved_of(const SDL_Surface* s) { return under_progress.surface == s && under_progress.w == s->w && under_progress.h == s->h; }

// Copies whole rows including pitch padding, so restoring is a single memcpy.
void save_rows(SDL_Surface* s, int first, int count) {
  under_progress = {s, s->w, s->h, first, count, {}};
  under_progress.bytes.assign(row_of(s, first), row_of(s, first) + std::size_t(count) * std::size_t(s->pitch));
}

void restore_rows(SDL_Surface* s) {
  std::memcpy(row_of(s, under_progress.first), under_progress.bytes.data(), under_progress.bytes.size());
}

// A 20-character line is 120 pixels wide and starts at x = 100 on a 320-wide surface. The text
// must not be null, as strlen runs before the null test in lr_draw_console_text.
void draw_centred(const char* text, int y, SDL_Surface* s) {
  const int width = kGlyphW * int(std::strlen(text));
  lr_draw_console_text(text, int((s->w - width) * 0.5), y, s, kWhite);
}

}  // namespace

void lr_draw_console_text(const char* text, int x, int y, SDL_Surface* surface, SDL_Color colour) {
  if (!text || !have_console_font()) return;
  // The tint stays on the shared font surface, so each call has to set its own before copying.
  SDL_SetSurfaceColorMod(console_font, colour.r, colour.g, colour.b);
  for (std::size_t i = 0; text[i]; ++i) {
    // The cast keeps bytes above 127 from giving a negative offset; 'A' (65) is read from x = 390.
    const SDL_Rect glyph = {kGlyphW * static_cast<unsigned char>(text[i]), 0, kGlyphW, kGlyphH};
    blit_at(console_font, &glyph, surface, x + kGlyphW * int(i), y);
  }
}

void draw_string(const char* text, int x, int y, SDL_Surface* surface, SDL_Color colour, bool outline) {
  if (outline) {
    lr_draw_console_text(text, x - 1, y, surface, kOutline);
    lr_draw_console_text(text, x + 1, y, surface, kOutline);
    lr_draw_console_text(text, x, y - 1, surface, kOutline);
    lr_draw_console_text(text, x, y + 1, surface, kOutline);
  }
  lr_draw_console_text(text, x, y, surface, colour);
}

void draw_singleline_LDP1450(char* text, int x, int y) {
  SDL_Surface* overlay = get_overlay_for_drawing();
  set_video_flag(VF_OVERLAY_OWNED, true);
  // The player's cell positions are for a 640-wide picture; a 720-wide 4:3 picture shows them
  // a quarter closer to the left edge.
  if (get_aspect_ratio() == 133 && get_yuv_width_setting() == 720) x -= x >> 2;
  std::string line = text ? text : "";
  // Longer lines are drawn in full. The padding blanks out the cells a previous, longer line may
  // have left.
  if (line.size() < kPlayerLine) line.resize(kPlayerLine, ' ');
  SDL_Surface* font = picture(PIC_LDP1450_FONT);
  for (const char ch : line) {
    SDL_Rect place = {x, y, kPlayerCell, kPlayerCell};
    // Black in the font is transparent once converted, so old text would show through without this
    // fill.
    if (overlay) SDL_FillRect(overlay, &place, 0);
    const SDL_Rect cell = {player_cell_x(static_cast<unsigned char>(ch)), 0, kPlayerCell, kPlayerCell};
    if (!blit_at(font, &cell, overlay, x, y)) {
      LOGE("Could not draw LDP1450 line: %s", SDL_GetError());
      quit_flag_set();
      return;
    }
    x += kPlayerAdvance;
  }
}

// Notices and cell texts are drawn by the renderer's text engine with the notice font; neither
// exists without a window.
void draw_osd(const char*, bool, bool) {}

void show_progress_lines(const char* first, const char* second) {
  SDL_Surface* s = overlay_surface();
  if (!s) return;
  const int y1 = s->h / 2, y2 = s->h * 55 / 100;
  // On a 240-row overlay the lines start at 120 and 132, so rows 120 to 144 are covered. Clamping
  // keeps the copied range inside a very low surface.
  const int top = std::clamp(std::min(y1, y2), 0, s->h), bottom = std::clamp(std::max(y1, y2) + kGlyphH, 0, s->h);
  // The first copy is reused while the overlay stays the same; saving again would capture the
  // previous lines as background.
  if (rows_saved_of(s))
    restore_rows(s);
  else
    save_rows(s, top, bottom - top);
  draw_centred(first, y1, s);
  draw_centred(second, y2, s);
  get_overlay_for_drawing();
}

void clear_progress_lines() {
  SDL_Surface* s = overlay_surface();
  // If the overlay has been replaced or resized, the copy no longer fits and is dropped without
  // being written back.
  if (s && rows_saved_of(s)) {
    restore_rows(s);
    get_overlay_for_drawing();
  }
  under_progress = {};
}

void text_drawing_shutdown() {
  if (console_font) SDL_DestroySurface(console_font);
  // The null pointer makes the next console text load the font again.
  console_font = nullptr;
  under_progress = {};
}

void text_drawing_reset() {
  text_drawing_shutdown();
  console_font_missing_reported = false;
}

}  // namespace video

void draw_text_at_cell(const char*, unsigned, unsigned) {}
