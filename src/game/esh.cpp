#include "game/esh.h"

#include <cmath>

#include "cpu/z80/z80.h"
#include "machine/cpu.h"
#include "machine/input.h"
#include "platform/sdl3.h"
#include "players/ldv1000.h"
#include "sound/sound.h"
#include "ground/log.h"
#include "video/palette.h"

namespace {

constexpr Uint32 cpu_hz = 3072000;
constexpr double interrupt_period_ms = 50.0 / 3.0;
constexpr Uint16 sram_base = 0xE000;
constexpr Uint32 sram_bytes = 2048;
// Codes and attributes are parallel arrays of 32 * 32 = 1024 (0x400) bytes, so the attributes
// begin right after the codes.
constexpr Uint16 tile_codes = 0xF000;
constexpr Uint16 tile_attributes = 0xF400;
constexpr Uint16 video_ram_end = 0xF7FF;
constexpr int tiles_per_row = 32;
constexpr int tile_rows = 32;
constexpr Uint32 overlay_side = 256;
// One blink cycle lasts ten interrupts, about 167 ms at 16.67 ms each.
constexpr int blink_phases = 10;
constexpr Uint32 beep_every = 62;
constexpr Uint8 game_type_esh = 11;

// The low four bits pick the colour, and colour 0 draws the tile blank. char_bank adds 256 to the
// tile code. The two blink bits blank the tile for part of each cycle: blink_even_rows hides rows
// 0, 2, 4 and 6 in phases 3-9, blink_whole hides all rows in phases 7-9.
enum attribute_bits : Uint8 { colour_mask = 0x0F, char_bank = 0x10, blink_even_rows = 0x40, blink_whole = 0x80 };

// The switches on the two input ports (active low).
constexpr switch_wire switches[] = {
    {SWITCH_UP, 1, 0x01},     {SWITCH_LEFT, 1, 0x04},    {SWITCH_DOWN, 1, 0x02},  {SWITCH_RIGHT, 1, 0x08},
    {SWITCH_START1, 0, 0x04}, {SWITCH_BUTTON1, 1, 0x10}, {SWITCH_COIN1, 0, 0x01}, {SWITCH_COIN2, 0, 0x02},
    {SWITCH_TEST, 0, 0x10},
};

// Switches the board has no wire for but takes without a complaint.
bool unwired_but_known(Uint8 input) { return input == SWITCH_START2 || input == SWITCH_SERVICE; }

// Three resistor weights summed into 0..255, then brightened the way the monitor shows them.
Uint8 component(Uint32 sum) { return Uint8(std::trunc(255.0 * std::pow(sum / 255.0, 0.25))); }

// The program ROMs of each version (version n is row n - 1); the graphics and PROMs of every
// version are those of "esh".
const esh::rom_set rom_sets[] = {
    {"esh", "h8_is1.bin", nullptr, 0x114C912B, "f8_is2.bin", nullptr, 0x0E3B6E62},
    {"eshalt", "h8_is1.bin", "esh", 0x114C912B, "f8_alt1.bin", nullptr, 0x7A562F49},
    {"eshalt2", "h8_alt2.bin", nullptr, 0x8D27D363, "f8_is2.bin", "esh", 0x0E3B6E62},
    {"eshfix7", "h8_is1.bin", "esh", 0x114C912B, "f8_is2-fixed.bin", nullptr, 0x1F05561D},
    {"eshfix7alt", "h8_is1.bin", "esh", 0x114C912B, "f8_is2-fixed-alt.bin", nullptr, 0x6B681736},
    {"eshfix7alt2", "h8_alt2.bin", "eshalt2", 0x8D27D363, "f8_is2-fixed.bin", nullptr, 0x1F05561D},
};

}  // namespace

esh::esh() {
  short_name = "esh";
  // Both bytes lie inside the RAM registered as nvram below, so saved contents loaded over that
  // range replace them.
  mem[sram_base + 0x463] = 5;
  mem[sram_base + 0x465] = 1;
  disc_fps = 29.97;
  overlay_width = overlay_side;
  overlay_height = overlay_side;
  overlay_colors = 256;
  game_type = game_type_esh;

  cpu_record cpu{};
  cpu.type = cpu::type::Z80;
  cpu.hz = cpu_hz;
  cpu.initial_pc = 0;
  cpu.nmi_period = interrupt_period_ms;
  cpu.irq_period[0] = interrupt_period_ms;
  cpu.mem = mem;
  add_cpu(cpu, z80_);

  num_sounds = 1;
  sound_names[0] = "esh_beep.wav";
  issues = "Game can be completed, but driver is very immature.  Various video/sound problems.";
  // nvram points into the CPU's own memory, so ordinary program writes to 0xE000-0xE7FF change it
  // directly.
  nvram = &mem[sram_base];
  nvram_size = sram_bytes;
  choose_roms(rom_sets[0]);
}

