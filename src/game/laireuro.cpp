/*
 * Emulates a Z80 laserdisc board whose text screen overlays the disc picture. The scheduler calls
 * do_irq for the timer lines, which leaves a vector in one shared byte and raises the CPU's IRQ
 * line; the acknowledge callback then hands that byte over. Program writes to video RAM or the
 * colour register mark the overlay as stale, and the display tick blits it and lets the coin bits
 * go. Serial bytes written by the program pass through the DART object to the player, while reads
 * of port 0x80 ask the player directly. A ROM set supplies the files and DIP defaults, and
 * choosing another one replaces both.
 */
#include "game/laireuro.h"

#include <span>
#include <vector>

#include "cpu/z80/z80.h"
#include "game/indexed_canvas.h"
#include "machine/cpu.h"
#include "machine/input.h"
#include "platform/sdl3.h"
#include "players/vp932.h"
#include "sound/chip.h"
#include "sound/sound.h"
#include "ground/log.h"
#include "video/palette.h"
#include "video/yuv_buffers.h"

namespace {

constexpr Uint32 cpu_hz = 3579545;
constexpr double clock_period_ms = 1.0 / 3579.545;
// CTC channel 2 counts the serial clock, half the processor clock.
constexpr double serial_clock_period_ms = 2.0 / 3579.545;
constexpr double display_tick_ms = 20.0;
constexpr Uint32 slices_per_ms = 100;
constexpr Uint8 game_type_laireuro = 12;
constexpr double disc_frames_per_second = 25.0;

constexpr Uint16 video_ram_start = 0xC000;
// Eight opaque colours plus the transparent one.
constexpr Sint32 palette_colours = 9;
constexpr Uint8 colour_transparent = laireuro_screen::transparent;

// The colour register at 0xE028.
constexpr Uint16 colour_register_address = 0xE028;
constexpr Uint8 ace_trigger_colour = 5;

// Input port B's coin bits, forced back to released every sixth display tick.
constexpr Uint8 coin1_bit = 0x04, coin2_bit = 0x08;
constexpr int coin_release_ticks = 5;
// The top two bits of port B read as 0, so an idle port gives 0x3F although input_b_ holds 0xFF.
constexpr Uint8 input_b_mask = 0x3F;

// DART serial interrupt vectors, ORed into the DART's base vector.
constexpr Uint8 dart_transmit_empty = 0x08, dart_receive_ready = 0x0C;
constexpr unsigned serial_line = 2;

// The Z80 drives all 16 address lines during I/O, with a register's contents in the upper half, so
// only the low byte identifies the port.
constexpr Uint8 port_low(Uint16 port) { return Uint8(port & 0xFF); }

enum input_port : Uint8 { port_a, port_b };
constexpr switch_wire switches[] = {
    {SWITCH_UP, port_a, 0x01},    {SWITCH_LEFT, port_a, 0x04},     {SWITCH_DOWN, port_a, 0x02},
    {SWITCH_RIGHT, port_a, 0x08}, {SWITCH_BUTTON1, port_a, 0x10},  {SWITCH_START1, port_b, 0x01},
    {SWITCH_START2, port_b, 0x02}, {SWITCH_COIN1, port_b, coin1_bit}, {SWITCH_COIN2, port_b, coin2_bit},
};

}  // namespace

// A ROM set of the board: its short name, DIP defaults and files, the program ROMs from 0x0000 in
// 8 KB steps, then the character ROM.
struct laireuro_rom_set {
  const char* short_name;
  Uint8 dip_a, dip_b;
  // The last entry must be the character ROM; choose_set splits it off by position.
  std::span<const rom_file> files;
};

