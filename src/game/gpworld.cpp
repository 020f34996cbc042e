#include "game/gpworld.h"

#include <zlib.h>

#include "game/board_parts.h"
#include "game/dip_banks.h"
#include "game/nibble_dac.h"
#include "machine/cpu.h"
#include "machine/input.h"
#include "players/ldv1000.h"
#include "sound/samples.h"
#include "sound/sound.h"
#include "ground/log.h"
#include "video/palette.h"

namespace {

constexpr Uint32 cpu_hz = 5000000;
// Both interrupts every 16.6666 ms, the board's own period (not quite 1000 / 60).
constexpr double interrupt_period_ms = 16.6666;

// The memory map.
constexpr Uint16 rom_end = 0xBFFF;
constexpr Uint16 sprite_table = 0xC000, sprite_area_end = 0xC7FF;
constexpr Uint16 tile_palette = 0xC800, sprite_palette = 0xCA00, palette_area_end = 0xCFFF;
constexpr Uint16 tile_ram = 0xD000, tile_ram_end = 0xD7FF;
constexpr Uint16 player_byte = 0xD800;
constexpr Uint16 steering_addr = 0xDA00, sound_addr = 0xDA01, pedal_select = 0xDA02, pedal_addr = 0xDA20;
constexpr Uint16 crash_addr1 = 0xDAC0, crash_addr2 = 0xDAE0;
constexpr Uint16 work_ram = 0xE000;
constexpr Uint16 steering_ram = 0xE02E;

// Ports.
constexpr Uint8 link_port = 0x01, gear_port = 0x80, switch_port = 0x81, dip0_port = 0x82, dip1_port = 0x83;
constexpr Uint8 link_on_bit = 0x40;
constexpr Uint8 player_reset_command = 0xA3;

// Addresses the program reads or writes without a complaint.
bool quiet_read(Uint16 a) {
  return a < player_byte || a == 0xD801 || (a >= sound_addr && a <= 0xDA03) || a == 0xDA40 || a == 0xDA80 ||
         a == 0xDAA0 || a >= work_ram;
}
bool quiet_write(Uint16 a) {
  return a == 0xDA02 || a == 0xDA03 || a == pedal_addr || a == 0xDA40 || a == 0xDA80 || a == 0xDAA0;
}

// Sprites and characters.
constexpr int sprite_count = 64;
constexpr int sprite_bytes = 8;
constexpr Uint32 sprite_bank_size = 0x10000, sprite_high_plane = 0x8000;
constexpr unsigned sprite_banks = 3;
constexpr int first_shown_column = 19, last_column = 63;
constexpr int tile_columns = 64, tile_rows = 32;
constexpr int column_step = 7;  // characters 8 pixels wide, placed 7 apart
constexpr int character_origin = 5;
constexpr unsigned first_tile_colour = 240, last_tile_colour = 255;

// The gear glyphs: 8 lines of 8 pixels, bit 7 leftmost, and the colour each is painted in.
struct glyph {
  char c;
  Uint8 lines[8];
  Uint8 colour;
};
constexpr glyph gear_glyphs[] = {
    {'D', {0x00, 0x18, 0x18, 0x18, 0x7E, 0x7E, 0x3C, 0x18}, 243},  // arrow down
    {'H', {0x24, 0x24, 0x24, 0x7E, 0x24, 0x24, 0x24, 0x24}, 1},
    {'I', {0x00, 0x00, 0x38, 0x10, 0x10, 0x10, 0x10, 0x38}, 1},
    {'L', {0x70, 0x20, 0x20, 0x20, 0x20, 0x20, 0x24, 0x7C}, 1},
    {'O', {0x00, 0x00, 0x38, 0x44, 0x44, 0x44, 0x44, 0x38}, 1},
    {'U', {0x18, 0x3C, 0x7E, 0x7E, 0x18, 0x18, 0x18, 0x00}, 235},  // arrow up
};
constexpr int gear_line = 224;

constexpr const char* sample_names[] = {"gp_engine1.wav", "gp_engine2.wav", "gp_crash.wav", "gp_count.wav",
                                        "gp_signal.wav",  "dl_credit.wav",  "dl2_bad.wav",  "gp_tires.wav",
                                        "gr_alarm4.wav",  "gp_roar.wav"};
enum sample : unsigned {
  engine_low, engine_high, crash, count, signal, credit, bad, tires, gear_change, roar,
};
constexpr unsigned commands_per_action = 7;
constexpr Uint8 engine_silent_commands = 10;
constexpr Uint8 crash_value = 0x90;

// The operator switches on port 0x81 (active low).
constexpr switch_wire switch_wires[] = {
    {SWITCH_COIN1, 0, 0x01},   {SWITCH_COIN2, 0, 0x02}, {SWITCH_TEST, 0, 0x04},
    {SWITCH_SERVICE, 0, 0x08}, {SWITCH_START1, 0, 0x10},
};


}  // namespace

