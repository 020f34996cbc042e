// The TMS9128NL's ports and registers, and where each name-table write lands in the two built-in
// screen layouts.
#include "video/tms9128nl.h"

#include <algorithm>
#include <cstring>

#include "startup/ground/log.h"
#include "video/game_link.h"
#include "video/tms9128nl_state.h"

namespace tms9128nl {

chip_state chip;

namespace {

// Text mode's name table at address 0: 40 cells by 24 rows.
constexpr unsigned TEXT_COLUMNS = 40;
constexpr unsigned TEXT_LAST_CELL = TEXT_COLUMNS * 24 - 1;
// Graphics II: the name table the two games use, 32 cells by 24 rows.
constexpr unsigned NAME_TABLE_FIRST = 0x3BFF, NAME_TABLE_LAST = 0x3EFF;
constexpr unsigned GTG_NAME_TABLE = 0x3C00, DEFAULT_NAME_TABLE = 0x3C01;
// gtg's input cursor: the byte's value is its pixel column.
constexpr unsigned GTG_CURSOR = 0x3801;
constexpr Uint8 CURSOR_CODE = 0x5F;
constexpr int CURSOR_ROW = 19;
// The score marker gtg draws beside its lower-right text.
constexpr Uint8 MARKER_CODE = 0x1A;
constexpr int MARKER_COLUMN = 16, MARKER_ROW = 15;
constexpr unsigned GTG_PLAIN_38 = 0x3D94;
constexpr Uint8 CLEAR_CODE = 0xFF;
constexpr int CLEAR_COLUMN = 14;

bool in_grey_range(Uint8 v) { return v >= 0x60 && v <= 0x68; }

void set_mode(int mode) {
  chip.mode = mode;
  if (mode == chip.cleared_mode) return;
  clear_screen();
  chip.cleared_mode = mode;
}

void write_register(unsigned n, Uint8 v) {
  if (n > 7) return;
  chip.registers[n] = v;
  switch (n) {
    case 0:
      if (v & 0x02) set_mode(GRAPHICS_II);
      break;
    case 1:
      if (v & 0x08) set_mode(MULTICOLOUR);
      else if (v & 0x10) set_mode(TEXT);
      else if (!(chip.registers[0] & 0x02)) set_mode(GRAPHICS_I);
      chip.interrupt_enabled = (v & 0x20) != 0;
      chip.display_enabled = (v & 0x40) != 0;
      if (!chip.display_enabled) clear_screen();
      break;
    case 4:
      chip.pattern_table = v & 7;
      break;
    case 7:
      set_colours(v >> 4, v & 0x0F);
      break;
    default:  // name, colour and sprite tables: nothing drawn from them
      break;
  }
}

void draw_text_cell(unsigned a, Uint8 value) {
  if (a > TEXT_LAST_CELL) return;
  const int row = int(a / TEXT_COLUMNS), column = int(a % TEXT_COLUMNS);
  int draw_row = row + chip.row_offset;
  // The top line stays at the top of a lowered screen; blanks there clear both places.
  if (chip.row_offset != 0 && row == 0) {
    if (value == 0) draw_char(0, column, 0, KIND_FOREGROUND);
    else if (!in_grey_range(value)) draw_row = 0;
  }
  draw_char(value, column, draw_row, KIND_FOREGROUND);
}

// 0xFF at the top of a lowered screen is the games' clear: column 14 of the first row wipes it.
bool lowered_clear(int cell, int column, Uint8 value) {
  if (chip.row_offset == 0 || value != CLEAR_CODE) return false;
  if (cell <= 31 && column == CLEAR_COLUMN) clear_screen();
  return true;
}

int gtg_kind(unsigned a, Uint8 value, int column, int row, int c) {
  if (value <= 0x1B) return KIND_FOREGROUND;
  if (value == 0x1C || value == 0x1E || value == 0x3E || value == 0x40)
    return chip.transparent_request ? KIND_FOREGROUND : KIND_RED;
  if (value == 0x38) return a == GTG_PLAIN_38 ? KIND_FOREGROUND : KIND_RED;
  if (value <= 0x40) return KIND_FOREGROUND;
  if (in_grey_range(value)) {
    if (!chip.transparent) return KIND_FOREGROUND;
    chip.grey_char_drawn = true;
    return KIND_GREY;
  }
  if (value >= 0x71 && value <= 0x73) {
    if (column == 22 && row >= 14) draw_char(MARKER_CODE, c + MARKER_COLUMN, chip.row_offset + MARKER_ROW, KIND_SHIFTED);
    return KIND_RED;
  }
  return KIND_FOREGROUND;
}

void draw_graphics_ii(unsigned a, Uint8 value) {
  const int c = chip.compact ? 4 : 0;
  if (a < NAME_TABLE_FIRST || a > NAME_TABLE_LAST) {
    if (chip.gtg_layout) {
      if (a == GTG_CURSOR) draw_char(CURSOR_CODE, c + value / 8, chip.row_offset + CURSOR_ROW, KIND_RED);
      calc_palette();
    } else {
      set_colours(value >> 4, value & 0x0F);
    }
    return;
  }
  const int cell = int(a) - int(chip.gtg_layout ? GTG_NAME_TABLE : DEFAULT_NAME_TABLE);
  if (cell < 0) return;
  const int column = cell & 31, row = cell >> 5;
  if (lowered_clear(cell, column, value)) return;
  if (chip.gtg_layout) {
    const int kind = gtg_kind(a, value, column, row, c);
    draw_char(value, c + column - 1, row + chip.row_offset, kind);
  } else if (column != 31) {
    draw_char(value, c + column, row, KIND_FOREGROUND);
  }
}

void reset_chip() {
  std::memset(chip.vram, 0, sizeof chip.vram);
  std::memset(chip.registers, 0, sizeof chip.registers);
  chip.control_latch = false;
  chip.first_byte = 0;
  chip.write_address = chip.read_address = 0;
  chip.mode = chip.cleared_mode = GRAPHICS_I;
  chip.display_enabled = true;
  chip.pattern_table = 0;
  chip.foreground = 15;
  chip.backdrop = 0;
  chip.interrupt_enabled = false;
  chip.transparent_request = chip.transparent = false;
  chip.grey_char_drawn = false;
}

}  // namespace

void set_colours(Uint8 foreground, Uint8 backdrop) {
  chip.foreground = foreground;
  chip.backdrop = backdrop;
  calc_palette();
}

}  // namespace tms9128nl

