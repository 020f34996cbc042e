// The TMS9128NL's state and the drawing steps its port handlers share.
#pragma once
#include "platform/sdl3.h"

namespace tms9128nl {

constexpr int WIDTH = 320, HEIGHT = 240;
// The chip addresses 16 KiB; its 14-bit address counters wrap there.
constexpr unsigned VRAM_SIZE = 0x4000;
constexpr unsigned ADDRESS_MASK = VRAM_SIZE - 1;
// The border rows above and below the drawing area without "-vertical_stretch".
constexpr int UNSTRETCHED = 24;

enum video_mode : int { GRAPHICS_I = 0, TEXT = 1, GRAPHICS_II = 2, MULTICOLOUR = 3 };

// Palette indexes of the picture.
constexpr Uint8 INDEX_BACKDROP = 0;
// Graphics II blends of foreground and backdrop, used between widened pixels.
constexpr Uint8 INDEX_BLEND_QUARTER = 1, INDEX_BLEND_HALF = 2, INDEX_BLEND_THREE_QUARTERS = 3;
constexpr Uint8 INDEX_RED = 64, INDEX_RED_EDGE = 65, INDEX_GREY = 68;
constexpr Uint8 INDEX_SEE_THROUGH = 127;
constexpr Uint8 INDEX_FOREGROUND = 255;

// How a cell's set pattern bits are inked.
enum cell_kind : int { KIND_FOREGROUND = 0, KIND_RED = 1, KIND_GREY = 2, KIND_SHIFTED = 3 };

struct chip_state {
  Uint8 vram[VRAM_SIZE];
  Uint8 registers[8];
  bool control_latch;
  Uint8 first_byte;
  unsigned write_address, read_address;
  int mode;
  // The mode in force when a mode change last cleared the screen.
  int cleared_mode;
  bool display_enabled;
  Uint8 pattern_table;
  Uint8 foreground, backdrop;
  bool interrupt_enabled;
  bool transparent_request, transparent;
  // gtg: a grey character was drawn over the video since the last clear.
  bool grey_char_drawn;
  // Over the video, a blank was skipped and nothing else drawn since.
  bool blank_pending;
  int stretch, row_offset;
  bool compact, spritelite, gtg_layout;
  Uint8 picture[WIDTH * HEIGHT];
  // An overlay the picture does not fit was reported.
  bool overlay_refusal_logged;
};

extern chip_state chip;

// The game hands its overlay over again.
void mark_changed();
void clear_screen();
void draw_char(Uint8 code, int column, int row, int kind);
// Palette indexes 0 and 255 (and in graphics II the blends and fixed colours) from the colours.
void calc_palette();
void set_colours(Uint8 foreground, Uint8 backdrop);

}  // namespace tms9128nl
