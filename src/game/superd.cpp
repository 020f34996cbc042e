/*
 * Runs the Z80 program against two latches moved by the player's strobes: port 0x00 fills the
 * command latch, and set_ldv1000_strobe sends it and raises the IRQ, which the program drops
 * through port 0x08. Status is latched at its own strobe and read at port 0x04. Writes to the tile
 * map mark the overlay for repainting, and vblank reports the vsync and blits. The subclasses
 * differ in the name and program ROM they pass to use_program.
 */
#include "game/superd.h"

#include <string_view>

#include "cpu/z80/z80.h"
#include "game/board_parts.h"
#include "game/dip_banks.h"
#include "game/indexed_canvas.h"
#include "machine/cpu.h"
#include "machine/input.h"
#include "platform/sdl3.h"
#include "players/ldv1000.h"
#include "sound/chip.h"
#include "sound/sound.h"
#include "ground/log.h"
#include "video/palette.h"

namespace {

constexpr Uint32 cpu_hz = 5000000;
constexpr double irq_period_ms = 1000.0 / 59.94;
constexpr Uint32 sound_hz = 2500000;
constexpr Uint32 program_size = 0x4000;

// One byte for each of the 32 x 32 cells, 0x400 in all; the end address is inclusive.
constexpr Uint16 tile_map = 0x5C00, tile_map_end = 0x5FFF;
constexpr int tiles_across = 32, tile_pixels = 8, tile_bytes = 32;
constexpr Uint8 transparent_colour = 15;
constexpr Uint8 irq_clear_bit = 0x40;

// The order matters: play_sound_sample plays these by index, with 0 for the coin, 1, 3 and 4 for
// the successes and 2 for the failure.
constexpr const char* sample_names[] = {"sd_coin.wav", "sd_succeed.wav", "sd_fail.wav", "sda_success_lo.wav",
                                        "sda_success_hi.wav"};

// The acknowledge leaves the line up: only the program's write to port 0x08 drops it.
int superd_irq_acknowledge(void*, int) { return 0xFF; }

// The switches on ports 0 and 1 (active low).
constexpr switch_wire switches[] = {
    {SWITCH_UP, 0, 0x80},      {SWITCH_LEFT, 0, 0x02},   {SWITCH_DOWN, 0, 0x08},    {SWITCH_RIGHT, 0, 0x20},
    {SWITCH_START1, 1, 0x80},  {SWITCH_START2, 1, 0x40}, {SWITCH_BUTTON1, 1, 0x20}, {SWITCH_COIN1, 1, 0x08},
    {SWITCH_COIN2, 1, 0x04},   {SWITCH_SERVICE, 1, 0x01}, {SWITCH_TEST, 1, 0x02},
};

Uint8 colour_level(Uint8 prom, int bit, Uint8 weight) { return (prom >> bit) & 1 ? weight : 0; }

}  // namespace

superd::superd() {
  add_cpu(z80_record(mem, cpu_hz, 0, irq_period_ms), z80_);
  sound_chip_ = add_sound_chip(sound::tms9919, sound_hz);

  ldv1000::enable_instant_seeking();
  game_type = 7;
  disc_fps = 29.97;
  overlay_width = 256;
  overlay_height = 256;
  overlay_colors = 32;
  num_sounds = std::size(sample_names);
  for (Uint32 i = 0; i < num_sounds; ++i) sound_names[i] = sample_names[i];
  // The subclass constructors run after this one and choose their own program with a second call.
  use_program("sdq", "sdq-prog.bin", 0x96B931E2);
}

void superd::use_program(const char* name, const char* file, Uint32 crc) {
  // The pointer itself is kept, so the name must outlive the game; the string literals passed here
  // do.
  short_name = name;
  // The subclasses take the character ROM and colour PROM from the "sdq" folder.
  const char* shared = std::string_view(name) == "sdq" ? nullptr : "sdq";
  set_rom_list({{file, nullptr, mem, program_size, crc},
                {"sdq-char.bin", shared, character_rom_, sizeof character_rom_, 0x5FB0E440},
                {"sdq-cprm.bin", shared, colour_prom_, sizeof colour_prom_, 0x96701569}});
}

bool superd::init() {
  cpu_init();
  z80_.set_irq_ack_callback(superd_irq_acknowledge, this);
  return true;
}

// The periodic IRQ does nothing: the command strobe is the interrupt.
void superd::do_irq(unsigned int) {}

void superd::cpu_mem_write(Uint16 addr, Uint8 value) {
  mem[addr] = value;
  // repaint reads the tile codes straight from mem, so a write to the map needs no more than this
  // flag to show up.
  if (addr >= tile_map && addr <= tile_map_end) overlay_needs_update = true;
}

Uint8 superd::port_read(Uint16 port) {
  switch (port & 0xFF) {
    case 0x00: return port0_;
    case 0x01: return port1_;
    case 0x02: return dip_a_;
    case 0x03: return dip_b_;
    // The byte taken at the last status strobe, so repeated reads between strobes agree.
    case 0x04: return status_latch_;
    default:
      LOGI("SUPERD: Unsupported Port Input-> %x (PC is %x)", port & 0xFF, z80_.pc());
      return 0;
  }
}

