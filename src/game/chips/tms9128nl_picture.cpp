// The TMS9128NL's picture: character cells, the screen clear, and the repaint that hands the
// picture to the game's overlay, widened from 256 to 320 pixels in graphics II.
#include <algorithm>
#include <cstring>

#include "ground/log.h"
#include "video/game_link.h"
#include "game/chips/tms9128nl.h"

namespace tms9128nl {

namespace {

constexpr int cell_pixels = 8;
// Graphics II's fixed pattern of code 255 and the thirds of its pattern table.
constexpr unsigned pattern_255_top = 0x7F8, pattern_255_lower = 0xFF8;
constexpr unsigned middle_third = 0x800, default_lower_patterns = 0x3800;
// Widening: four source pixels become five.
constexpr int source_width = 256;

bool is_blank(Uint8 code) { return code == 0 || code == 255; }

Uint8* picture_row(chip_state& chip, int y) { return chip.picture + y * picture_width; }

// One row of up to eight pixels from x, clipped to the picture.
template <class Pixel>
void span(chip_state& chip, int x, int y, int count, Pixel pixel) {
  if (y < 0 || y >= picture_height) return;
  const int first = std::max(x, 0), end = std::min(x + count, picture_width);
  Uint8* row = picture_row(chip, y);
  for (int px = first; px < end; ++px) row[px] = pixel(px - x, row[px]);
}

// Graphics II uses fixed patterns and colours for the two games' screens.
unsigned graphics_ii_pattern(chip_state& chip, Uint8 code, int row) {
  if (code == 255) {
    set_colours(chip, 0, 5);
    return row <= 7 ? pattern_255_top : pattern_255_lower;
  }
  if (row <= 11) {
    set_colours(chip, 5, 1);
    return code * 8u + (row >= 8 ? middle_third : 0);
  }
  return code * 8u + (chip.gtg_layout ? 0 : default_lower_patterns);
}

bool overlay_fits(const SDL_Surface* surface) {
  return surface->format->BytesPerPixel == 1 && surface->w >= picture_width && surface->h >= picture_height;
}

// Hands every picture row to `row` with the overlay row it fills.
template <class Row>
void deliver(chip_state& chip, Row row) {
  const video::game_link* game = video::current_game_link();
  SDL_Surface* overlay = game ? game->active_video_overlay() : nullptr;
  if (!overlay) return;
  if (!overlay_fits(overlay)) {
    if (!chip.overlay_refusal_logged)
      LOGE("The video chip's picture needs an 8-bit overlay of %dx%d; this one is %dx%d at %d bits", picture_width, picture_height,
           overlay->w, overlay->h, int(overlay->format->BitsPerPixel));
    chip.overlay_refusal_logged = true;
    return;
  }
  const bool locked = SDL_MUSTLOCK(overlay) && SDL_LockSurface(overlay) == 0;
  for (int y = 0; y < picture_height; ++y)
    row(picture_row(chip, y), static_cast<Uint8*>(overlay->pixels) + y * overlay->pitch);
  if (locked) SDL_UnlockSurface(overlay);
}

// Four source pixels a, b, c, d become a, (a|b), (b|c), (c|d), d, where an in-between pixel is a
// blend when its neighbours differ; the dark red of index 64 keeps its own edge colour, 65.
void widen_row(const Uint8* src, Uint8* out) {
  for (int g = 0; g < source_width / 4; ++g) {
    const Uint8 a = src[4 * g], b = src[4 * g + 1], c = src[4 * g + 2], d = src[4 * g + 3];
    Uint8* o = out + 5 * g;
    const bool keep1 = b == a || b == index_red, keep2 = c == b || c == index_red, keep3 = d == c || d == index_red;
    o[0] = a;
    o[1] = keep1 ? b : a == 0 ? index_blend_three_quarters : a == index_red ? index_red_edge : index_blend_quarter;
    o[2] = keep2 ? c : b == index_red ? index_red_edge : index_blend_half;
    o[3] = keep3 ? d : c == 0 ? index_blend_quarter : c == index_red ? index_red_edge : index_blend_three_quarters;
    o[4] = d;
    if (g > 0 && src[4 * g - 1] == index_red && a == 0 && (keep1 || keep2 || keep3)) o[-1] = index_red_edge;
  }
}

void replace_in_drawing_area(chip_state& chip, Uint8 from, Uint8 to) {
  if (2 * chip.stretch > picture_height - 1) return;
  for (int y = chip.stretch; y <= picture_height - 1 - chip.stretch; ++y)
    std::replace(picture_row(chip, y), picture_row(chip, y) + picture_width, from, to);
}

}  // namespace

void mark_changed() {
  if (video::game_link* game = video::current_game_link()) game->mark_overlay_changed();
}

void clear_screen(chip_state& chip) {
  const Uint8 fill = chip.transparent ? index_see_through : index_backdrop;
  chip.grey_char_drawn = false;
  std::memset(chip.picture, 0, std::size_t(chip.stretch) * picture_width);
  for (int y = chip.stretch; y <= picture_height - 1 - chip.stretch; ++y)
    std::memset(picture_row(chip, y), fill, picture_width);
  mark_changed();
}

void draw_char(chip_state& chip, Uint8 code, int column, int row, int kind) {
  unsigned pattern = chip.pattern_table * 0x800u + code * 8u;
  int x = column * cell_pixels - (kind == kind_shifted ? 2 : 0);
  const Uint8 ink = kind == kind_red ? index_red : kind == kind_grey ? index_grey : index_foreground;
  if (chip.pattern_table == 3) x += 4;

  Uint8 paper = index_backdrop;
  if (chip.transparent) {
    // Over the video, a single blank after text is left out and further blanks open the video.
    if (!is_blank(code)) {
      chip.blank_pending = false;
    } else if (!chip.blank_pending) {
      chip.blank_pending = true;
      return;
    } else {
      paper = index_see_through;
    }
  }
  if (chip.mode == mode_graphics_2) {
    x += 4;
    pattern = graphics_ii_pattern(chip, code, row);
  }

  const int y = row * cell_pixels + chip.stretch;
  for (int r = 0; r < cell_pixels; ++r) {
    const Uint8 bits = chip.vram[(pattern + unsigned(r)) & vram_address_mask];
    span(chip, x, y + r, cell_pixels, [&](int i, Uint8) { return (bits << i & 0x80) ? ink : paper; });
  }
  // Text over the video stands on a dark band to its right.
  if (!chip.spritelite && chip.transparent && !is_blank(code)) {
    for (int r = 0; r < cell_pixels; ++r)
      span(chip, x + cell_pixels, y + r, cell_pixels,
           [](int, Uint8 old) { return old == index_see_through ? index_backdrop : old; });
  }
  mark_changed();
}

void video_chip::video_repaint() {
  chip_state& chip = chip_;
  if (chip.transparent_request != chip.transparent) {
    const bool see_through = chip.transparent_request && (chip.gtg_layout || chip.mode == mode_text);
    if (see_through) replace_in_drawing_area(chip, index_backdrop, index_see_through);
    else replace_in_drawing_area(chip, index_see_through, index_backdrop);
    chip.transparent = chip.transparent_request;
  }
  // The board asks again before every repaint while it wants the video to show.
  chip.transparent_request = false;
  if (chip.mode == mode_graphics_2 && !chip.compact) deliver(chip, widen_row);
  else deliver(chip, [](const Uint8* src, Uint8* out) { std::memcpy(out, src, picture_width); });
}

}  // namespace tms9128nl