// Sets the short name and the ROM list together, so the two cannot disagree. The constructor calls
// it with row 0 and set_version may call it again with another row. The program halves land at
// 0x0000-0x1FFF and 0x2000-0x3FFF.
void esh::choose_roms(const rom_set& set) {
  short_name = set.name;
  set_rom_list({
      {set.low_file, set.low_dir, &mem[0x0000], 8192, set.low_crc},
      {set.high_file, set.high_dir, &mem[0x2000], 8192, set.high_crc},
      {"m3_a.bin", "esh", planes_[0], plane_size, 0xA04736D8},
      {"l3_b.bin", "esh", planes_[1], plane_size, 0x9366DDE7},
      {"k3_c.bin", "esh", planes_[2], plane_size, 0xA936EF01},
      {"j1_rgb.bin", "esh", colour_prom_, sizeof colour_prom_, 0x1E9F795F},
      {"c5_h.bin", "esh", horizontal_prom_, sizeof horizontal_prom_, 0xABDE5E4B},
      {"c6_v.bin", "esh", vertical_prom_, sizeof vertical_prom_, 0x7157BA22},
  });
}

void esh::set_version(int version) {
  // The constructor has already chosen row 0, which is version 1.
  if (version == 1) return;
  // Versions 2 to 6 go on to select row version - 1, so 4 gives "eshfix7". A number outside the
  // table keeps the current set.
  if (version < 1 || version > int(std::size(rom_sets))) {
    LOGW("Unsupported -version parameter, ignoring...");
    return;
  }
  choose_roms(rom_sets[version - 1]);
}

void esh::patch_roms() {
  if (!cheat_requested) return;
  // These addresses are in the low program ROM's range, so the patch has to follow ROM loading or
  // the file's bytes would overwrite it.
  mem[0x0CBC] = 0x00;
  mem[0x0CBD] = 0x18;
  LOGI("Esh infinite lives cheat enabled!");
}

void esh::do_irq(unsigned int line) {
  if (line != 0) return;
  // These are the phases where a blank condition in draw_tiles flips: bit 6 tiles vanish at 3, bit
  // 7 tiles at 7, and both return at 0. In the other phases blinking leaves the picture as it was.
  const bool bit6_changes = blink_phase_ == 0 || blink_phase_ == 3;
  const bool bit7_changes = blink_phase_ == 0 || blink_phase_ == 7;
  if ((bit6_changes && bit6_tiles_seen_) || (bit7_changes && bit7_tiles_seen_)) overlay_needs_update = true;
  blit();
  // Advanced after blit, so that the edge test above and the drawing use the same phase.
  blink_phase_ = (blink_phase_ + 1) % blink_phases;
  z80_.set_irq_line(1);
}

// One rising edge of the NMI line: one NMI.
void esh::do_nmi() {
  // The line is left high after each call, so it must drop first or there would be no new edge.
  z80_.set_nmi_line(0);
  z80_.set_nmi_line(1);
}

// Stores to every address, the program ROM range included. A write to 0xF000-0xF7FF asks for a
// redraw even when the value is unchanged.
void esh::cpu_mem_write(Uint16 addr, Uint8 value) {
  mem[addr] = value;
  if (addr >= tile_codes && addr <= video_ram_end) overlay_needs_update = true;
}

Uint8 esh::port_read(Uint16 port) {
  // A Z80 puts other data on the upper half of the port address, so only the low byte selects a
  // port.
  switch (port & 0xFF) {
    case 0xF0: return input_port_[0];
    case 0xF1: return input_port_[1];
    case 0xF2:
    case 0xF3: return 0xFF;
    case 0xF4: return ldv1000::read();
    default:
      LOGD("Port %x being read at PC %x\n", port & 0xFF, z80_.pc());
      return 0;
  }
}