void superd::port_write(Uint16 port, Uint8 value) {
  switch (port & 0xFF) {
    case 0x00:
      command_latch_ = value;
      break;
    case 0x04:
      // The same byte is either data for the sound chip or, with samples preferred, a trigger
      // code.
      if (prefer_samples)
        play_sound_sample(value);
      else
        sound::write_chip_byte(sound_chip_, value);
      break;
    case 0x08:
      // The acknowledge callback does not lower the line, so without this write the Z80 would be
      // interrupted again as soon as it enabled interrupts.
      if (value & irq_clear_bit) z80_.set_irq_line(0);
      break;
    // Accepted without effect, which keeps these two ports out of the log.
    case 0x0C:
    case 0x0D:
      break;
    default:
      LOGI("SUPERDON: Unsupported Port Output-> %x:%x (PC is %x)", port & 0xFF, value, z80_.pc());
      break;
  }
}

void superd::play_sound_sample(Uint8 value) {
  switch (value) {
    case 0x08:
      if (coin_count_ == 0) sound::play_sample(0);
      // The count goes 0, 1, 0, so every second coin trigger is heard, starting with the first.
      coin_count_ = coin_count_ >= 1 ? 0 : coin_count_ + 1;
      break;
    case 0x11:
    case 0x12:
    case 0x0F:
      // One counter serves all three codes: the first trigger plays, the next seven are silent and
      // the ninth plays. A 0x12 right after an audible 0x11 is therefore not heard.
      if (success_count_ == 0) sound::play_sample(value == 0x11 ? 1 : value == 0x12 ? 3 : 4);
      success_count_ = success_count_ >= 7 ? 0 : success_count_ + 1;
      break;
    case 0xC1:
      printline("Playing fail sound");
      sound::play_sample(2);
      break;
    default:
      break;
  }
}

void superd::input_enable(Uint8 input, Sint8) {
  if (const switch_wire* wire = find_wire(switches, input))
    held_.press_low(*wire, wire->port ? port1_ : port0_);
  else
    LOGD("Error, bug in move enable");
}

void superd::input_disable(Uint8 input, Sint8) {
  if (const switch_wire* wire = find_wire(switches, input))
    held_.release_low(input, wire->port ? port1_ : port0_);
  else
    LOGD("Error, bug in move disable");
}

void superd::vblank() {
  // The vsync is reported from here because do_irq is empty on this board.
  ldv1000::report_vsync();
  blit();
}

// The latches act on the strobes' rising edges: the status is taken, the command sent (the last
// byte written, again and again until the program writes another) and the interrupt raised.
void superd::set_ldv1000_strobe(bool status_line, bool asserted) {
  if (!asserted) return;
  if (status_line) {
    status_latch_ = ldv1000::read();
  } else {
    // The latch is sent before the line rises, so a byte the interrupt handler writes waits for
    // the next command strobe.
    ldv1000::write(command_latch_);
    z80_.set_irq_line(1);
  }
}

void superd::palette_calculate() {
  for (unsigned i = 0; i < sizeof colour_prom_; ++i) {
    const Uint8 p = colour_prom_[i];
    SDL_Color c;
    // The three weights add up to 0xFF, so a PROM byte of 0xE0 gives full red and nothing else.
    // Blue has two bits and peaks at 0x4A + 0x91 = 0xDB.
    c.r = Uint8(colour_level(p, 5, 0x24) + colour_level(p, 6, 0x4A) + colour_level(p, 7, 0x91));
    c.g = Uint8(colour_level(p, 2, 0x24) + colour_level(p, 3, 0x4A) + colour_level(p, 4, 0x91));
    c.b = Uint8(colour_level(p, 0, 0x4A) + colour_level(p, 1, 0x91));
    c.a = 255;
    palette::set_color(i, c);
  }
  palette::set_transparency(0, false);
  palette::set_transparency(transparent_colour, true);
}

// Tiles of 8 x 8 pixels, four bytes a row, two pixels a byte; every pixel is drawn, colour 0 too.
void superd::repaint() {
  resize();
  indexed_canvas picture = indexed_canvas::of(get_active_video_overlay());
  for (int x = 0; x < tiles_across; ++x) {
    for (int y = 0; y < tiles_across; ++y) {
      // The map is stored row by row: column 5 of row 2 is at 0x5C00 + 64 + 5 = 0x5C45. The
      // 8192-byte character ROM holds 256 tiles of 32 bytes, so no tile code can index past its
      // end.
      const Uint8* tile = character_rom_ + tile_bytes * mem[tile_map + tiles_across * y + x];
      picture.draw_block(tile_pixels * x, tile_pixels * y, tile_pixels, tile_pixels,
                         [tile](int k, int row) { return nibble_pixel(tile + 4 * row, k); });
    }
  }
}

bool superd::set_bank(unsigned char bank, unsigned char value) { return set_dip_bank(bank, value, dip_a_, dip_b_); }

sdqshort::sdqshort() { use_program("sdqshort", "sdq_c45.rom", 0x0F4D4832); }
sdqshortalt::sdqshortalt() { use_program("sdqshortalt", "sdq_c45alt.rom", 0xB12CE1F8); }
