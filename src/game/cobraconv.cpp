#include "game/cobraconv.h"

#include "game/board_parts.h"
#include "game/dip_banks.h"
#include "game/indexed_canvas.h"
#include "ground/log.h"
#include "machine/cpu.h"
#include "machine/input.h"
#include "players/ldv1000.h"
#include "sound/chip.h"
#include "sound/sound.h"
#include "video/palette.h"

namespace {

constexpr Uint32 cpu_hz = 2500000;
constexpr double sound_nmi_ms = 2.0;
constexpr Uint32 psg_hz = 1500000;
constexpr double seconds_per_search = 1.0;
enum cpu_id : Uint8 { main_id, sound_id };

// Main CPU map.
constexpr Uint16 ram_end = 0x0FFF;
constexpr Uint16 input0_addr = 0x1000, input1_addr = 0x1001, dip0_addr = 0x1002, dip1_addr = 0x1003;
constexpr Uint16 player_addr = 0x1004, sound_latch_addr = 0x1005, io_end = 0x1FFF;
constexpr Uint16 video_start = 0x2000, main_rom_start = 0x4000;  // video RAM up to the ROM
constexpr Uint16 video_control_addr = input1_addr;  // the byte written there; reads give input1
// The battery keeps the main CPU's RAM only: the ROM images are loaded afresh every run.
constexpr Uint32 battery_bytes = ram_end + 1;

// input1 as the main CPU reads it.
constexpr Uint8 vsync_bit = 0x80, always_set = 0x40, command_strobe_bit = 0x20;
constexpr Uint8 tilt_bit = 0x01;

// Sound CPU map.
constexpr Uint16 sound_latch_read = 0xA000, sound_rom_start = 0xE000;
constexpr Uint16 chip_data_addr = 0x2000, chip_select_addr = 0x4000;

// Video.
constexpr int palette_entries = 32;
constexpr Uint16 layer_a_codes = 0x2800, layer_a_high = 0x2C00, layer_b_codes = 0x2000, layer_b_high = 0x2400;
constexpr Uint16 sprite_records = 0x2800;
constexpr int map_size = 32, sprite_count = 13, sprite_record_bytes = 4;
constexpr int sprite_x_max = 239, sprite_width = 16, sprite_height = 32;
constexpr Uint8 sprite_visible = 0x01, sprite_mirror = 0x04;
// Layer B is drawn from the first layer-A cell (in column order) that holds this code on.
constexpr unsigned layer_b_start_code = 0x200;

// Input bytes: 0 is input0 (active low), 1 is input1 (coins active low, tilt active high).
constexpr switch_wire low_switches[] = {
    {SWITCH_UP, 0, 0x01},      {SWITCH_LEFT, 0, 0x08},    {SWITCH_DOWN, 0, 0x02},  {SWITCH_RIGHT, 0, 0x04},
    {SWITCH_START1, 0, 0x40},  {SWITCH_START2, 0, 0x80},  {SWITCH_BUTTON1, 0, 0x10}, {SWITCH_BUTTON2, 0, 0x20},
    {SWITCH_COIN1, 1, 0x04},   {SWITCH_COIN2, 1, 0x02},
};
constexpr switch_wire tilt_wire = {SWITCH_TILT, 1, tilt_bit};

constexpr Uint32 rom_bytes = 0x2000;

}  // namespace

cobraconv::cobraconv() {
  short_name = "cobraconv";
  disc_fps = 29.97;
  overlay_width = 256;
  overlay_height = 256;
  overlay_colors = palette_entries;
  overlay_clip_y = 8;

  add_cpu(vectored_cpu_record(cpu::type::M6502, mem, cpu_hz, 0), main_cpu_);
  add_cpu(vectored_cpu_record(cpu::type::M6502, sound_mem_, cpu_hz, sound_nmi_ms), sound_cpu_);
  chip_id_ = add_sound_chip(sound::gi_psg, psg_hz);
  ldv1000::set_seconds_per_search(seconds_per_search);

  nvram = mem;
  nvram_size = battery_bytes;
  nvram_exact_size = true;  // a file of the old whole-address-space layout is not this RAM
  set_issues("This game has major issues.");

  set_rom_list({{"bd00", nullptr, mem + 0xE000, rom_bytes, 0x8D9AD777},
                {"bd01", nullptr, mem + 0xC000, rom_bytes, 0x1B4DB507},
                {"bd02", nullptr, mem + 0xA000, rom_bytes, 0x3D802707},
                {"bd03", nullptr, mem + 0x8000, rom_bytes, 0xF1B9DF77},
                {"bd07", nullptr, sound_mem_ + sound_rom_start, rom_bytes, 0x584D714A},
                {"bd06", nullptr, graphics_[0], plane_bytes, 0xB1340125},
                {"bd05", nullptr, graphics_[1], plane_bytes, 0x98412178},
                {"bd04", nullptr, graphics_[2], plane_bytes, 0x33013CC2},
                {"vd0-c.bpr", nullptr, colour_prom_, sizeof colour_prom_, 0x02C27AA0},
                {"vd0-t.bpr", nullptr, aux_prom_, sizeof aux_prom_, 0x78449942},
                {"lp4-2.pld", nullptr, pld_image_, sizeof pld_image_, 0x4BC65AB0}});
}