void esh::port_write(Uint16 port, Uint8 value) {
  switch (port & 0xFF) {
    case 0xF4: ldv1000::write(value); break;
    case 0xF5:
      if (value & 0x02) {
        // Only writes with bit 1 set count. The first 61 raise the counter from 0 to 61; the 62nd
        // plays the sample and starts again from 0.
        if (beep_counter_ + 1 >= beep_every) {
          beep_counter_ = 0;
          sound::play_sample(0);
        } else {
          ++beep_counter_;
        }
      }
      // The bank is bit 7 of every pixel: a change shows at once, not at the next video-RAM write.
      if (const Uint8 bank = (value >> 3) & 1; bank != palette_bank_) {
        palette_bank_ = bank;
        overlay_needs_update = true;
      }
      break;
    case 0xF8:
    case 0xFA:
    case 0xFB:
    case 0xFE:
    case 0xFF: break;
    default: LOGD("Port %x being written at PC %x with a value of %x", port & 0xFF, z80_.pc(), value);
  }
}

void esh::input_enable(Uint8 input, Sint8) {
  if (const switch_wire* wire = find_wire(switches, input))
    held_.press_low(*wire, input_port_[wire->port]);
  else if (!unwired_but_known(input))
    LOGD("bug in move enable");
}

void esh::input_disable(Uint8 input, Sint8) {
  if (const switch_wire* wire = find_wire(switches, input))
    held_.release_low(input, input_port_[wire->port]);
  else if (!unwired_but_known(input))
    LOGD("bug in move disable");
}

// Bits 0-2 weigh red, 3-4 green and 5-6 blue; bit 7 has no effect. Red can reach 33 + 71 + 151 =
// 255, green and blue only 222. Byte 0x01 sums to red 33, which component lifts to 152, giving
// 0x000098.
Uint32 esh::prom_colour(Uint8 c) {
  const Uint32 red = 33 * (c & 1) + 71 * ((c >> 1) & 1) + 151 * ((c >> 2) & 1);
  const Uint32 green = 71 * ((c >> 3) & 1) + 151 * ((c >> 4) & 1);
  const Uint32 blue = 71 * ((c >> 5) & 1) + 151 * ((c >> 6) & 1);
  return Uint32(component(red)) | Uint32(component(green)) << 8 | Uint32(component(blue)) << 16;
}

void esh::palette_calculate() {
  for (Uint32 i = 0; i < 256; ++i) {
    // Only the PROM's upper half is used. The index is laid out as draw_tiles builds it: bank in
    // bit 7, colour in bits 3-6, pixel value in bits 0-2.
    const Uint32 rgb = prom_colour(colour_prom_[256 + i]);
    palette::set_color(i, SDL_Color{Uint8(rgb), Uint8(rgb >> 8), Uint8(rgb >> 16), 255});
    palette::set_transparency(i, rgb == 0);
  }
}

void esh::repaint() {
  resize();
  indexed_canvas picture = indexed_canvas::of(get_active_video_overlay());
  draw_tiles(picture);
}

void esh::draw_tiles(indexed_canvas& picture) {
  // Gathered afresh on each drawing; otherwise a blinking tile that has left the screen would keep
  // do_irq asking for redraws.
  bit6_tiles_seen_ = false;
  bit7_tiles_seen_ = false;
  const unsigned bank_bits = unsigned(palette_bank_) << 7;
  for (int y = 0; y < tile_rows; ++y) {
    for (int x = 0; x < tiles_per_row; ++x) {
      const Uint8 a = mem[tile_attributes + tiles_per_row * y + x];
      const Uint8 code = mem[tile_codes + tiles_per_row * y + x];
      bit7_tiles_seen_ = bit7_tiles_seen_ || (a & blink_whole);
      bit6_tiles_seen_ = bit6_tiles_seen_ || (a & blink_even_rows);
      // Bank 1 with colour 5 gives 128 | 40 = 168, so the tile's pixels use palette entries
      // 168-175.
      const unsigned colour = bank_bits | unsigned(a & colour_mask) << 3;
      // At most 511, and at 8 bytes a character the last byte read is 4095, the end of a 4096-byte
      // plane.
      const Uint32 character = ((a & char_bank) ? 256u : 0u) + code;
      // A blank row is still written, in pixel value 0 of the tile's colour.
      picture.draw_block(8 * x, 8 * y, 8, 8, [&](int k, int j) {
        const bool blank = ((a & blink_whole) && blink_phase_ >= 7) ||
                           ((a & blink_even_rows) && (j % 2) == 0 && blink_phase_ >= 3) || (a & colour_mask) == 0;
        if (blank) return colour;
        const Uint32 at = 8 * character + Uint32(j);
        return colour | planar_pixel({planes_[0][at], planes_[1][at], planes_[2][at]}, 7 - k);
      });
    }
  }
}
