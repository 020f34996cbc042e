// The laireuro board's character screen: 18 x 9 cells from video RAM (a code byte and an
// attribute byte per cell, 64 bytes a row), each cell 8 pattern pixels and 2 spacing pixels wide
// and 16 rows high from the 8 KB character ROM, every source pixel drawn 2 x 2 into a 360 x 288
// picture of nine-colour indexes (0-7: bit 0 red, bit 1 green, bit 2 blue; 8 transparent).
#pragma once
#include <cstdint>

class indexed_canvas;

namespace laireuro_screen {

constexpr unsigned width = 360, height = 288;
constexpr unsigned video_ram_size = 0x800;  // 0xC000-0xC7FF
constexpr unsigned char_rom_size = 0x2000;
constexpr uint8_t transparent = 8;

// The colour register (0xE028): bit 2 turns the screen on, bit 1 selects the upper half of the
// character ROM and a black background (blue when clear). With the screen off every pixel is
// transparent. Draws into the top left 360 x 288 pixels of `picture`.
void draw(const uint8_t* video_ram, const uint8_t* char_rom, uint8_t colour_register, indexed_canvas& picture);

// The colour index a cell's attribute byte gives: itself up to 8, else its colour bits.
uint8_t attribute_colour(uint8_t attribute);

}  // namespace laireuro_screen