void cobraconv::do_irq(unsigned int) {
  switch (cpu_get_active_id()) {
    case main_id: main_cpu_.irq(); break;
    case sound_id: sound_cpu_.irq(); break;
    default: LOGW("unhandled IRQ received"); break;
  }
}

void cobraconv::do_nmi() { (cpu_get_active_id() == main_id ? main_cpu_ : sound_cpu_).nmi(); }

Uint8 cobraconv::cpu_mem_read(Uint16 addr) {
  switch (cpu_get_active_id()) {
    case main_id: return main_read(addr);
    case sound_id: return sound_read(addr);
    default: return 0;
  }
}

void cobraconv::cpu_mem_write(Uint16 addr, Uint8 value) {
  switch (cpu_get_active_id()) {
    case main_id: main_write(addr, value); break;
    case sound_id: sound_write(addr, value); break;
    default: break;
  }
}

Uint8 cobraconv::main_read(Uint16 addr) {
  if (addr <= ram_end || addr > io_end) return mem[addr];
  switch (addr) {
    case input0_addr: return input0_;
    case input1_addr:
      input1_ = Uint8((input1_ & ~(vsync_bit | command_strobe_bit)) | always_set |
                      (ldv1000::is_vsync_active() ? vsync_bit : 0) |
                      (ldv1000::is_command_strobe_active() ? command_strobe_bit : 0));
      return input1_;
    case dip0_addr: return dip_bank0_;
    case dip1_addr: return dip_bank1_;
    case player_addr: return ldv1000::read();
    default:
      LOGW("CPU 0: Unmapped read from %x", addr);
      return mem[addr];
  }
}

void cobraconv::main_write(Uint16 addr, Uint8 value) {
  if (addr >= main_rom_start) {
    LOGW("write to main rom at %x", addr);
  } else if (addr >= video_start) {
    if (mem[addr] != value) {
      LOGD("Video write to %x with value %x", addr, value);
      overlay_needs_update = true;
    }
  } else if (addr > ram_end) {
    switch (addr) {
      case video_control_addr:
        if ((value ^ mem[addr]) & 0xF0) overlay_needs_update = true;
        break;
      case dip0_addr:
      case dip1_addr: break;
      case player_addr: ldv1000::write(value); break;
      case sound_latch_addr:
        sound_latch_ = value;
        cpu_generate_irq(sound_id, 0);
        break;
      default: LOGW("CPU 0: Unmapped write to %x with value %x", addr, value); break;
    }
  }
  mem[addr] = value;
}

Uint8 cobraconv::sound_read(Uint16 addr) {
  if (addr >= sound_rom_start) return sound_mem_[addr];
  if (addr == sound_latch_read) return sound_latch_;
  LOGW("CPU 1: Unmapped read from %x", addr);
  return sound_mem_[addr];
}

void cobraconv::sound_write(Uint16 addr, Uint8 value) {
  if (addr == chip_data_addr)
    sound::write_chip_register(chip_register_, value, chip_id_);
  else if (addr == chip_select_addr)
    chip_register_ = value;
  else
    LOGW("CPU 1: Unmapped write to %x with value %x", addr, value);
  sound_mem_[addr] = value;
}

void cobraconv::input_enable(Uint8 input, Sint8) {
  if (const switch_wire* wire = find_wire(low_switches, input)) {
    held_.press_low(*wire, *input_byte(wire->port));
    if (input == SWITCH_COIN1 || input == SWITCH_COIN2) cpu_generate_nmi(main_id);
  } else if (input == SWITCH_TILT) {
    held_.press_high(tilt_wire, input1_);
  } else if (input != SWITCH_BUTTON3 && input != SWITCH_SERVICE) {
    LOGD("bug in move enable");
  }
}

