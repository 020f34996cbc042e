// The TMS9128NL's state and the drawing steps its port handlers share. The state belongs to the
// `video_chip` object of the board that has the chip; each step works on the state it is given.
#pragma once
#include "platform/sdl3.h"

namespace tms9128nl {

constexpr int picture_width = 320, picture_height = 240;
// The chip addresses 16 KiB; its 14-bit address counters wrap there.
constexpr unsigned vram_size = 0x4000;
constexpr unsigned vram_address_mask = vram_size - 1;
// The border rows above and below the drawing area without "-vertical_stretch".
constexpr int unstretched_rows = 24;

enum video_mode : int { mode_graphics_1 = 0, mode_text = 1, mode_graphics_2 = 2, mode_multicolour = 3 };

// Palette indexes of the picture.
constexpr Uint8 index_backdrop = 0;
// Graphics II blends of foreground and backdrop, used between widened pixels.
constexpr Uint8 index_blend_quarter = 1, index_blend_half = 2, index_blend_three_quarters = 3;
constexpr Uint8 index_red = 64, index_red_edge = 65, index_grey = 68;
constexpr Uint8 index_see_through = 127;
constexpr Uint8 index_foreground = 255;

// How a cell's set pattern bits are inked.
enum cell_kind : int { kind_foreground = 0, kind_red = 1, kind_grey = 2, kind_shifted = 3 };

// The chip at power-on: memory, registers and picture clear, nothing drawn over the video yet.
struct chip_state {
  Uint8 vram[vram_size] = {};
  Uint8 registers[8] = {};
  bool control_latch = false;
  Uint8 first_byte = 0;
  unsigned write_address = 0, read_address = 0;
  int mode = mode_graphics_1;
  // The mode in force when a mode change last cleared the screen.
  int cleared_mode = mode_graphics_1;
  bool display_enabled = true;
  Uint8 pattern_table = 0;
  Uint8 foreground = 15, backdrop = 0;
  bool interrupt_enabled = false;
  bool transparent_request = false, transparent = false;
  // gtg: a grey character was drawn over the video since the last clear.
  bool grey_char_drawn = false;
  // Over the video, a blank was skipped and nothing else drawn since.
  bool blank_pending = true;
  int stretch = unstretched_rows, row_offset = 0;
  bool compact = false, spritelite = false, gtg_layout = false;
  Uint8 picture[picture_width * picture_height] = {};
  // An overlay the picture does not fit was reported.
  bool overlay_refusal_logged = false;
};

// The game hands its overlay over again.
void mark_changed();
void clear_screen(chip_state& chip);
void draw_char(chip_state& chip, Uint8 code, int column, int row, int kind);
// Palette indexes 0 and 255 (and in graphics II the blends and fixed colours) from the colours.
void calc_palette(chip_state& chip);
void set_colours(chip_state& chip, Uint8 foreground, Uint8 backdrop);
// Colour 0-15 of the chip or one of the fixed colours 64 and 68; red, green and blue only. Any other
// number is logged and leaves `out` as it was.
void convert_color(chip_state& chip, Uint8 colour, SDL_Color* out);

}  // namespace tms9128nl