gpworld::gpworld() {
  short_name = "gpworld";
  disc_fps = 29.97;
  overlay_width = 360;
  overlay_height = 256;
  overlay_colors = 256;
  add_cpu(z80_record(mem, cpu_hz, interrupt_period_ms, interrupt_period_ms), z80_);
  num_sounds = std::size(sample_names);
  for (Uint32 i = 0; i < num_sounds; ++i) sound_names[i] = sample_names[i];
  set_rom_list({
      {"gpw_6162a.bin", nullptr, &mem[0x0000], 0x4000, 0},
      {"gpw_6163.bin", nullptr, &mem[0x4000], 0x4000, 0},
      {"gpw_6164.bin", nullptr, &mem[0x8000], 0x4000, 0},
      {"gpw_6148.bin", nullptr, char_rom_, sizeof char_rom_, 0},
      {"gpw_6149.bin", nullptr, sprite_rom_ + 0x00000, 0x4000, 0},
      {"gpw_6150.bin", nullptr, sprite_rom_ + 0x08000, 0x4000, 0},
      {"gpw_6151.bin", nullptr, sprite_rom_ + 0x04000, 0x4000, 0},
      {"gpw_6152.bin", nullptr, sprite_rom_ + 0x0C000, 0x4000, 0},
      {"gpw_6153.bin", nullptr, sprite_rom_ + 0x10000, 0x4000, 0},
      {"gpw_6154.bin", nullptr, sprite_rom_ + 0x18000, 0x4000, 0},
      {"gpw_6155.bin", nullptr, sprite_rom_ + 0x14000, 0x4000, 0},
      {"gpw_6156.bin", nullptr, sprite_rom_ + 0x1C000, 0x4000, 0},
      {"gpw_6157.bin", nullptr, sprite_rom_ + 0x20000, 0x4000, 0},
      {"gpw_6158.bin", nullptr, sprite_rom_ + 0x28000, 0x4000, 0},
      {"gpw_6146.bin", nullptr, prom_ + 0x000, 0x20, 0},
      {"gpw_6147.bin", nullptr, prom_ + 0x020, 0x100, 0},
      {"gpw_5501.bin", nullptr, prom_ + 0x120, 0x100, 0},
  });
}

void gpworld::patch_roms() {
  for (const rom_entry& rom : rom_list())
    LOGI("%s: %s has CRC-32 %08x", short_name, rom.filename, unsigned(crc32(0L, rom.buf, rom.size)));
}

// At every IRQ: the palette rebuilt when its RAM changed, the overlay handed over (redrawn when
// something changed), a held steering direction repeated, and the Z80 interrupted.
void gpworld::do_irq(unsigned int line) {
  if (line != 0) return;
  update_palette();
  blit();
  if (held_direction_ != 0 && --repeat_countdown_ == 0) {
    steer(held_direction_);
    repeat_countdown_ = repeat_interval_irqs;
  }
  z80_.set_irq_line(1);
}

// While the link is on, every NMI sends the byte the program last stored for the player and
// brings back the player's answer.
void gpworld::do_nmi() {
  if (!ldp_enabled_) return;
  ldv1000::write(ldp_output_);
  ldp_input_ = ldv1000::read();
  z80_.set_nmi_line(0);
  z80_.set_nmi_line(1);
}

void gpworld::write_ldp(Uint8 value, Uint16) {
  ldp_output_ = value;
  LOGD("Write to player %x at pc %x", value, z80_.pc());
}

Uint8 gpworld::read_ldp(Uint16) {
  LOGD("Read from player %x at pc: %x", ldp_input_, z80_.pc());
  return ldp_input_;
}

