// The TMS9128NL's ports and registers, and where each name-table write lands in the two built-in
// screen layouts.
#include "game/chips/tms9128nl.h"

#include <algorithm>

#include "ground/log.h"
#include "video/game_link.h"

namespace tms9128nl {
namespace {

// Text mode's name table at address 0: 40 cells by 24 rows.
constexpr unsigned text_columns = 40;
constexpr unsigned text_last_cell = text_columns * 24 - 1;
// Graphics II: the name table the two games use, 32 cells by 24 rows.
constexpr unsigned name_table_first = 0x3BFF, name_table_last = 0x3EFF;
constexpr unsigned gtg_name_table = 0x3C00, default_name_table = 0x3C01;
// gtg's input cursor: the byte's value is its pixel column.
constexpr unsigned gtg_cursor = 0x3801;
constexpr Uint8 cursor_code = 0x5F;
constexpr int cursor_row = 19;
// The score marker gtg draws beside its lower-right text.
constexpr Uint8 marker_code = 0x1A;
constexpr int marker_column = 16, marker_row = 15;
constexpr unsigned gtg_plain_38 = 0x3D94;
constexpr Uint8 clear_code = 0xFF;
constexpr int clear_column = 14;

bool in_grey_range(Uint8 v) { return v >= 0x60 && v <= 0x68; }

void set_mode(chip_state& chip, int mode) {
  chip.mode = mode;
  if (mode == chip.cleared_mode) return;
  clear_screen(chip);
  chip.cleared_mode = mode;
}

void write_register(chip_state& chip, unsigned n, Uint8 v) {
  if (n > 7) return;
  chip.registers[n] = v;
  switch (n) {
    case 0:
      if (v & 0x02) set_mode(chip, mode_graphics_2);
      break;
    case 1:
      if (v & 0x08) set_mode(chip, mode_multicolour);
      else if (v & 0x10) set_mode(chip, mode_text);
      else if (!(chip.registers[0] & 0x02)) set_mode(chip, mode_graphics_1);
      chip.interrupt_enabled = (v & 0x20) != 0;
      chip.display_enabled = (v & 0x40) != 0;
      if (!chip.display_enabled) clear_screen(chip);
      break;
    case 4:
      chip.pattern_table = v & 7;
      break;
    case 7:
      set_colours(chip, v >> 4, v & 0x0F);
      break;
    default:  // name, colour and sprite tables: nothing drawn from them
      break;
  }
}

void draw_text_cell(chip_state& chip, unsigned a, Uint8 value) {
  if (a > text_last_cell) return;
  const int row = int(a / text_columns), column = int(a % text_columns);
  int draw_row = row + chip.row_offset;
  // The top line stays at the top of a lowered screen; blanks there clear both places.
  if (chip.row_offset != 0 && row == 0) {
    if (value == 0) draw_char(chip, 0, column, 0, kind_foreground);
    else if (!in_grey_range(value)) draw_row = 0;
  }
  draw_char(chip, value, column, draw_row, kind_foreground);
}

// 0xFF at the top of a lowered screen is the games' clear: column 14 of the first row wipes it.
bool lowered_clear(chip_state& chip, int cell, int column, Uint8 value) {
  if (chip.row_offset == 0 || value != clear_code) return false;
  if (cell <= 31 && column == clear_column) clear_screen(chip);
  return true;
}

int gtg_kind(chip_state& chip, unsigned a, Uint8 value, int column, int row, int c) {
  if (value <= 0x1B) return kind_foreground;
  if (value == 0x1C || value == 0x1E || value == 0x3E || value == 0x40)
    return chip.transparent_request ? kind_foreground : kind_red;
  if (value == 0x38) return a == gtg_plain_38 ? kind_foreground : kind_red;
  if (value <= 0x40) return kind_foreground;
  if (in_grey_range(value)) {
    if (!chip.transparent) return kind_foreground;
    chip.grey_char_drawn = true;
    return kind_grey;
  }
  if (value >= 0x71 && value <= 0x73) {
    if (column == 22 && row >= 14)
      draw_char(chip, marker_code, c + marker_column, chip.row_offset + marker_row, kind_shifted);
    return kind_red;
  }
  return kind_foreground;
}

void draw_graphics_ii(chip_state& chip, unsigned a, Uint8 value) {
  const int c = chip.compact ? 4 : 0;
  if (a < name_table_first || a > name_table_last) {
    if (chip.gtg_layout) {
      if (a == gtg_cursor) draw_char(chip, cursor_code, c + value / 8, chip.row_offset + cursor_row, kind_red);
      calc_palette(chip);
    } else {
      set_colours(chip, value >> 4, value & 0x0F);
    }
    return;
  }
  const int cell = int(a) - int(chip.gtg_layout ? gtg_name_table : default_name_table);
  if (cell < 0) return;
  const int column = cell & 31, row = cell >> 5;
  if (lowered_clear(chip, cell, column, value)) return;
  if (chip.gtg_layout) {
    const int kind = gtg_kind(chip, a, value, column, row, c);
    draw_char(chip, value, c + column - 1, row + chip.row_offset, kind);
  } else if (column != 31) {
    draw_char(chip, value, c + column, row, kind_foreground);
  }
}

}  // namespace

void set_colours(chip_state& chip, Uint8 foreground, Uint8 backdrop) {
  chip.foreground = foreground;
  chip.backdrop = backdrop;
  calc_palette(chip);
}

void video_chip::write_port0(Uint8 value) {
  chip_state& chip = chip_;
  const unsigned a = chip.write_address;
  chip.vram[a] = value;
  chip.write_address = (a + 1) & vram_address_mask;
  if (video::game_link* game = video::current_game_link()) game->set_overlay_clip_x(0);
  if (!chip.display_enabled) return;
  if (chip.mode == mode_text) draw_text_cell(chip, a, value);
  else if (chip.mode == mode_graphics_2) draw_graphics_ii(chip, a, value);
}

void video_chip::write_port1(Uint8 value) {
  chip_state& chip = chip_;
  if (!chip.control_latch) {
    chip.first_byte = value;
    chip.write_address = chip.read_address = 0;
    LOGD("lowbyte: %d", value);
  } else if (!(value & 0x80)) {
    // Bit 6 tells a read set-up from a write set-up; both counters follow either.
    chip.write_address = chip.read_address = (unsigned(value & 0x3F) << 8) | chip.first_byte;
  } else {
    write_register(chip, value & 0x7Fu, chip.first_byte);
  }
  chip.control_latch = !chip.control_latch;
}

Uint8 video_chip::read_port0() {
  const Uint8 value = chip_.vram[chip_.read_address];
  chip_.read_address = (chip_.read_address + 1) & vram_address_mask;
  return value;
}

// A request that turns the background see-through marks the picture at once, so the disc shows at
// the next hand-over rather than after the next unrelated video-memory write.
void video_chip::set_transparent_bg() {
  if (!chip_.transparent) mark_changed();
  chip_.transparent_request = true;
}

void video_chip::reset() {
  chip_state& chip = chip_;
  std::fill(std::begin(chip.vram), std::end(chip.vram), Uint8(0));
  std::fill(std::begin(chip.registers), std::end(chip.registers), Uint8(0));
  chip.control_latch = false;
  chip.first_byte = 0;
  chip.write_address = chip.read_address = 0;
  chip.mode = chip.cleared_mode = mode_graphics_1;
  chip.display_enabled = true;
  chip.pattern_table = 0;
  chip.foreground = 15;
  chip.backdrop = 0;
  chip.interrupt_enabled = false;
  chip.transparent_request = chip.transparent = false;
  chip.grey_char_drawn = false;
  const video::game_link* game = video::current_game_link();
  // The border is at most the unstretched 24 rows; "-vertical_stretch" only takes rows away.
  chip_.stretch = std::clamp(game ? game->vertical_stretch() : unstretched_rows, 0, unstretched_rows);
  chip_.row_offset = (unstretched_rows - chip_.stretch) / 8;
}

}  // namespace tms9128nl
