#include "game/astron.h"

#include "game/board_parts.h"
#include "game/dip_banks.h"
#include "game/nibble_dac.h"
#include "game/rom_files.h"
#include "machine/cpu.h"
#include "machine/input.h"
#include "players/ldv1000.h"
#include "players/vip9500sg.h"
#include "sound/sound.h"
#include "ground/log.h"
#include "video/palette.h"

namespace {

constexpr Uint32 cpu_hz = 5000000;
constexpr double field_period_ms = 1000.0 / 59.94;
constexpr double usart_service_period_ms = 2.0;
constexpr Uint32 bank_size = 0x4000;

// The memory map.
constexpr Uint16 bank_window = 0x8000, bank_window_end = 0xBFFF;
constexpr Uint16 sprite_ram = 0xC000, sprite_ram_end = 0xC320;
constexpr Uint16 player_window = 0xC800, player_window_end = 0xCFFF;
constexpr Uint16 dip_bank0 = 0xD000, dip_bank1 = 0xD001, input0 = 0xD002, input1 = 0xD003;
constexpr Uint16 sample_trigger = 0xD800, control_byte = 0xD801;
constexpr Uint16 palette_ram = 0xE000, palette_ram_end = 0xE1FF;
constexpr Uint16 tile_map = 0xF000, tile_map_end = 0xF3FF, tile_alias_end = 0xF7FF;
constexpr Uint16 tile_alias_offset = 0x400;

// The control byte's bits.
constexpr Uint8 tile_colour_bank_bit = 0x20;
constexpr Uint8 nmi_enable_bit = 0x40;

// Video.
constexpr int tiles_across = 32;
constexpr int drawn_sprites = 32;
constexpr int sprite_bytes = 16;
constexpr unsigned sprite_planes_size = 0x8000;

// A tile colour PROM byte (red in bits 0-2, green 3-5, blue 6-7) as a 12-bit colour word: red and
// green drive the DAC's upper three bits, blue its upper two.
constexpr unsigned tile_colour_word(Uint8 k) { return (k & 7u) * 2 + ((k >> 3) & 7u) * 32 + ((k >> 6) & 3u) * 1024; }

// The two pixels of a sprite ROM pair, left then right as the pair is read forwards.
struct pixel_pair {
  Uint8 left, right;
};
constexpr pixel_pair pair_pixels(Uint8 a, Uint8 b) {
  return {Uint8((b & 0xF0) + (a >> 4)), Uint8((b & 0x0F) * 16 + (a & 0x0F))};
}

// Samples.
constexpr const char* astron_samples[] = {"ab_ship.wav",   "ab_fire.wav",   "ab_enemy.wav", "ab_alarm1.wav",
                                          "ab_alarm2.wav", "ab_alarm3.wav", "ab_alarm4.wav"};
constexpr const char* galaxy_samples[] = {"gr_fire.wav",   "gr_cannon.wav", "gr_mineon.wav", "gr_attack.wav",
                                          "gr_alarm1.wav", "gr_alarm2.wav", "gr_alarm3.wav", "gr_alarm4.wav"};
// The sample each low nibble of a trigger write plays (-1 none), by game type. Astron's ship
// sample plays only while bit 5 of the value is clear.
constexpr int no_sample = -1;
constexpr int astron_triggers[16] = {0, -1, -1, -1, -1, -1, -1, -1, -1, -1, 2, 1, 6, 5, 4, 3};
constexpr int galaxy_triggers[16] = {-1, -1, -1, -1, -1, -1, -1, -1, 2, 1, 3, 0, 7, 6, 5, 4};
constexpr Uint8 ship_mute_bit = 0x20;

// The switches on the two input ports (active low).
enum input_port : Uint8 { in0, in1 };
constexpr switch_wire astron_wires[] = {
    {SWITCH_UP, in1, 0x08},      {SWITCH_LEFT, in1, 0x02},    {SWITCH_DOWN, in1, 0x04},
    {SWITCH_RIGHT, in1, 0x01},   {SWITCH_START1, in0, 0x10},  {SWITCH_START2, in0, 0x40},
    {SWITCH_BUTTON1, in1, 0x10}, {SWITCH_COIN1, in0, 0x01},   {SWITCH_COIN2, in0, 0x02},
    {SWITCH_SERVICE, in0, 0x08}, {SWITCH_TEST, in0, 0x04},
};
constexpr switch_wire cobraab_wires[] = {
    {SWITCH_UP, in1, 0x08},      {SWITCH_LEFT, in1, 0x02},    {SWITCH_DOWN, in1, 0x04},
    {SWITCH_RIGHT, in1, 0x01},   {SWITCH_START1, in0, 0x10},  {SWITCH_START2, in0, 0x20},
    {SWITCH_BUTTON1, in1, 0x10}, {SWITCH_BUTTON2, in0, 0x40}, {SWITCH_COIN1, in0, 0x01},
    {SWITCH_COIN2, in0, 0x02},   {SWITCH_SERVICE, in0, 0x08}, {SWITCH_TEST, in0, 0x04},
};

// The USART's status bits and command bits.
enum : Uint8 { status_tx_ready = 0x01, status_rx_ready = 0x02 };
enum : Uint8 {
  command_tx_enable = 0x01,
  command_rx_enable = 0x04,
  command_send_break = 0x08,
  command_error_reset = 0x10,
  command_rts = 0x20,
  command_internal_reset = 0x40,
  command_hunt = 0x80,
};
constexpr Uint8 mode_64x = 0x8F, mode_16x = 0x4E;

bool in(Uint16 a, Uint16 first, Uint16 last) { return a >= first && a <= last; }

// Addresses whose accesses the board does not decode; they act as memory and log at debug level.
bool unmapped_read(Uint16 a) {
  return in(a, 0xC321, 0xC7FF) || in(a, 0xD004, 0xD7FF) || in(a, 0xE200, 0xEFFF) || in(a, tile_map, tile_alias_end);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// astron: the first generation, an LD-V1000 behind two latches

astron::astron() : astron(field_period_ms) {}

astron::astron(double nmi_period_ms) {
  short_name = "astronp";
  game_type = type_astron;
  disc_fps = 29.97;
  overlay_width = 256;
  overlay_height = 256;
  overlay_colors = 256;
  overlay_clip_x = 0;
  overlay_clip_y = 16;
  add_cpu(z80_record(mem, cpu_hz, nmi_period_ms, field_period_ms), z80_);
  use_samples(sample_set::astron);
  use_wires(astron_wires);
  set_rom_list(astron_roms({"abp-ic03.bin", nullptr, 0xFD0DCFC9},
                           {"abp-ic10.bin", nullptr, 0xA3746393}, "astron"));
}

void astron::use_samples(sample_set set) {
  const std::span<const char* const> names =
      set == sample_set::astron ? std::span<const char* const>(astron_samples) : std::span<const char* const>(galaxy_samples);
  num_sounds = Uint32(names.size());
  for (size_t i = 0; i < names.size(); ++i) sound_names[i] = names[i];
}

// The first bank is loaded twice: into its bank and into the address space at 0x8000, where the
// Z80 fetches instructions from (data reads in the window follow the bank switch).
std::vector<rom_entry> astron::astron_roms(const rom_file& low, const rom_file& high, const char* dir) {
  std::vector<rom_entry> roms = {
      {low.name, low.dir, &mem[0x0000], bank_size, low.crc},
      {high.name, high.dir, &mem[0x4000], bank_size, high.crc},
      {"5284", dir, banked_rom_[0], bank_size, 0xEEC6DB27},
      {"5284", dir, &mem[bank_window], bank_size, 0xEEC6DB27},
      {"5285", dir, banked_rom_[1], bank_size, 0x820E154E},
      {"5280", dir, tile_rom_[0], sizeof tile_rom_[0], 0x583AF1FF},
      {"5281", dir, tile_rom_[1], sizeof tile_rom_[1], 0x7B5C820C},
      {"5286", dir, sprite_rom_[0], bank_size, 0x8EB1C28E},
      {"5338", dir, sprite_rom_[1], bank_size, 0x94CA5F9A},
      {"5279", dir, tile_color_prom_, sizeof tile_color_prom_, 0x8716AEB5},
  };
  add_colour_proms(roms, dir);
  return roms;
}

std::vector<rom_entry> astron::galaxy_roms(const rom_file& low, const rom_file& high, const char* galaxy_dir) {
  std::vector<rom_entry> roms = {
      {low.name, low.dir, &mem[0x0000], bank_size, low.crc},
      {high.name, high.dir, &mem[0x4000], bank_size, high.crc},
      {"gr5592.bin", galaxy_dir, banked_rom_[0], bank_size, 0xD13715F8},
      {"gr5592.bin", galaxy_dir, &mem[bank_window], bank_size, 0xD13715F8},
      {"gr5593.bin", galaxy_dir, banked_rom_[1], bank_size, 0xB0A557AA},
      {"gr5594.bin", galaxy_dir, sprite_rom_[0], bank_size, 0x4403EF5A},
      {"gr5611.bin", galaxy_dir, sprite_rom_[0] + bank_size, bank_size, 0xB16BDFE4},
      {"gr5595.bin", galaxy_dir, sprite_rom_[1], bank_size, 0xCCBAEC4F},
      {"gr5612.bin", galaxy_dir, sprite_rom_[1] + bank_size, bank_size, 0xE312D080},
      {"5280", "astron", tile_rom_[0], sizeof tile_rom_[0], 0x583AF1FF},
      {"5281", "astron", tile_rom_[1], sizeof tile_rom_[1], 0x7B5C820C},
      {"5279", "astron", tile_color_prom_, sizeof tile_color_prom_, 0x8716AEB5},
  };
  add_colour_proms(roms, "astron");
  return roms;
}

void astron::add_colour_proms(std::vector<rom_entry>& roms, const char* dir) {
  roms.push_back({"pr-5278.bin", dir, prom_5278_, sizeof prom_5278_, 0xE81613DA});
  roms.push_back({"pr-5277.bin", dir, prom_5277_, sizeof prom_5277_, 0xBF2C33AB});
  roms.push_back({"pr-5276.bin", dir, prom_5276_, sizeof prom_5276_, 0x91267E8A});
  roms.push_back({"pr-5275.bin", dir, prom_5275_, sizeof prom_5275_, 0x0C872A9B});
}

// At the field rate: the palette RAM's changes reach the sprite colours, the overlay is handed over
// (redrawn when something changed), and the Z80 is interrupted.
void astron::do_irq(unsigned int line) {
  if (line != 0) return;
  if (palette_dirty_) {
    overlay_needs_update = true;
    refresh_sprite_palette();
  }
  palette_dirty_ = false;
  blit();
  z80_.set_irq_line(1);
}

void astron::refresh_sprite_palette() {
  for (unsigned i = 0; i < 256; ++i) {
    if (!sprite_colors_used_[i]) continue;
    const unsigned word = mem[palette_ram + 2 * i] | unsigned(mem[palette_ram + 2 * i + 1] & 0x0F) << 8;
    palette::set_color(i, color_table_[word]);
  }
  palette::finalize();
}

// The LD-V1000 exchange: the output latch goes to the player every time, its answer comes back,
// and the NMI tells the program.
void astron::do_nmi() {
  if (!nmi_enabled()) return;
  ldv1000::write(ldp_output_);
  ldp_input_ = ldv1000::read();
  raise_nmi();
}

bool astron::nmi_enabled() const { return (mem[control_byte] & nmi_enable_bit) != 0; }

void astron::raise_nmi() {
  if (!nmi_enabled()) return;
  z80_.set_nmi_line(0);
  z80_.set_nmi_line(1);
}

void astron::write_ldp(Uint8 value, Uint16) {
  ldp_output_ = value;
  LOGD("Write to player %x at pc %x", value, z80_.pc());
}

Uint8 astron::read_ldp(Uint16) {
  LOGD("Read from player %x at pc: %x", ldp_input_, z80_.pc());
  return ldp_input_;
}

Uint8 astron::cpu_mem_read(Uint16 addr) {
  if (in(addr, bank_window, bank_window_end)) return banked_rom_[rom_bank_][addr - bank_window];
  if (in(addr, player_window, player_window_end)) return read_ldp(addr);
  switch (addr) {
    case dip_bank0: return dsw1_;
    case dip_bank1: return dsw2_;
    case input0: return in0_;
    case input1: return in1_;
    default: break;
  }
  if (unmapped_read(addr)) LOGD("Unmapped read from %u", unsigned(addr));
  return mem[addr];
}

// Every write is stored first, ROM and registers included; the address then decides what else
// happens.
void astron::cpu_mem_write(Uint16 addr, Uint8 value) {
  mem[addr] = value;
  if (addr < bank_window) {
    LOGW("Attempted write to main ROM! at %x with value %x", addr, value);
  } else if (addr <= bank_window_end) {
    LOGW("Attempted write to bank ROM! at %x with value %x", addr, value);
  } else if (in(addr, sprite_ram, sprite_ram_end)) {
    overlay_needs_update = true;
  } else if (in(addr, player_window, player_window_end)) {
    write_ldp(value, addr);
  } else if (addr == sample_trigger) {
    play_sample_for(value);
  } else if (in(addr, control_byte, 0xD803)) {
    // The control byte and two latches the board reads back from memory.
  } else if (in(addr, palette_ram, palette_ram_end)) {
    palette_dirty_ = true;
  } else if (in(addr, tile_map, tile_map_end)) {
    overlay_needs_update = true;
  } else if (in(addr, tile_map_end + 1, tile_alias_end)) {
    mem[addr - tile_alias_offset] = value;
    overlay_needs_update = true;
  } else {
    LOGD("Unmapped write to %x with value %x", addr, value);
  }
}

void astron::play_sample_for(Uint8 value) {
  const int* triggers = game_type == type_galaxy ? galaxy_triggers : astron_triggers;
  const unsigned low = value & 0x0F;
  if (game_type != type_galaxy && low == 0 && (value & ship_mute_bit)) return;
  if (triggers[low] != no_sample) sound::play_sample(unsigned(triggers[low]));
}

Uint8 astron::port_read(Uint16 port) {
  LOGW("ERROR: CPU port %x read requested, but this function is unimplemented!", port & 0xFF);
  return 0;
}

void astron::port_write(Uint16 port, Uint8 value) {
  if ((port & 0xFF) <= 0x01) {
    rom_bank_ = value & 1u;
    return;
  }
  LOGW("ERROR: CPU port %x write requested (value %x) but this function is unimplemented!", port & 0xFF, value);
}

void astron::input_enable(Uint8 input, Sint8) {
  if (const switch_wire* wire = find_wire(wires_, input)) held_.press_low(*wire, wire->port == in0 ? in0_ : in1_);
}

void astron::input_disable(Uint8 input, Sint8) {
  if (const switch_wire* wire = find_wire(wires_, input)) held_.release_low(input, wire->port == in0 ? in0_ : in1_);
}

bool astron::set_bank(unsigned char bank, unsigned char value) { return set_dip_bank(bank, value, dsw1_, dsw2_); }

// Finds the palette indices that sprite pixels can produce and, when the sprite and tile colours
// together leave room, gives every tile colour a slot of its own that no sprite pixel uses (the
// sprite slots are the program's to colour at every IRQ). Tile colour 0 takes over as the
// transparent background.
void astron::palette_calculate() {
  for (unsigned s = 0; s < sprite_planes_size; ++s) {
    const pixel_pair p = pair_pixels(sprite_rom_[0][s], sprite_rom_[1][s]);
    sprite_colors_used_[p.left] = true;
    sprite_colors_used_[p.right] = true;
  }
  bool tile_colors_used[256] = {};
  for (Uint8 k : tile_color_prom_) tile_colors_used[k] = true;
  unsigned total = 0;
  for (unsigned i = 0; i < 256; ++i) total += unsigned(sprite_colors_used_[i]) + unsigned(tile_colors_used[i]);
  for (unsigned w = 0; w < 4096; ++w) color_table_[w] = twelve_bit_colour(w);

  if (total > 254) {
    LOGD("total used colors 0x%x - cannot compress palette!", total);
    palette_compressed_ = false;
    return;
  }
  LOGD("total used colors 0x%x - compressing palette", total);
  palette_compressed_ = true;
  unsigned j = 0;
  // The next slot from j on that no sprite pixel uses; with at most 254 colours there is one.
  auto free_slot = [this](unsigned from) {
    while (from < 255 && sprite_colors_used_[from]) ++from;
    return from;
  };
  if (tile_colors_used[0]) {
    j = free_slot(0);
    tile_color_remap_[0] = Uint8(j);
    palette::set_color(j, color_table_[0]);
    palette::set_transparency(transparent_index_, false);
    transparent_index_ = Uint8(j);
    palette::set_transparency(j, true);
    ++j;
  }
  for (unsigned k = 1; k < 256; ++k) {
    if (!tile_colors_used[k]) continue;
    j = free_slot(j);
    tile_color_remap_[k] = Uint8(j);
    palette::set_color(j, color_table_[tile_colour_word(Uint8(k))]);
    ++j;
  }
}

void astron::repaint() {
  indexed_canvas picture = indexed_canvas::of(get_active_video_overlay());
  picture.fill(transparent_index_);
  draw_sprites(picture);
  draw_tiles(picture);
}

void astron::draw_sprites(indexed_canvas& picture) {
  for (int n = 0; n < drawn_sprites; ++n) {
    const Uint8* sprite = &mem[sprite_ram + sprite_bytes * n];
    if (sprite[1] != 0 && sprite[1] > sprite[0]) draw_sprite(picture, n);
  }
}

// Each line reads byte pairs from its source address on (backwards when mirrored) until the pair
// 0xFF 0xFF, two pixels a pair. The offset runs on linearly, so a line past column 255 continues on
// the next row; the canvas drops what falls outside the picture, and a line without an end pair
// stops after the canvas's longest row.
void astron::draw_sprite(indexed_canvas& picture, int n) {
  const Uint8* sprite = &mem[sprite_ram + sprite_bytes * n];
  const int top = sprite[0], bottom = sprite[1];
  const int x = sprite[2] | (sprite[3] & 1) << 8;
  const Uint16 stride = Uint16(sprite[4] | sprite[5] << 8);
  Uint16 source = Uint16(sprite[6] | sprite[7] << 8);
  for (int y = top + 1; y <= bottom; ++y) {
    source = Uint16(source + stride);
    const bool mirrored = (source & 0x8000) != 0;
    Uint16 at = source;
    long long offset = 256LL * y + x - 3;
    for_each_row_unit([&](unsigned) {
      const Uint8 a = sprite_rom_[0][at & 0x7FFF], b = sprite_rom_[1][at & 0x7FFF];
      if (a == 0xFF && b == 0xFF) return false;
      const pixel_pair p = pair_pixels(a, b);
      const Uint8 first = mirrored ? p.right : p.left, second = mirrored ? p.left : p.right;
      if (first) picture.put_linear(offset, first);
      if (second) picture.put_linear(offset + 1, second);
      at = Uint16(mirrored ? at - 1 : at + 1);
      offset += 2;
      return true;
    });
  }
}

// Tiles over the sprites: a pixel's colour is the PROM byte its code group, pixel value and the
// control byte's colour bank pick; a 0 there leaves what lies below.
void astron::draw_tiles(indexed_canvas& picture) {
  const unsigned bank = (mem[control_byte] & tile_colour_bank_bit) ? 128 : 0;
  for (int row = 0; row < tiles_across; ++row) {
    for (int column = 0; column < tiles_across; ++column) {
      const unsigned code = mem[tile_map + tiles_across * row + column];
      const Uint8* colours = tile_color_prom_ + bank + (code >> 3) * 4;
      picture.draw_block(8 * column, 8 * row, 8, 8, [&](int k, int line) -> unsigned {
        const unsigned value = planar_pixel({tile_rom_[0][8 * code + line], tile_rom_[1][8 * code + line]}, 7 - k);
        const Uint8 v = colours[value];
        if (v == 0) return indexed_canvas::none;
        return palette_compressed_ ? tile_color_remap_[v] : v;
      });
    }
  }
}

// ---------------------------------------------------------------------------------------------
// blazer, galaxyp

blazer::blazer() {
  short_name = "blazer";
  game_type = type_galaxy;
  use_samples(sample_set::galaxy);
  set_rom_list(galaxy_roms({"epr-5590.bin", nullptr, 0xC06E41BB},
                           {"epr-5591.bin", nullptr, 0xB179D18C}, "galaxy"));
}

galaxyp::galaxyp() {
  short_name = "galaxyp";
  game_type = type_galaxy;
  use_samples(sample_set::galaxy);
  set_rom_list(galaxy_roms({"epr-5613.bin", nullptr, 0x6617E702},
                           {"epr-5614.bin", nullptr, 0x73AD8932}, "galaxy"));
}

// ---------------------------------------------------------------------------------------------
// astronh: the second generation, a USART to a VIP-9500SG

astronh::astronh() : astron(usart_service_period_ms) {
  short_name = "astron";
  set_rom_list(astron_roms({"5473c", nullptr, 0x0F24BAAA}, {"5474a", nullptr, 0x5D44603D},
                           nullptr));
}

// Every 2 ms: the player runs its step, then at most one NMI announces a waiting answer (first)
// or a free transmitter.
void astronh::do_nmi() {
  const bool answer_waiting = vip9500sg::result_ready();
  if (answer_waiting && !rx_ready_ && rx_enabled_) {
    rx_ready_ = true;
    LOGD("doin' the NMI");
    raise_nmi();
  } else if (!tx_ready_ && tx_enabled_) {
    tx_ready_ = true;
    LOGD("doin' the NMI");
    raise_nmi();
  }
}

void astronh::write_ldp(Uint8 value, Uint16 address) {
  if (address & 1)
    write_8251_control(value);
  else
    write_8251_data(value);
}

Uint8 astronh::read_ldp(Uint16 address) {
  if (address & 1) return Uint8((tx_ready_ ? status_tx_ready : 0) | (rx_ready_ ? status_rx_ready : 0));
  return read_8251_data();
}

Uint8 astronh::read_8251_data() {
  const Uint8 byte = vip9500sg::read();
  LOGD("%x", byte);
  rx_ready_ = false;
  return byte;
}

void astronh::write_8251_data(Uint8 value) {
  LOGD("%x", value);
  tx_ready_ = false;
  vip9500sg::write(value);
}

void astronh::write_8251_control(Uint8 value) {
  if (usart_command_mode_)
    write_8251_command(value);
  else
    write_8251_mode(value);
}

void astronh::write_8251_mode(Uint8 value) {
  LOGD("8251 Reset!");
  if (value == mode_64x)
    LOGD("8251 mode selected as 1.5 stop bits/parity disabled/8 bit characters/64x baud factor");
  else if (value == mode_16x)
    LOGD("8251 mode selected as 1 stop bit/parity disabled/8 bit characters/16x baud factor");
  else
    LOGW("8251 attempted to initialize with mode %x - unsupported", value);
  usart_command_mode_ = true;
}

void astronh::write_8251_command(Uint8 value) {
  if (value & command_tx_enable) {
    // A transmitter just enabled is free at once, and the program hears of it at once.
    if (!tx_enabled_) {
      tx_enabled_ = true;
      tx_ready_ = true;
      raise_nmi();
    }
    LOGD("Transmit Enable");
  } else {
    tx_enabled_ = false;
    tx_ready_ = false;
    LOGD("Transmit Disable");
  }
  rx_enabled_ = (value & command_rx_enable) != 0;
  LOGD("%s", rx_enabled_ ? "Recieve Enable" : "Recieve Disable");
  LOGD("%s", (value & command_send_break) ? "Sent Break Character!" : "Break Character Normal Operation");
  LOGD("%s", (value & command_error_reset) ? "Reset Error Flag!" : "Error Flag Normal Operation");
  LOGD("%s", (value & command_rts) ? "RTS = 0" : "RTS = 1");
  if (value & command_internal_reset) {
    usart_command_mode_ = false;
    LOGD("Internal Reset");
  } else {
    LOGD("Reset Normal Operation");
  }
  if (value & command_hunt) LOGW("Hunt Mode!");
}

// ---------------------------------------------------------------------------------------------
// galaxy, cobraab

galaxy::galaxy() {
  short_name = "galaxy";
  game_type = type_galaxy;
  use_samples(sample_set::galaxy);
  set_rom_list(galaxy_roms({"gr5633.bin", nullptr, 0x398F6B23}, {"gr5634.bin", nullptr, 0x2C5BE1B7},
                           nullptr));
}

cobraab::cobraab() {
  short_name = "cobraab";
  overlay_clip_y = 8;
  use_wires(cobraab_wires);
  std::vector<rom_entry> roms = {
      {"ic-1.bin", nullptr, &mem[0x0000], 0x4000, 0x079783C7},
      {"ic-2.bin", nullptr, &mem[0x4000], 0x2000, 0x40C0B825},
      {"ic-11.bin", nullptr, tile_rom_[0], sizeof tile_rom_[0], 0x5A2E8F4E},
      {"ic-12.bin", nullptr, tile_rom_[1], sizeof tile_rom_[1], 0x4B89D7ED},
      {"ic-7.bin", nullptr, sprite_rom_[0], 0x2000, 0x9E12B19C},
      {"ic-8.bin", nullptr, sprite_rom_[1], 0x2000, 0x201041C0},
      {"ic-13.bin", nullptr, tile_color_prom_, sizeof tile_color_prom_, 0x3547A14C},
  };
  add_colour_proms(roms, "astron");
  set_rom_list(std::move(roms));
}

void cobraab::repaint() {
  if (get_active_video_overlay()) resize();
  astron::repaint();
}

void cobraab::patch_roms() {
  if (!cheat_requested) return;
  mem[0x0865] = 0x00;
  mem[0x0866] = 0x00;
  mem[0x0867] = 0x00;
  LOGI("Cobraab infinite lives cheat enabled!");
}