Uint8 gpworld::cpu_mem_read(Uint16 addr) {
  switch (addr) {
    case player_byte: {
      const Uint8 value = read_ldp(addr);
      LOGD("LDP read %x", value);
      return value;
    }
    case steering_addr: return steering_;
    case pedal_addr: return (mem[pedal_select] & 1) ? accelerator_ : brake_;
    default: break;
  }
  if (!quiet_read(addr)) LOGW("Unmapped read from %x (PC is %x)", addr, z80_.pc());
  return mem[addr];
}

// Every write is stored first, ROM included; the address then decides what else happens.
void gpworld::cpu_mem_write(Uint16 addr, Uint8 value) {
  mem[addr] = value;
  if (addr <= rom_end) {
    LOGW("Attempted write to main ROM! at %x with value %x", addr, value);
  } else if (addr <= sprite_area_end || (addr >= tile_ram && addr <= tile_ram_end)) {
    overlay_needs_update = true;
  } else if (addr >= sprite_palette && addr <= palette_area_end) {
    palette_dirty_ = true;
  } else if (addr >= tile_palette && addr < sprite_palette) {
    // The tile palette is read at the next rebuild, which a sprite palette write asks for.
  } else if (addr == player_byte) {
    write_ldp(value, addr);
    LOGD("LDP write %x", value);
  } else if (addr == sound_addr) {
    sound_command(value);
  } else if (addr == crash_addr1 || addr == crash_addr2) {
    crash_command(addr, value);
  } else if (addr != steering_addr && addr < work_ram && !quiet_write(addr)) {
    LOGW("Unmapped write to %x with value %x (PC is %x)", addr, value, z80_.pc());
  }
}

Uint8 gpworld::port_read(Uint16 port) {
  switch (port & 0xFF) {
    case gear_port: return gear_;
    case switch_port: return switches_;
    case dip0_port: return dip0_;
    case dip1_port: return dip1_;
    default:
      LOGW("ERROR: CPU port %x read requested, but this function is unimplemented!", port & 0xFF);
      return 0;
  }
}

// Port 0x01 switches the player link: bit 6 turns it on; a 0 turns it off and resets the player's
// speed, the steering registers and the engine count.
void gpworld::port_write(Uint16 port, Uint8 value) {
  if ((port & 0xFF) != link_port) {
    LOGW("ERROR: CPU port %x write requested (value %x) but this function is unimplemented!", port & 0xFF, value);
    return;
  }
  ldp_enabled_ = (value & link_on_bit) != 0;
  if (value != 0) return;
  ldv1000::write(player_reset_command);
  steer_left_ = 0x10;
  steer_right_ = 0x01;
  engine_count_ = 0;
  clear_steering_ram();
}

void gpworld::clear_steering_ram() { mem[steering_ram] = 0; }

// Left clears the high nibble's bits from bit 4 up, right the low nibble's from bit 0 up; past the
// lock the last bit is cleared again.
void gpworld::steer(Uint8 direction) {
  if (direction == SWITCH_LEFT) {
    steering_ &= Uint8(~steer_left_);
    if (steer_left_ < 0x80) steer_left_ = Uint8(steer_left_ << 1);
  } else {
    steering_ &= Uint8(~steer_right_);
    if (steer_right_ <= 0x07) steer_right_ = Uint8(steer_right_ << 1);
  }
}

void gpworld::centre_steering() {
  steering_ = 0xFF;
  steer_left_ = 0x10;
  steer_right_ = 0x01;
  if (release_clears_steering_) clear_steering_ram();
}

void gpworld::input_enable(Uint8 input, Sint8) {
  switch (input) {
    case SWITCH_LEFT:
    case SWITCH_RIGHT:
      steer(input);
      held_direction_ = input;
      repeat_countdown_ = repeat_delay_irqs;
      break;
    case SWITCH_BUTTON1:
      gear_ = Uint8(~gear_);
      overlay_needs_update = true;
      break;
    case SWITCH_BUTTON2: accelerator_ = 0xFF; break;
    case SWITCH_BUTTON3: brake_ = 0xFF; break;
    default:
      if (const switch_wire* wire = find_wire(switch_wires, input)) held_.press_low(*wire, switches_);
      break;
  }
}

