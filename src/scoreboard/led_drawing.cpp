/*
 * Copies LED digits and label pictures onto the scoreboard panel and small LED cells onto the
 * overlay, and counts annunciator updates. A failed LED copy is logged and raises the quit flag.
 * The LED counter, the cached shadow colour and the annunciator values are shared state that lasts
 * until led_drawing_reset.
 */
#include "scoreboard/led_drawing.h"

#include <optional>

#include "ground/log.h"
#include "ground/quit_flag.h"
#include "video/draw_internal.h"
#include "video/overlay.h"
#include "video/pictures.h"
#include "video/video_flags.h"

namespace video {
namespace {

constexpr SDL_Color kShadow = {10, 10, 10, 255};

uint8_t led_count = 0;
std::optional<Uint32> overlay_led_shadow;
int annunciator_count = 0;
int annunciator_lit = 0;

Uint32 shadow_pixel(const SDL_Surface* overlay) {
  if (!overlay_led_shadow) {
    // The strip's pixel format comes first and the overlay's is the fallback. The first result is
    // kept until led_drawing_reset, so later calls map nothing.
    const SDL_Surface* strip = picture(PIC_OVERLAY_LEDS);
    const SDL_PixelFormat* format = strip ? strip->format : overlay ? overlay->format : nullptr;
    overlay_led_shadow = format ? SDL_MapRGBA(format, kShadow.r, kShadow.g, kShadow.b, kShadow.a) : 0;
  }
  return *overlay_led_shadow;
}

}  // namespace

bool draw_led(int code, int x, int y, uint8_t last) {
  if (code < 0 || code >= led_image_count) return false;
  if (!blit_at(led_image(code), nullptr, scoreboard_panel_surface(), int16_t(x), int16_t(y))) {
    LOGE("Could not Blit Scoreboard LED's %s", SDL_GetError());
    quit_flag_set();
    return false;
  }
  // The counter stops at `last`: with last = 3 the first three copies return true, the fourth and
  // later ones false, until led_drawing_reset.
  if (led_count != last) {
    ++led_count;
    return true;
  }
  // The panel is complete; showing it would need a texture, which needs a renderer.
  return false;
}

bool draw_score_image(int slot, int x, int y) {
  if (slot < PIC_PLAYER1 || slot > PIC_TIME) return false;
  blit_at(picture(slot), nullptr, scoreboard_panel_surface(), int16_t(x), int16_t(y));
  return true;
}

void draw_overlay_leds(const unsigned* values, int count, int x, int y) {
  SDL_Surface* overlay = get_overlay_for_drawing();
  SDL_Surface* strip = picture(PIC_OVERLAY_LEDS);
  const Uint32 shadow = shadow_pixel(overlay);
  // Whole cells only: a strip 136 pixels wide with 8-pixel cells gives 17, so values 0 to 16 can
  // be drawn.
  const unsigned cells = strip ? unsigned(strip->w / overlay_led_width) : 0;
  for (int i = 0; i < count; ++i) {
    const int xi = x + overlay_led_width * i;
    if (!video_flag(VF_ORIGINAL_OVERLAY) && overlay) {
      // The shade lies one pixel left of the cell and one below it, and must be filled before the
      // cell is copied over it.
      SDL_Rect shade = {xi - 1, y + 1, overlay_led_width, overlay_led_height};
      SDL_FillRect(overlay, &shade, shadow);
    }
    // A value past the strip's last cell has no picture; its cell stays as it is.
    if (strip && values[i] >= cells) continue;
    const SDL_Rect cell = {overlay_led_width * int(values[i]), 0, overlay_led_width, overlay_led_height};
    if (!blit_at(strip, &cell, overlay, xi, y)) {
      LOGE("Could not Blit Overlay LED's: %s", SDL_GetError());
      quit_flag_set();
      return;
    }
  }
  // Reached only when no copy failed; the early return above leaves the flag as it was.
  set_video_flag(VF_OVERLAY_OWNED, true);
}

bool draw_annunciators(int lit) {
  ++annunciator_count;
  annunciator_lit = lit;
  return true;
}

int annunciator_updates() { return annunciator_count; }
int last_annunciator_lit() { return annunciator_lit; }

void led_drawing_reset() {
  led_count = 0;
  overlay_led_shadow.reset();
  annunciator_count = 0;
  annunciator_lit = 0;
}

}  // namespace video