namespace {

constexpr rom_file laireuro_files[] = {{"elu45.bin", nullptr, 0x4D3A9EAC},
                                       {"elu46.bin", nullptr, 0x8479612B},
                                       {"elu47.bin", nullptr, 0x6A66F6B4},
                                       {"elu48.bin", nullptr, 0x36575106},
                                       {"elu33.bin", nullptr, 0xE7506D96}};
// The middle field is the directory, which lets this set share three ROMs with laireuro instead of
// needing copies.
constexpr rom_file lair_ita_files[] = {{"lair_ita_45.bin", nullptr, 0x2ED85958},
                                       {"elu46.bin", "laireuro", 0x8479612B},
                                       {"elu47.bin", "laireuro", 0x6A66F6B4},
                                       {"lair_ita_48.bin", nullptr, 0x0C0B3011},
                                       {"elu33.bin", "laireuro", 0xE7506D96}};
constexpr rom_file lair_d2_files[] = {{"elu45_d2.bin", nullptr, 0x329B354A},
                                      {"elu46.bin", "laireuro", 0x8479612B},
                                      {"elu47.bin", "laireuro", 0x6A66F6B4},
                                      {"elu48.bin", "laireuro", 0x36575106},
                                      {"elu33.bin", "laireuro", 0xE7506D96}};
// Five program ROMs here, so they fill 0x0000 to 0x9FFF; the other sets have four and end at
// 0x7FFF.
constexpr rom_file aceeuro_files[] = {{"sa_u45a.bin", nullptr, 0x41264D46},
                                      {"sa_u46a.bin", nullptr, 0xBC1C70CF},
                                      {"sa_u47a.bin", nullptr, 0xFF3F77C7},
                                      {"sa_u48a.bin", nullptr, 0x8C83AC81},
                                      {"sa_u49a.bin", nullptr, 0x03B58FC3},
                                      {"sa_u33a.bin", nullptr, 0xA8C14612}};

constexpr laireuro_rom_set laireuro_set{"laireuro", 0x16, 0xF6, laireuro_files};
constexpr laireuro_rom_set lair_ita_set{"lair_ita", 0xDF, 0xEF, lair_ita_files};
constexpr laireuro_rom_set lair_d2_set{"lair_d2", 0xFF, 0xFF, lair_d2_files};
constexpr laireuro_rom_set aceeuro_set{"aceeuro", 0xD6, 0xF6, aceeuro_files};

constexpr Uint32 program_rom_size = 0x2000;

}  // namespace

// The tone callback captures this and reads tone_chip_ when it is called, so it picks up the chip
// number stored in the constructor body and not the initial 0.
laireuro::laireuro()
    : ctc_({[](unsigned line, double ms) { cpu_change_irq(0, line, ms); },
            [this](uint32_t hz) { sound::write_chip_register(1, hz, tone_chip_); }}),
      dart_([](uint8_t byte) { vp932::write(byte); }) {
  set_overlay_option(1, false);
  game_type = game_type_laireuro;
  disc_fps = disc_frames_per_second;

  cpu_record cpu{};
  cpu.type = cpu::type::Z80;
  cpu.hz = cpu_hz;
  cpu.initial_pc = 0;
  cpu.nmi_period = display_tick_ms;
  cpu.mem = mem;
  add_cpu(cpu, z80_);
  cpu_change_interleave(slices_per_ms);
  z80_.set_irq_ack_callback(irq_acknowledge, this);

  chip tone{};
  tone.type = sound::tone_generator;
  tone_chip_ = Uint8(sound::add_chip(&tone));

  overlay_width = laireuro_screen::width;
  overlay_height = laireuro_screen::height;
  overlay_colors = palette_colours;
  ctc_.set_clocks(clock_period_ms, {0, 0, serial_clock_period_ms, 0});
  choose_set(laireuro_set);
}

// The set needs at least one file, because the count of program ROMs is the size less one. DIP
// values are overwritten too, so anything set_bank stored earlier is lost when a set is chosen
// afterwards.
void laireuro::choose_set(const laireuro_rom_set& chosen) {
  short_name = chosen.short_name;
  dip_a_ = chosen.dip_a;
  dip_b_ = chosen.dip_b;
  std::vector<rom_entry> roms = consecutive_roms(chosen.files.first(chosen.files.size() - 1), mem, program_rom_size);
  const rom_file& characters = chosen.files.back();
  // The characters load into their own array and not into mem, so the program cannot read them
  // through its address space.
  roms.push_back({characters.name, characters.dir, char_rom_.data(), laireuro_screen::char_rom_size, characters.crc});
  set_rom_list(std::move(roms));
}

