/*
 * Emulates a 6809 laserdisc shooter on two memory maps, with badlandp reusing the drawing, lamp
 * and interrupt code of badlands. Program writes land in mem and are then decoded by address,
 * going to the tone chip, the LD-V1000, the lamp, the disc picture switch or the interrupt
 * enables. Writes to the character map only mark the overlay as stale. The field NMI hands the
 * overlay over, and repaint rebuilds it from mem, the character ROM and the lamp state. Timer
 * interrupts reach the CPU only while their enable flags are set.
 */
#include "game/badlands.h"

#include <strings.h>

#include "game/board_parts.h"
#include "game/dip_banks.h"
#include "game/indexed_canvas.h"
#include "ground/log.h"
#include "machine/cpu.h"
#include "machine/input.h"
#include "players/ldv1000.h"
#include "scoreboard/game_lamps.h"
#include "sound/chip.h"
#include "sound/sound.h"
#include "video/palette.h"
#include "video/yuv_buffers.h"

namespace {

constexpr Uint32 cpu_hz = 3579545;
constexpr double field_ms = 1000.0 / 59.94;
// Eight FIRQs fall in each field, about 2.09 ms or 7465 CPU cycles apart.
constexpr double firq_ms = field_ms / 8;
constexpr Uint32 tone_chip_hz = 1789772;
enum irq_line : unsigned { irq_line_0, firq_line };

// badlands map.
constexpr Uint16 tone_addr = 0x0000, player_write_addr = 0x0800, player_read_addr = 0x1000;
// These addresses overlap the write registers above on purpose: 0x0000 reads a DIP bank but writes
// the tone chip, and 0x0800 reads the other bank but writes the player.
constexpr Uint16 dip1_addr = 0x0000, dip0_addr = 0x0800, lamp_addr = 0x1000, disc_video_addr = 0x1003;
constexpr Uint16 nmi_enable_addr = 0x1004, irq_enable_addr = 0x1006, firq_enable_addr = 0x1007;
constexpr Uint16 input_addr = 0x1800, quiet_writes[] = {0x1001, 0x1002, 0x1005, 0x5800};
constexpr Uint16 map_start = 0x4000, map_end = 0x47FF, work_ram_start = 0x4800, work_ram_end = 0x4FFF;
constexpr Uint8 shot_trigger = 0xE7;

// badlandp map.
constexpr Uint16 p_player_read = 0x0000, p_player_write = 0x0400, p_lamp = 0x0802, p_disc_video = 0x0803;
constexpr Uint16 p_input = 0x0C00, p_dip0 = 0x1000, p_tone = 0x1400;
constexpr Uint16 p_map_start = 0x2000, p_map_end = 0x27FF, p_ram_end = 0x2FFF, p_rom_start = 0xC000;

// Video.
constexpr int window_columns = 40, window_rows = 30, map_columns = 64;
// A pixel takes 4 bits, so a row of 8 takes 4 bytes and a character of 8 rows takes 32.
constexpr int character_bytes = 32, character_row_bytes = 4;
constexpr int palette_entries = 16;
constexpr Uint8 sprite_lite_colour = 3;
constexpr const char lamp_text[] = "shoot";
constexpr int lamp_left = 224, lamp_text_left = 240, lamp_right = 288;  // a blank cell before the right marker

constexpr const char* sample_names[] = {"bl_shot.wav"};

// Switches on the input byte (active low); button 2 shares start 2's bit.
constexpr switch_wire switches[] = {{SWITCH_START1, 0, 0x08}, {SWITCH_START2, 0, 0x10}, {SWITCH_BUTTON1, 0, 0x20},
                                    {SWITCH_BUTTON2, 0, 0x10}, {SWITCH_COIN1, 0, 0x01},  {SWITCH_COIN2, 0, 0x02},
                                    {SWITCH_SERVICE, 0, 0x04}};

// Mirrors the bit order, bit 0 trading places with bit 7: 0x9F becomes 0xF9. The badlands map
// needs this for tone chip bytes, while badlandp passes them on unchanged.
Uint8 reversed(Uint8 b) {
  Uint8 r = 0;
  for (int i = 0; i < 8; ++i) r = Uint8(r | (((b >> i) & 1) << (7 - i)));
  return r;
}

// Tells whether a write outside the map and work RAM should go unlogged; it has no effect on what
// is stored.
bool is_quiet_write(Uint16 addr) {
  for (Uint16 a : quiet_writes)
    if (a == addr) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// badlands

badlands::badlands() {
  short_name = "badlands";
  disc_fps = 29.97;
  game_type = 13;
  overlay_width = 320;
  overlay_height = 256;
  overlay_colors = palette_entries;

  cpu_record record = vectored_cpu_record(cpu::type::M6809, mem, cpu_hz, field_ms);
  // The index into irq_period is the line number that do_irq later receives, so the irq_line order
  // must match the tests there.
  record.irq_period[irq_line_0] = field_ms;
  record.irq_period[firq_line] = firq_ms;
  add_cpu(record, cpu_);
  sound_chip_ = add_sound_chip(sound::tms9919, tone_chip_hz);

  num_sounds = std::size(sample_names);
  for (Uint32 i = 0; i < num_sounds; ++i) sound_names[i] = sample_names[i];
  // The two program ROMs fill 0xC000-0xFFFF, which includes the 6809's vectors at the very top, so
  // they must be in place before the CPU is reset.
  set_rom_list({{"badlands.a13", nullptr, mem + 0xC000, 0x2000, 0xA44776D6},
                {"badlands.a14", nullptr, mem + 0xE000, 0x2000, 0x82CB4614},
                {"badlands.c8", nullptr, character_rom_, sizeof character_rom_, 0x590209FE},
                {"badlands.c4", nullptr, colour_prom_, sizeof colour_prom_, 0x6757BE8D}});
}

void badlands::reset() {
  cpu_reset();
  ldv1000::reset();
  disc_video_blanked_ = false;  // the next NMI blanks the disc picture again
}

// Every field: the NMI when enabled, the disc picture blanked once (until the program shows it),
// and the overlay handed over.
void badlands::do_nmi() {
  if (nmi_enabled_) cpu_.nmi_pending() = 1;
  // The flag is set only once a YUV buffer exists, so the blanking is tried again each field until
  // it can take effect. After that the program alone controls the picture until the next reset.
  if (!disc_video_blanked_ && has_yuv_buffer()) {
    set_yuv_enabled(false);
    disc_video_blanked_ = true;
  }
  blit();
}

// A line whose enable is off is dropped, not kept for later.
void badlands::do_irq(unsigned int line) {
  if (line == irq_line_0) {
    if (irq_enabled_) cpu_.irq_pending() = 1;
  } else if (line == firq_line) {
    if (firq_enabled_) cpu_.firq_pending() = 1;
  } else {
    LOGW("Invalid IRQ set");
  }
}

// Four addresses return live inputs instead of mem, so a byte written to one of them can't be read
// back. For example, a write to 0x1000 sets the lamp, but a read there asks the player.
Uint8 badlands::cpu_mem_read(Uint16 addr) {
  switch (addr) {
    case dip1_addr: return dip_bank1_;
    case dip0_addr: return dip_bank0_;
    case player_read_addr: return ldv1000::read();
    case input_addr: return input_;
    default: return mem[addr];
  }
}

void badlands::cpu_mem_write(Uint16 addr, Uint8 value) {
  // Storing comes before decoding because repaint takes its character codes straight from mem.
  mem[addr] = value;
  switch (addr) {
    case tone_addr:
      // With samples preferred the tone chip stays silent, and the shot is heard through the
      // sample that 0xE7 at input_addr starts below.
      if (prefer_samples)
        LOGD("Write to %x with %x", addr, value);
      else
        sound::write_chip_byte(sound_chip_, reversed(value));
      return;
    case player_write_addr: ldv1000::write(value); return;
    case lamp_addr: write_lamp(value); return;
    case disc_video_addr: write_disc_video(value); return;
    case nmi_enable_addr: nmi_enabled_ = value != 0; return;
    case irq_enable_addr: irq_enabled_ = value != 0; return;
    case firq_enable_addr: firq_enabled_ = value != 0; return;
    case input_addr:
      if (prefer_samples && value == shot_trigger) sound::play_sample(0);
      return;
    default: break;
  }
  if (addr >= map_start && addr <= map_end)
    overlay_needs_update = true;
  else if ((addr < work_ram_start || addr > work_ram_end) && !is_quiet_write(addr))
    LOGD("Write to %x with %x", addr, value);
}

// Acts only when the level changes, and any non-zero value counts as lit. The on-screen lamp takes
// precedence over the keyboard LED if both presets were chosen.
void badlands::write_lamp(Uint8 value) {
  const bool level = value != 0;
  if (level == lamp_level_) return;
  lamp_level_ = level;
  if (lamp_on_screen_)
    lamp_lit_ = level;  // shown at the next repaint
  else if (lamp_on_keyboard_)
    change_led(level, false, false);
}

// The sense is inverted: zero shows the disc picture and any other value hides it.
void badlands::write_disc_video(Uint8 value) { set_yuv_enabled(value == 0); }

void badlands::input_enable(Uint8 input, Sint8) {
  if (const switch_wire* wire = find_wire(switches, input))
    held_.press_low(*wire, input_);
  else if (input != SWITCH_TEST)
    LOGD("bug in move enable");
}

void badlands::input_disable(Uint8 input, Sint8) {
  // The switch itself is passed on release, not just its mask, since mask 0x10 can't tell start 2
  // from button 2.
  if (find_wire(switches, input))
    held_.release_low(input, input_);
  else if (input != SWITCH_TEST)
    LOGD("bug in move disable");
}

// Presets add up: choosing one doesn't clear the other, and other numbers change nothing.
void badlands::set_preset(int preset) {
  if (preset == 1) lamp_on_screen_ = true;
  if (preset == 2) {
    lamp_on_keyboard_ = true;
    set_leds_enabled(true);
  }
}

bool badlands::set_bank(unsigned char bank, unsigned char value) {
  return set_dip_bank(bank, value, dip_bank0_, dip_bank1_);
}

void badlands::palette_calculate() {
  // All 16 colours come from the colour PROM, so the palette is fixed once the ROMs are loaded.
  for (int i = 0; i < palette_entries; ++i) palette::set_color(i, ladder_colour(colour_prom_[i]));
  // Makes colour 3 see-through wherever it is drawn. The option must be set before the palette is
  // calculated, as it is looked at only here.
  if (sprite_lite_) palette::set_transparency(sprite_lite_colour, true);
}

// The window of the character map fills the overlay's top 240 rows; every pixel of a cell is
// drawn, colour 0 too. The lamp text goes on top while the lamp is lit.
void badlands::repaint() {
  resize();
  indexed_canvas picture = indexed_canvas::of(get_active_video_overlay());
  // The map is 64 cells wide and the window shows 40 by 30 of them. With badlandp's base 0x2000,
  // row 1 and column 12, the top left cell is read from 0x2000 + 64 + 12 = 0x204C and the bottom
  // right from 0x27B3, still inside the map.
  for (int x = 0; x < window_columns; ++x)
    for (int y = 0; y < window_rows; ++y)
      draw_character(picture, mem[video_ram_ + (window_row_ + y) * map_columns + window_column_ + x], 8 * x, 8 * y);
  if (!lamp_lit_) return;
  // The marker's low bit also picks the line: an odd code such as badlandp's 1 puts the lamp text
  // at row 16, an even one at row 8.
  const int top = (lamp_marker_ & 1) ? 16 : 8;
  draw_character(picture, lamp_marker_, lamp_left, top);
  // Character codes for the text lie 0x40 below ASCII, so 's' (0x73) draws character 0x33. The
  // five letters cover x 240 to 279.
  for (int i = 0; lamp_text[i]; ++i) draw_character(picture, Uint8(lamp_text[i] - 0x40), lamp_text_left + 8 * i, top);
  draw_character(picture, lamp_marker_, lamp_right, top);
}

void badlands::draw_character(indexed_canvas& picture, Uint8 code, int x, int y) const {
  // An 8-bit code reaches at most 256 characters of 32 bytes, or 8 KiB of character ROM.
  const Uint8* character = character_rom_ + character_bytes * code;
  picture.draw_block(x, y, 8, 8,
                     [character](int k, int row) { return nibble_pixel(character + character_row_bytes * row, k); });
}

// ---------------------------------------------------------------------------------------------
// badlandp

badlandp::badlandp() {
  short_name = "badlandp";
  game_type = 20;
  // This map has no interrupt enable registers, so all three are switched on here; otherwise
  // do_nmi and do_irq would depend on flags the program can't set.
  nmi_enabled_ = irq_enabled_ = firq_enabled_ = true;
  lamp_marker_ = 1;
  // The base must agree with p_map_start: writes there trigger the redraw, and repaint reads from
  // here.
  video_ram_ = 0x2000;
  window_column_ = 12;
  window_row_ = 1;
  dip_bank0_ = 0xDF;
  dip_bank1_ = 0xFF;
  // Replaces the list set by the badlands constructor, with the same layout in memory.
  set_rom_list({{"bl_hit_7a.bin", nullptr, mem + 0xC000, 0x2000, 0xA135E444},
                {"bl_hit_6a.bin", nullptr, mem + 0xE000, 0x2000, 0x4C287F37},
                {"bl_hit_9c.bin", nullptr, character_rom_, sizeof character_rom_, 0x44C3441E},
                {"bl_hit_4f.bin", nullptr, colour_prom_, sizeof colour_prom_, 0x0226F881}});
}

Uint8 badlandp::cpu_mem_read(Uint16 addr) {
  switch (addr) {
    case p_player_read: return ldv1000::read();
    case p_input: return input_byte();
    case p_dip0: return dip_bank0_;
    default: break;
  }
  // Reads outside the map, work RAM and program ROM are logged but still answered from mem.
  if ((addr < p_map_start || addr > p_ram_end) && addr < p_rom_start) LOGD("Read from %x", addr);
  return mem[addr];
}

void badlandp::cpu_mem_write(Uint16 addr, Uint8 value) {
  mem[addr] = value;
  switch (addr) {
    case p_player_write: ldv1000::write(value); return;
    case p_lamp: write_lamp(value); return;
    case p_disc_video: write_disc_video(value); return;
    // The byte goes to the chip as written, and prefer_samples isn't consulted on this map.
    case p_tone: sound::write_chip_byte(sound_chip_, value); return;
    // The board's other output latches: stored only.
    case 0x0800: case 0x0801: case 0x0804: case 0x0805: case 0x0806: case 0x0807: case 0x1800: return;
    default: break;
  }
  if (addr >= p_map_start && addr <= p_map_end) {
    overlay_needs_update = true;
  } else if (addr < p_map_start || addr > p_ram_end) {
    LOGW("Write to %x with %x", addr, value);
  }
}

bool badlandp::handle_cmdline_arg(const char* arg) {
  // The match ignores case, and returning false leaves any other argument unclaimed.
  if (strcasecmp(arg, "-spritelite") != 0) return false;
  sprite_lite_ = true;
  return true;
}