void cobraconv::input_disable(Uint8 input, Sint8) {
  if (const switch_wire* wire = find_wire(low_switches, input))
    held_.release_low(input, *input_byte(wire->port));
  else if (input == SWITCH_TILT)
    held_.release_high(input, input1_);
  else if (input != SWITCH_BUTTON3 && input != SWITCH_SERVICE)
    LOGD("bug in move disable");
}

void cobraconv::vblank() {
  blit();
  ldv1000::report_vsync();
}

// The status strobe's rising edge interrupts the main CPU.
void cobraconv::set_ldv1000_strobe(bool status_line, bool asserted) {
  if (status_line && asserted) cpu_generate_irq(main_id, 0);
}

void cobraconv::palette_calculate() {
  for (int i = 0; i < palette_entries; ++i) palette::set_color(i, ladder_colour(colour_prom_[i]));
}

bool cobraconv::set_bank(unsigned char bank, unsigned char value) {
  return set_dip_bank(bank, value, dip_bank0_, dip_bank1_);
}

// Sprites first, then the characters in column order: each layer-A cell, then from the first
// layer-A cell holding code 0x200 on, the layer-B cell of the same map position with its row and
// column exchanged on the screen. Map row 0 is never drawn as characters.
void cobraconv::repaint() {
  resize();
  indexed_canvas picture = indexed_canvas::of(get_active_video_overlay());
  picture.fill(0);
  draw_sprites(picture, sprite_records);
  const auto code_at = [this](Uint16 codes, Uint16 high, int cell) {
    return unsigned(mem[codes + cell]) | (mem[high + cell] & 3u) << 8;
  };
  bool layer_b = false;
  for (int column = 0; column < map_size; ++column) {
    for (int row = 1; row < map_size; ++row) {
      const unsigned bank = (mem[video_control_addr] >> 4) & 3;
      const int cell = map_size * row + column;
      const unsigned code = code_at(layer_a_codes, layer_a_high, cell);
      draw_character(picture, code, 8 * column, 8 * row, bank);
      if (code != layer_b_start_code && !layer_b) continue;
      draw_character(picture, code_at(layer_b_codes, layer_b_high, cell), 8 * row, 8 * column, bank);
      layer_b = true;
    }
  }
}

// Byte r of a character's planes is its row r counted from the bottom.
void cobraconv::draw_character(indexed_canvas& picture, unsigned code, int x, int y, unsigned bank) const {
  const unsigned base = 8 * code;
  if (planar_block_blank({graphics_[0] + base, graphics_[1] + base, graphics_[2] + base}, 8)) return;
  picture.draw_block(
      x, y, 8, 8,
      [&](int column, int row) {
        const unsigned at = base + unsigned(row);
        const unsigned v = planar_pixel({graphics_[2][at], graphics_[1][at], graphics_[0][at]}, column);
        return v ? v + 8 * bank : indexed_canvas::none;
      },
      {.mirror = false, .flip = true});
}

// A sprite covers rows y + 1 to y + 32, which may run past the bottom of the picture: the canvas
// keeps the rows that fall on it. Its 32 bytes a plane are four groups of 16, each eight rows
// bottom-up, the left eight columns and then the right eight.
void cobraconv::draw_sprites(indexed_canvas& picture, Uint16 start) const {
  for (int n = 0; n < sprite_count; ++n) {
    const Uint8* record = mem + start + sprite_record_bytes * n;
    const Uint8 flags = record[0];
    const int x = record[3], y = record[2];
    if (!(flags & sprite_visible) || x > sprite_x_max) continue;
    const unsigned base = 32u * record[1];
    picture.draw_block(
        x, y + 1, sprite_width, sprite_height,
        [&](int column, int row) {
          const unsigned at = base + 16u * unsigned(row / 8) + (column < 8 ? 0 : 8) + unsigned(7 - row % 8);
          const unsigned v = planar_pixel({graphics_[2][at], graphics_[1][at], graphics_[0][at]}, column & 7);
          return v ? v : indexed_canvas::none;
        },
        {.mirror = (flags & sprite_mirror) != 0, .flip = false});
  }
}