// The front end's reset and the board's reset switch leave this board as it is.
void laireuro::reset() {}

int laireuro::irq_acknowledge(void* context, int) {
  laireuro& board = *static_cast<laireuro*>(context);
  board.z80_.set_irq_line(0);
  return board.interrupt_vector_;
}

void laireuro::do_irq(unsigned int line) {
  if (ctc_.interrupt_enabled(line)) {
    interrupt_vector_ = Uint8(ctc_.vector() | (line << 1));
    z80_.set_irq_line(1);
  }
  if (line != serial_line) return;
  // The serial ticks alternate between the transmit-buffer-empty and the receive-character
  // interrupts, each raised only when its condition holds; its vector replaces the CTC's.
  if (serial_transmit_phase_) {
    if (dart_.tx_interrupt_enable()) {
      interrupt_vector_ = dart_.vector() | dart_transmit_empty;
      z80_.set_irq_line(1);
    }
  } else if (vp932::result_ready()) {
    interrupt_vector_ = dart_.vector() | dart_receive_ready;
    z80_.set_irq_line(1);
  }
  // The phase flips even when nothing was raised, so each kind of serial event is considered on
  // every second tick of this line.
  serial_transmit_phase_ = !serial_transmit_phase_;
}

// The counter runs freely and a press does not restart it, so a coin bit stays low for anything up
// to six ticks (120 ms). Starting from 0, the first release comes on the seventh call; after that
// the counter restarts at 1 and releases come every sixth.
void laireuro::release_coin(int& counter, Uint8 bit) {
  if (counter > coin_release_ticks) {
    input_b_ |= bit;
    counter = 1;
  } else {
    ++counter;
  }
}

void laireuro::do_nmi() {
  blit();
  release_coin(coin1_counter_, coin1_bit);
  release_coin(coin2_counter_, coin2_bit);
}

// Each input port and DIP bank answers at eight consecutive addresses. The colour register has no
// case of its own: a read of it is logged as unmapped and returns the byte the write handler left
// in mem.
Uint8 laireuro::cpu_mem_read(Uint16 addr) {
  if (addr <= 0xA7FF || (addr >= 0xC000 && addr <= 0xC7FF) || (addr >= 0xE0A0 && addr <= 0xE0A7)) return mem[addr];
  if (addr == 0xE000) return 0;
  if (addr >= 0xE080 && addr <= 0xE087) return input_a_;
  if (addr >= 0xE088 && addr <= 0xE08F) return input_b_ & input_b_mask;
  if (addr >= 0xE090 && addr <= 0xE097) return dip_a_;
  if (addr >= 0xE098 && addr <= 0xE09F) return dip_b_;
  LOGD("Unmapped read from %x", addr);
  return mem[addr];
}

void laireuro::cpu_mem_write(Uint16 addr, Uint8 value) {
  // The whole 40 KB is write-protected, even for sets whose ROMs end at 0x7FFF.
  if (addr <= 0x9FFF) {
    LOGD("ERROR: WRITE TO MAIN ROM at %x with %x(PC is %x)", addr, value, z80_.pc());
  } else if (addr <= 0xA7FF) {
    mem[addr] = value;
  } else if (addr >= 0xC000 && addr <= 0xC7FF) {
    mem[addr] = value;
    overlay_needs_update = true;
    set_yuv_enabled(false);
  } else if (addr == colour_register_address) {
    colour_register_write(value);
    overlay_needs_update = true;
    set_yuv_enabled(true);
    mem[addr] = value;
  } else {
    switch (addr) {
      // Writes to these addresses are dropped silently; the default case drops them too but logs
      // them.
      case 0xE000: case 0xE008: case 0xE010: case 0xE018: case 0xE020: case 0xE030: case 0xE036: case 0xE037:
        break;
      default:
        LOGD("Unmapped write to %x with %x", addr, value);
        break;
    }
  }
}

