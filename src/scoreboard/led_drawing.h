// Drawing with the loaded pictures: LED digits and labels on the scoreboard panel, rows of small LED
// cells on the overlay, and the annunciator lamps.
#pragma once
#include <cstdint>

namespace video {

// LED picture `code` (0..17) on the scoreboard panel at (x, y), both taken as 16-bit signed values.
// `last` is the number of LEDs in one complete redraw minus one: once that many have been drawn the
// panel's texture would be rebuilt, which cannot happen without a renderer, so from then on the
// result is false. False also for a code outside 0..17 and for a failed copy (logged, quit raised).
bool draw_led(int code, int x, int y, uint8_t last);
// Label picture `slot` (0..4) on the scoreboard panel; false for another slot.
bool draw_score_image(int slot, int x, int y);
// `count` cells of the overlay LED strip (cell values[i]) at x + 8i, y of the overlay, each over a
// dark drop shadow unless "-original_overlay" is set; the overlay then belongs to this drawing.
void draw_overlay_leds(const unsigned* values, int count, int x, int y);
// The three annunciator lamps with lamp `lit` (1..3) lit, 0 none. There is no annunciator surface
// in this core, so only the update is counted.
bool draw_annunciators(int lit);
// Annunciator updates since load, and the lamp the last one lit.
int annunciator_updates();
int last_annunciator_lit();

// Back to load-time values: no LEDs counted, shadow colour not yet known, no annunciator update.
void led_drawing_reset();

}  // namespace video