void gpworld::input_disable(Uint8 input, Sint8) {
  switch (input) {
    case SWITCH_LEFT:
    case SWITCH_RIGHT:
      centre_steering();
      if (held_direction_ == input) held_direction_ = 0;
      break;
    case SWITCH_BUTTON1: sound::play_sample(gear_change); break;
    case SWITCH_BUTTON2: accelerator_ = 0; break;
    case SWITCH_BUTTON3: brake_ = 0; break;
    default:
      if (find_wire(switch_wires, input)) held_.release_low(input, switches_);
      break;
  }
}

bool gpworld::set_bank(unsigned char bank, unsigned char value) { return set_dip_bank(bank, value, dip0_, dip1_); }

void gpworld::set_preset(int preset) {
  if (preset == 1) release_clears_steering_ = true;
  if (preset == 2) show_gear_ = false;
}

void gpworld::sound_command(Uint8 value) {
  if (value == 0xFF) return;
  if (++sound_cmd_count_[value] < commands_per_action) return;
  sound_cmd_count_[value] = 0;
  switch (value) {
    case 0xDC:
    case 0xDE: sound::play_sample(tires); break;
    case 0xEC:
    case 0xEE:
      samples::stop_all();
      sound::play_sample(signal);
      break;
    case 0xF4:
      samples::stop_all();
      sound::play_sample(count);
      break;
    case 0xF5: sound::play_sample(roar); break;
    case 0xF9:
    case 0xFB: sound::play_sample(credit); break;
    case 0xFE:
      // The engine stays silent for its first ten commands after a reset, then plays the sample of
      // the gear it is in at every one.
      if (++engine_count_ > engine_silent_commands) {
        sound::play_sample(gear_ != 0 ? engine_high : engine_low);
        --engine_count_;
      }
      break;
    default: LOGD("%x write %x", sound_addr, value); break;
  }
}

void gpworld::crash_command(Uint16 address, Uint8 value) {
  if (value == crash_value) {
    engine_count_ = 0;
    samples::stop_all();
    sound::play_sample(crash);
    return;
  }
  sound::play_sample(bad);
  LOGD("%x write %x", address, value);
}

void gpworld::palette_calculate() {
  for (unsigned v = 0; v < 4096; ++v) rgb_table_[v] = twelve_bit_colour(v);
  update_palette();
}

// The sprite palette's entries are palette indices 0-255; the tile palette's colours share the
// indices 240-255, one per distinct colour value (0 stays transparent). A colour beyond the
// sixteenth has no index of its own and shows in the last one.
void gpworld::update_palette() {
  if (!palette_dirty_) return;
  overlay_needs_update = true;
  const auto entry = [this](Uint16 base, unsigned i) {
    return unsigned(mem[base + 2 * i]) | unsigned(mem[base + 2 * i + 1] & 0x0F) << 8;
  };
  for (unsigned i = 0; i < 256; ++i) {
    const unsigned v = entry(sprite_palette, i);
    palette::set_color(i, rgb_table_[v]);
    if (i >= first_tile_colour && v != 0) printline("Color written to palette 15! This will screw up the tile palette!");
  }
  Uint16 assigned[4096] = {};
  unsigned next = first_tile_colour;
  for (unsigned j = 0; j < 256; ++j) {
    const unsigned v = entry(tile_palette, j);
    if (v == 0) {
      tile_color_map_[j] = 0;
    } else if (assigned[v] != 0) {
      tile_color_map_[j] = assigned[v];
    } else if (next > last_tile_colour) {
      tile_color_map_[j] = last_tile_colour;
    } else {
      palette::set_color(next, rgb_table_[v]);
      assigned[v] = Uint16(next);
      tile_color_map_[j] = next;
      if (++next > last_tile_colour) printline("Too many tile colors! FIX ME!");
    }
  }
  palette::finalize();
  palette_dirty_ = false;
}

void gpworld::repaint() {
  indexed_canvas picture = indexed_canvas::of(get_active_video_overlay());
  picture.fill(fill_color_);
  draw_sprites(picture);
  draw_characters(picture);
  if (show_gear_) draw_gear(picture);
}