// On the laireuro sets the first 0 after a 5 is kept as 5 and turns ace mode on for the run.
void laireuro::colour_register_write(Uint8 value) {
  if (!ace_mode_) {
    // Writing 5 then 0 leaves the register at 5 with ace mode on, and a second 0 is then stored as
    // 0. Writing 5, 3, 0 does not trigger it, since the register holds 3 when the 0 arrives.
    ace_mode_ = value == 0 && colour_register_ == ace_trigger_colour;
    colour_register_ = ace_mode_ ? ace_trigger_colour : value;
  } else {
    colour_register_ = value;
  }
}

Uint8 laireuro::port_read(Uint16 port) {
  const Uint8 p = port_low(port);
  if (p <= 0x03) return ctc_.read(p);
  if (p == 0x80) return vp932::read();
  LOGW("LAIREURO: Unsupported Port Input-> %x (PC is %x)", p, z80_.pc());
  return 0;
}

void laireuro::port_write(Uint16 port, Uint8 value) {
  const Uint8 p = port_low(port);
  if (p <= 0x03) {
    ctc_.write(p, value);
  } else if (p >= 0x80 && p <= 0x83) {
    // Bits 1 and 0 of the port number select the DART register, so 0x80 to 0x83 cover all four
    // combinations.
    dart_.write(p & 0x02, p & 0x01, value);
  } else {
    LOGW("LAIREURO: Unsupported Port Output-> %x:%x (PC is %x)", p, value, z80_.pc());
  }
}

void laireuro::input_enable(Uint8 input, Sint8) {
  if (const switch_wire* wire = find_wire(switches, input))
    held_.press_low(*wire, wire->port == port_b ? input_b_ : input_a_);
  else
    LOGD("Error, bug in move enable");
}

void laireuro::input_disable(Uint8 input, Sint8) {
  if (const switch_wire* wire = find_wire(switches, input))
    held_.release_low(input, wire->port == port_b ? input_b_ : input_a_);
  else
    LOGD("Error, bug in move enable");
}

// Bit 0 of a colour index is red, bit 1 green, bit 2 blue; colour 8 is transparent.
void laireuro::palette_calculate() {
  for (Uint8 i = 0; i < colour_transparent; ++i) {
    const Uint8 red = (i & 1) ? 255 : 0, green = (i & 2) ? 255 : 0, blue = (i & 4) ? 255 : 0;
    palette::set_color(i, SDL_Color{red, green, blue, 255});
  }
  // Colour 0 must stay opaque so that black can be drawn over the disc picture.
  palette::set_transparency(0, false);
  palette::set_transparency(colour_transparent, true);
}

void laireuro::repaint() {
  resize();
  // The overlay is fetched after resize so that drawing goes to the surface that is current from
  // then on.
  indexed_canvas picture = indexed_canvas::of(get_active_video_overlay());
  laireuro_screen::draw(mem + video_ram_start, char_rom_.data(), colour_register_, picture);
}

// Preset 1 starts in ace mode, so the colour register stores a 0 after a 5 as it comes. The ROM
// set is unchanged, and other presets are ignored.
void laireuro::set_preset(int preset) {
  if (preset == 1) ace_mode_ = true;
}

// Version 1 keeps the set already chosen, as does an unsupported number after its warning.
void laireuro::set_version(int version) {
  switch (version) {
    case 1: break;
    case 2: choose_set(lair_ita_set); break;
    case 3: choose_set(lair_d2_set); break;
    default: LOGW("Unsupported -version parameter, ignoring..."); break;
  }
}

// The value has a 1 for each switch that reads low, hence the inversion: 0xE9 for bank 0 gives
// 0x16, the laireuro default.
bool laireuro::set_bank(unsigned char bank, unsigned char value) {
  if (bank == 0) {
    dip_a_ = Uint8(~value);
  } else if (bank == 1) {
    dip_b_ = Uint8(~value);
  } else {
    printline("ERROR: Bank specified is out of range!");
    return false;
  }
  return true;
}

// The base constructor has already chosen the laireuro set, which is replaced here. With ace mode
// on from the start, colour values are stored unchanged.
aceeuro::aceeuro() {
  ace_mode_ = true;
  choose_set(aceeuro_set);
}
