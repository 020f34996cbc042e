// The TMS9128NL's colours and the overlay palette made from them.
#include "ground/log.h"
#include "video/game_link.h"
#include "video/palette.h"
#include "game/chips/tms9128nl.h"

namespace tms9128nl {
namespace {

struct rgb {
  Uint8 r, g, b;
};

// Indexed by the chip's colour number, so the order is fixed; colours 0 and 1 are both black here.
constexpr rgb chip_colours[16] = {
    {0, 0, 0},       {0, 0, 0},       {36, 219, 36},   {109, 255, 109}, {36, 36, 255},   {73, 109, 255},
    {182, 36, 36},   {73, 219, 255},  {255, 36, 36},   {255, 109, 109}, {219, 219, 36},  {219, 219, 146},
    {36, 146, 36},   {219, 73, 182},  {182, 182, 182}, {255, 255, 255},
};
constexpr rgb fixed_red = {155, 34, 34}, fixed_grey = {45, 45, 45};
// Colour 6 while the video shows through, and gtg's colour 5.
constexpr rgb see_through_red = {125, 0, 128}, gtg_white = {240, 240, 240};
constexpr Uint8 see_through_grey = 0x7F;
// gtg moves its overlay right while its grey text is up.
constexpr int gtg_grey_clip_x = 10;

// Alpha is left alone, so the caller's value stays in force.
void put(const rgb& c, SDL_Color* out) {
  out->r = c.r;
  out->g = c.g;
  out->b = c.b;
}

// gtg shows some chip colours differently.
Uint8 gtg_colour(Uint8 colour) {
  // Runs before the table lookup: 2 and 12 come out black through entry 1, and 3 takes the blue of
  // entry 4.
  if (colour == 2 || colour == 12) return 1;
  if (colour == 3) return 4;
  return colour;
}

// Weighted mean per channel, rounded down and opaque. White over black at 1 to 3 gives (255 * 1 +
// 0 * 3) / 4 = 63. The weights must not add up to 0.
SDL_Color blend(const SDL_Color& a, int weight_a, const SDL_Color& b, int weight_b) {
  const int total = weight_a + weight_b;
  return SDL_Color{Uint8((a.r * weight_a + b.r * weight_b) / total), Uint8((a.g * weight_a + b.g * weight_b) / total),
                   Uint8((a.b * weight_a + b.b * weight_b) / total), 255};
}

}  // namespace

void convert_color(chip_state& chip, Uint8 colour, SDL_Color* out) {
  if (chip.gtg_layout) {
    colour = gtg_colour(colour);
    if (colour == 5) {
      // A lookup with a side effect: write_port0 sets the clip back to 0 before it draws, so the
      // shift lasts only if a palette calculation after that comes through here again.
      if (chip.grey_char_drawn)
        if (video::game_link* game = video::current_game_link()) game->set_overlay_clip_x(gtg_grey_clip_x);
      put(gtg_white, out);
      return;
    }
  }
  // Tested ahead of the table, which would otherwise answer for 6 as well.
  if (colour == 6 && chip.transparent) put(see_through_red, out);
  else if (colour < 16) put(chip_colours[colour], out);
  else if (colour == index_red) put(fixed_red, out);
  else if (colour == index_grey) put(fixed_grey, out);
  else LOGW("UNSUPPORTED COLOR passed into convert color : %d", int(colour));
}

void calc_palette(chip_state& chip) {
  // Opaque black is the fallback: convert_color never writes alpha and leaves the colour untouched
  // for a number it doesn't know.
  SDL_Color fg{0, 0, 0, 255}, bg{0, 0, 0, 255}, red{0, 0, 0, 255}, grey{0, 0, 0, 255};
  convert_color(chip, chip.foreground, &fg);
  convert_color(chip, chip.backdrop, &bg);
  convert_color(chip, index_red, &red);
  convert_color(chip, index_grey, &grey);
  palette::set_color(index_backdrop, bg);
  palette::set_color(index_foreground, fg);
  // Only graphics II draws red or grey cells and widens rows with blends, so in other modes these
  // entries keep their last values.
  if (chip.mode == mode_graphics_2) {
    palette::set_color(index_blend_quarter, blend(fg, 1, bg, 3));
    palette::set_color(index_blend_half, blend(fg, 1, bg, 1));
    palette::set_color(index_blend_three_quarters, blend(fg, 3, bg, 1));
    palette::set_color(index_red, red);
    palette::set_color(index_red_edge, blend(red, 3, bg, 1));
    palette::set_color(index_grey, grey);
  }
  palette::finalize();
  mark_changed();
}

void video_chip::palette_calculate() {
  palette::set_transparency(index_backdrop, false);
  palette::set_transparency(index_see_through, true);
  palette::set_color(index_see_through, SDL_Color{see_through_grey, see_through_grey, see_through_grey, 0});
  // Must come before the reset, which puts the colours and mode back to their defaults without
  // recalculating the palette.
  calc_palette(chip_);
  reset();
}

}  // namespace tms9128nl