void gpworld::draw_sprites(indexed_canvas& picture) {
  for (int s = 0; s < sprite_count; ++s) {
    const Uint8* record = &mem[sprite_table + sprite_bytes * s];
    if (record[1] != 0 && record[1] > record[0]) draw_sprite(picture, s);
  }
}

// A sprite row is a run of 4-pixel groups from its source address on (backwards when mirrored)
// that ends with the group whose last pixel is 15. Rows and groups past the overlay's edges are
// dropped by the canvas, a group starting left of it is skipped whole, and a row without an end
// stops after the canvas's longest row.
void gpworld::draw_sprite(indexed_canvas& picture, int number) {
  const Uint8* record = &mem[sprite_table + sprite_bytes * number];
  const int top = record[0];
  const int height = record[1] - top;
  if (height <= 0) return;
  const Uint8 attributes = record[3];
  const int xr = (attributes & 1) * 256 + record[2];
  const Uint16 skip = Uint16(record[4] | record[5] << 8);
  Uint16 a = Uint16(record[6] | record[7] << 8);
  // Sprite 1 is placed by rules of its own.
  int x = xr - 152, row_base = 12;
  if (number == 1) {
    x = xr >= 158 ? xr - 154 : xr - 158;
    row_base = top < 3 ? 1 : 8;
  }
  LOGD("Draw Sprite #%x with src %x, skip %x, height %x, y %x, x %x", unsigned(number), unsigned(a), unsigned(skip),
       unsigned(height), unsigned(top + 1), unsigned(x));
  const unsigned bank = (attributes >> 1) & 7;
  const unsigned colour_base = attributes & 0xF0;
  for (int k = 0; k < height; ++k) {
    a = Uint16(a + skip);
    if (bank >= sprite_banks) continue;
    const int line = row_base + top + 1 + k;
    const bool mirrored = (a & 0x8000) != 0;
    const Uint8* plane = sprite_rom_ + bank * sprite_bank_size;
    unsigned group = a & 0x7FFF;
    for_each_row_unit([&](unsigned g) {
      const Uint8 low = plane[group], high = plane[sprite_high_plane + group];
      const Uint8 pixels[4] = {
          Uint8(mirrored ? low & 15 : high >> 4), Uint8(mirrored ? low >> 4 : high & 15),
          Uint8(mirrored ? high & 15 : low >> 4), Uint8(mirrored ? high >> 4 : low & 15)};
      const int column = x - 12 + 4 * int(g);
      if (column >= 0) {
        for (int i = 0; i < 4; ++i)
          if (pixels[i] != 0 && pixels[i] != 15) picture.put(column + i, line, colour_base + pixels[i]);
      }
      group = (mirrored ? group - 1 : group + 1) & 0x7FFF;
      return pixels[3] != 15;
    });
  }
}

// The shown columns 19-63 of the tile RAM, 7 pixels apart from column 5 on and 8 lines apart from
// line 5 on; the lowest row runs past the overlay's last line and is cut there.
void gpworld::draw_characters(indexed_canvas& picture) {
  for (int x = first_shown_column; x <= last_column; ++x) {
    for (int y = 0; y < tile_rows; ++y) {
      const unsigned c = mem[tile_ram + tile_columns * y + x];
      picture.draw_block(column_step * (x - first_shown_column) + character_origin, 8 * y + character_origin, 8, 8,
                         [&](int j, int k) -> unsigned {
                           const unsigned p = planar_pixel({char_rom_[c * 8 + k], char_rom_[0x800 + c * 8 + k]}, 7 - j);
                           if (p == 0) return indexed_canvas::none;
                           return tile_color_map_[(c & 0xFC) | p] & 0xFF;
                         });
    }
  }
}

void gpworld::draw_gear(indexed_canvas& picture) { draw_string(picture, gear_ != 0 ? "DLO" : "UHI"); }

void gpworld::draw_string(indexed_canvas& picture, const char* text) {
  for (int position = 1; *text; ++text, ++position) draw_char(picture, *text, position);
}

void gpworld::draw_char(indexed_canvas& picture, char c, int position) {
  for (const glyph& g : gear_glyphs) {
    if (g.c != c) continue;
    for (int k = 0; k < 8; ++k)
      for (int b = 7; b >= 0; --b)
        if ((g.lines[k] >> b) & 1) picture.put(8 * position + (7 - b), gear_line + k, g.colour);
    return;
  }
}
