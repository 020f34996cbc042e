/*
 * Paints a character display from video RAM and a character ROM into an indexed canvas. draw goes
 * cell by cell, asks attribute_colour for the foreground, and keeps no state between calls, so
 * each call repaints the full area from the bytes it is given.
 */
#include "game/laireuro_screen.h"

#include "game/indexed_canvas.h"

namespace laireuro_screen {
namespace {

constexpr unsigned columns = 18, rows = 9;
constexpr unsigned cell_width = 10, cell_height = 16, pattern_width = 8;
constexpr unsigned scale = 2;
constexpr unsigned first_cell = 0x43;  // 0xC043
constexpr unsigned row_stride = 64, cell_stride = 2;
constexpr uint8_t screen_on = 0x04, upper_half = 0x02;
constexpr uint8_t black = 0, blue = 4;
constexpr uint8_t colour_bits = 0x07;

}  // namespace

// 0x0B gives 3, while 8 stays 8, the transparent index.
uint8_t attribute_colour(uint8_t attribute) {
  // The palette has nine colours; a larger byte keeps only the bits the board decodes.
  return attribute <= transparent ? attribute : uint8_t(attribute & colour_bits);
}

void draw(const uint8_t* video_ram, const uint8_t* char_rom, uint8_t colour_register, indexed_canvas& picture) {
  const bool on = colour_register & screen_on;
  // Bit 1 shifted by 11 lands on 0x1000. A code needs at most 255 * 16 + 15 = 0xFFF, so the OR
  // cannot disturb the offset.
  const unsigned rom_half = (unsigned(colour_register) << 11) & 0x1000;
  const uint8_t background = (colour_register & upper_half) ? black : blue;
  for (unsigned r = 0; r < rows; ++r) {
    for (unsigned c = 0; c < columns; ++c) {
      const unsigned cell = first_cell + cell_stride * c + row_stride * r;
      const uint8_t code = video_ram[cell];
      const uint8_t foreground = attribute_colour(video_ram[cell + 1]);
      for (unsigned k = 0; k < cell_height; ++k) {
        const uint8_t pattern = char_rom[rom_half | (unsigned(code) * cell_height + k)];
        for (unsigned x = 0; x < cell_width; ++x) {
          uint8_t colour = transparent;
          // Bit 0 is the leftmost pixel; columns 8 and 9 take the background without looking at
          // the pattern.
          if (on) colour = (x < pattern_width && (pattern >> x & 1)) ? foreground : background;
          const int left = int((c * cell_width + x) * scale), top = int((r * cell_height + k) * scale);
          picture.fill_rect(left, top, int(scale), int(scale), colour);
        }
      }
    }
  }
}

}  // namespace laireuro_screen