using namespace tms9128nl;

void tms9128nl_write_port0(Uint8 value) {
  const unsigned a = chip.write_address;
  chip.vram[a] = value;
  chip.write_address = (a + 1) & ADDRESS_MASK;
  if (video::game_link* game = video::current_game_link()) game->set_overlay_clip_x(0);
  if (!chip.display_enabled) return;
  if (chip.mode == TEXT) draw_text_cell(a, value);
  else if (chip.mode == GRAPHICS_II) draw_graphics_ii(a, value);
}

void tms9128nl_write_port1(Uint8 value) {
  if (!chip.control_latch) {
    chip.first_byte = value;
    chip.write_address = chip.read_address = 0;
    LOGD("lowbyte: %d", value);
  } else if (!(value & 0x80)) {
    // Bit 6 tells a read set-up from a write set-up; both counters follow either.
    chip.write_address = chip.read_address = (unsigned(value & 0x3F) << 8) | chip.first_byte;
  } else {
    write_register(value & 0x7Fu, chip.first_byte);
  }
  chip.control_latch = !chip.control_latch;
}

Uint8 tms9128nl_read_port0() {
  const Uint8 value = chip.vram[chip.read_address];
  chip.read_address = (chip.read_address + 1) & ADDRESS_MASK;
  return value;
}

bool tms9128nl_int_enabled() { return chip.interrupt_enabled; }
void tms9128nl_set_transparent_bg() { chip.transparent_request = true; }
void tms9128nl_set_gtg_mode() { chip.gtg_layout = true; }
void tms9128nl_set_spritelite() { chip.spritelite = true; }
void tms9128nl_set_compact() { chip.compact = true; }

void tms9128nl_reset() {
  reset_chip();
  const video::game_link* game = video::current_game_link();
  // The border is at most the unstretched 24 rows; "-vertical_stretch" only takes rows away.
  chip.stretch = std::clamp(game ? game->vertical_stretch() : UNSTRETCHED, 0, UNSTRETCHED);
  chip.row_offset = (UNSTRETCHED - chip.stretch) / 8;
}

void tms9128nl_module_reset() {
  reset_chip();
  chip.blank_pending = true;
  chip.stretch = UNSTRETCHED;
  chip.row_offset = 0;
  chip.compact = chip.spritelite = chip.gtg_layout = false;
  chip.overlay_refusal_logged = false;
  std::memset(chip.picture, 0, sizeof chip.picture);
}
