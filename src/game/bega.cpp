/*
 * Answers the scheduler's calls for both CPUs: memory accesses, IRQs and NMIs are routed by the id
 * of the CPU now active. Main CPU writes land in mem, and those to video RAM or the palette also
 * mark the overlay stale, so that repaint rebuilds the whole picture from the stored bytes. A
 * command byte passes through sound_latch_ and raises the sound CPU's IRQ; the sound CPU selects a
 * PSG register, then writes its value. Player bytes arrive through the ACIA, polled on a timer
 * line. cobra and roadblaster reuse all of this with other ROM sets.
 */
#include "game/bega.h"

#include <array>

#include "game/board_parts.h"
#include "game/indexed_canvas.h"
#include "ground/log.h"
#include "machine/cpu.h"
#include "machine/input.h"
#include "platform/sdl3.h"
#include "players/ldp1000.h"
#include "sound/chip.h"
#include "sound/sound.h"
#include "video/palette.h"

namespace {

constexpr Uint32 cpu_hz = 2500000;
// At 2.5 MHz the frame tick comes about every 41,700 cycles, the ACIA poll about every 2,344 and
// the sound CPU's NMI every 5,000.
constexpr double frame_tick_ms = 1000.0 / 59.94;
constexpr double acia_poll_ms = 0.9375;
constexpr double sound_nmi_ms = 2.0;
constexpr Uint32 psg_hz = 1500000;
constexpr Uint32 rom_bytes = 0x2000;
// The constructor adds the CPUs in this order, and the handlers tell them apart by comparing the
// active id with main_id.
enum cpu_id : Uint8 { main_id, sound_id };
// These values index the main CPU's irq_period and are what do_irq compares its line with.
enum irq_line : unsigned { frame_tick_line, acia_poll_line };

// Main CPU map.
constexpr Uint16 ram_end = 0x0FFF;
constexpr Uint16 input0_addr = 0x1000, input1_addr = 0x1001, dip_addr = 0x1002, frame_flag_addr = 0x1003;
constexpr Uint16 sound_latch_addr = 0x1004, acia_status_addr = 0x1006, acia_data_addr = 0x1007;
// The range holds 0x38 = 56 registers, one for each of palette_entries; change them together.
constexpr Uint16 palette_start = 0x1800, palette_end = 0x1837;
constexpr Uint16 video_start = 0x2000, main_rom_start = 0x4000;  // video RAM up to the ROM
// A 6502 load copies bit 7 into the N flag, so the program can branch on a new frame without
// masking.
constexpr Uint8 frame_flag_bit = 0x80;

// Sound CPU map.
constexpr Uint16 sound_ram_end = 0x07FF, sound_latch_read = 0xA000, sound_rom_start = 0xE000;
constexpr Uint16 chip_data_addr[2] = {0x2000, 0x6000}, chip_select_addr[2] = {0x4000, 0x8000};

// Video.
constexpr int palette_entries = 56;
// Drawn pixels use entries 48 + 1 to 48 + 7, so no character or sprite pixel can land on the
// transparent entry.
constexpr Uint8 clear_colour = 15;
constexpr unsigned colour_bank = 6;
// A map is 32 x 32 = 0x400 bytes, so a set's high bits start right after its codes: 0x3800 + 0x400
// = 0x3C00.
constexpr Uint16 layer_codes[2] = {0x3800, 0x2800}, layer_high_bits[2] = {0x3C00, 0x2C00};  // by graphics set
// The lists lie inside the character maps. 0x3BE0 is 0x3800 + 32 * 31, the bottom row of set A's
// codes, and its 52 bytes run on into row 0 of the high bits; neither row is drawn as characters.
constexpr Uint16 sprite_lists[4] = {0x3800, 0x3BE0, 0x2800, 0x2BE0};
constexpr bega::graphics_set sprite_list_sets[4] = {bega::set_a, bega::set_a, bega::set_b, bega::set_b};
constexpr int map_size = 32, sprites_per_list = 13, sprite_entry_bytes = 4;
// At these limits a 16 x 16 sprite ends at column 254 and row 246, so no drawn sprite crosses an
// edge of the 256 x 256 overlay.
constexpr int sprite_x_max = 239, sprite_y_min = 8, sprite_y_max = 231;
constexpr Uint8 sprite_visible = 0x01, sprite_upright = 0x02, sprite_mirror = 0x04;

// The ACIA's peer is the LDP-1000 interpreter.
constexpr m6850_acia::peer player_line = {ldp1000::result_ready, ldp1000::read, ldp1000::write};

// Input bytes: 0 is input0 (directions and buttons), 1 is input1 (starts and coins; bits 0-3 are
// the DIP switches of bank 0).
constexpr switch_wire switches[] = {
    {SWITCH_UP, 0, 0x02},      {SWITCH_LEFT, 0, 0x04},    {SWITCH_DOWN, 0, 0x01},    {SWITCH_RIGHT, 0, 0x08},
    {SWITCH_START1, 1, 0x20},  {SWITCH_START2, 1, 0x10},  {SWITCH_BUTTON1, 0, 0x40}, {SWITCH_BUTTON2, 0, 0x20},
    {SWITCH_BUTTON3, 0, 0x10}, {SWITCH_COIN1, 1, 0x40},   {SWITCH_COIN2, 1, 0x80},   {SWITCH_SERVICE, 0, 0x04},
};
constexpr Uint8 bank0_bits = 0x0F;

constexpr rom_file bega_program[] = {{"an05-3", nullptr, 0xC917A283}, {"an04-3", nullptr, 0x935B2B0A},
                                     {"an03-3", nullptr, 0x79438D80}, {"an02-3", nullptr, 0x98CE4CA0},
                                     {"an01", nullptr, 0x15F8921D},   {"an00-3", nullptr, 0x124A3A36}};
// an01 names bega as its directory and carries the same CRC as bega's own entry: the two programs
// share that ROM.
constexpr rom_file begar1_program[] = {{"an05", nullptr, 0x91A05549}, {"an04", nullptr, 0x670966FE},
                                       {"an03", nullptr, 0xD2D85CDF}, {"an02", nullptr, 0x84D13C20},
                                       {"an01", "bega", 0x15F8921D},  {"an00", nullptr, 0x184297F3}};
constexpr rom_file bega_graphics[] = {{"an0c", nullptr, 0x0C127207}, {"an0b", nullptr, 0x09E4B780},
                                      {"an0a", nullptr, 0xE429305D}, {"an09", nullptr, 0xB7375FD7},
                                      {"an08", nullptr, 0xB5518391}, {"an07", nullptr, 0x6B8AD735}};
constexpr rom_file begar1_graphics[] = {{"an0c", "bega", 0x0C127207}, {"an0b", "bega", 0x09E4B780},
                                        {"an0a", "bega", 0xE429305D}, {"an09", "bega", 0xB7375FD7},
                                        {"an08", "bega", 0xB5518391}, {"an07", "bega", 0x6B8AD735}};
constexpr rom_file cobra_program[] = {{"au03-2", nullptr, 0x8F0A8FBA}, {"au02-2", nullptr, 0x7DB11ACF},
                                      {"au01-2", nullptr, 0x523DD8F6}, {"au00-2", nullptr, 0x6C0F1F16}};
constexpr rom_file cobra_graphics[] = {{"au0c", nullptr, 0xD00A2762}, {"au0b", nullptr, 0x92247877},
                                       {"au0a", nullptr, 0x6AAEDCF3}, {"au09", nullptr, 0x74E93394},
                                       {"au08", nullptr, 0x63158274}, {"au07", nullptr, 0xD4BF12A5}};
constexpr rom_file roadblaster_program[] = {{"01.bin", nullptr, 0xE4733C49}, {"00.bin", nullptr, 0x084D6AE2}};
// The same three files fill both sets, so a code gives the same shape in either. Both must be
// filled because the layers and sprite lists read both.
constexpr rom_file roadblaster_graphics[] = {{"05-08.bin", nullptr, 0x4608B516}, {"04-07.bin", nullptr, 0xDA2C84D9},
                                             {"03-06.bin", nullptr, 0xD1FF5FFB}, {"05-08.bin", nullptr, 0x4608B516},
                                             {"04-07.bin", nullptr, 0xDA2C84D9}, {"03-06.bin", nullptr, 0xD1FF5FFB}};

// A rom_set holds spans into the arrays above, not copies, so those arrays must outlive it.
const bega::rom_set bega_set = {"bega", bega_program, {"an06", nullptr, 0xCBBCD730}, bega_graphics};
const bega::rom_set begar1_set = {"begar1", begar1_program, {"an06", "bega", 0xCBBCD730}, begar1_graphics};
const bega::rom_set cobra_set = {"cobra", cobra_program, {"au06", nullptr, 0xCCC94EB0}, cobra_graphics};
const bega::rom_set roadblaster_set = {"roadblaster", roadblaster_program, {"02.bin", nullptr, 0x6C20335D},
                                       roadblaster_graphics};

// Two 8 KiB program files start at 0xC000, which puts this byte 0x41C into the program ROM.
constexpr Uint16 roadblaster_lives_addr = 0xC41C;

}  // namespace

// ---------------------------------------------------------------------------------------------
// bega

bega::bega() : acia_(player_line) {
  short_name = "bega";
  game_type = 15;
  disc_fps = 29.97;
  overlay_width = 256;
  overlay_height = 256;
  overlay_colors = palette_entries;
  overlay_clip_x = 0;
  overlay_clip_y = 8;
  cpu_change_interleave(2);

  // The main CPU has two IRQ timers and no NMI period, since its NMI comes from the coin switches.
  // The sound CPU is the reverse: a periodic NMI, and an IRQ only when the main CPU writes the
  // sound latch.
  cpu_record main_record = vectored_cpu_record(cpu::type::M6502, mem, cpu_hz, 0);
  main_record.irq_period[frame_tick_line] = frame_tick_ms;
  main_record.irq_period[acia_poll_line] = acia_poll_ms;
  add_cpu(main_record, main_cpu_);
  add_cpu(vectored_cpu_record(cpu::type::M6502, sound_mem_, cpu_hz, sound_nmi_ms), sound_cpu_);

  // Hard-panned: chip 0 is heard only on the right, chip 1 only on the left.
  for (Uint8& id : chip_id_) id = add_sound_chip(sound::gi_psg, psg_hz);
  sound::set_chip_volume_by_id(chip_id_[0], 1, 64);
  sound::set_chip_volume_by_id(chip_id_[0], 0, 0);
  sound::set_chip_volume_by_id(chip_id_[1], 0, 64);
  sound::set_chip_volume_by_id(chip_id_[1], 1, 0);

  // The constructors of cobra and roadblaster run after this one and call use_rom_set again with
  // their own sets.
  use_rom_set(bega_set);
}

void bega::use_rom_set(const rom_set& set) {
  short_name = set.name;
  // The program is aligned to the top of memory so that its last ROM covers the 6502 vectors at
  // 0xFFFA-0xFFFF. Six files start at 0x10000 - 6 * 0x2000 = 0x4000, cobra's four at 0x8000.
  Uint8* program_start = mem + 0x10000 - rom_bytes * set.program.size();
  std::vector<rom_entry> entries = consecutive_roms(set.program, program_start, rom_bytes);
  entries.push_back({set.sound.name, set.sound.dir, sound_mem_ + sound_rom_start, rom_bytes, set.sound.crc});
  // The six files run through graphics_ as one block of 6 * 8192 bytes, so their order alone
  // decides set and plane; a seventh would pass the array's end.
  for (const rom_entry& plane : consecutive_roms(set.graphics, &graphics_[0][0][0], plane_bytes))
    entries.push_back(plane);
  set_rom_list(std::move(entries));
}

// The frame tick hands the overlay over and raises the flag the program reads at 0x1003; it is no
// interrupt of the main CPU's. The ACIA poll interrupts the main CPU while a byte waits.
void bega::do_irq(unsigned int line) {
  // The sound CPU has no IRQ timers, so an interrupt here means a latch write and the line number
  // doesn't matter.
  if (cpu_get_active_id() != main_id) {
    sound_cpu_.irq();
    return;
  }
  if (line == frame_tick_line) {
    blit();
    // The flag is no counter: ticks that pass before the program reads it merge into one.
    frame_flag_ = 1;
  } else if (line == acia_poll_line && acia_.poll()) {
    main_cpu_.irq();
  }
}

void bega::do_nmi() { (cpu_get_active_id() == main_id ? main_cpu_ : sound_cpu_).nmi(); }

// The same address differs between the CPUs: 0x2000 is video RAM to the main CPU and chip 0's data
// port to the sound CPU.
Uint8 bega::cpu_mem_read(Uint16 addr) { return cpu_get_active_id() == main_id ? main_read(addr) : sound_read(addr); }

void bega::cpu_mem_write(Uint16 addr, Uint8 value) {
  if (cpu_get_active_id() == main_id)
    main_write(addr, value);
  else
    sound_write(addr, value);
}

Uint8 bega::main_read(Uint16 addr) {
  if (addr <= ram_end || (addr >= palette_start && addr <= palette_end) || addr >= video_start) return mem[addr];
  switch (addr) {
    case input0_addr: return input0_;
    case input1_addr: return input1_;
    case dip_addr: return dip_switches_;
    // Reading consumes the flag: the first read after a tick gives 0x80, the next gives 0 until
    // another tick. An extra read from elsewhere would hide a frame from the program.
    case frame_flag_addr: {
      const Uint8 flag = frame_flag_ ? frame_flag_bit : 0;
      frame_flag_ = 0;
      return flag;
    }
    case acia_status_addr: return acia_.status();
    case acia_data_addr: return acia_.read_data();
    default:
      LOGD("CPU: 0  - Unmapped read from %x", addr);
      // main_write stores before it decodes, so an unmapped address reads back the last byte
      // written there.
      return mem[addr];
  }
}

void bega::main_write(Uint16 addr, Uint8 value) {
  if (addr >= palette_start && addr <= palette_end) {
    write_palette(addr, value);
    return;
  }
  mem[addr] = value;
  if (addr <= input0_addr) return;
  // The ranges are tested from the top down; ROM addresses also pass the video_start test, so this
  // one must come first.
  if (addr >= main_rom_start) {
    LOGW("write to main rom at %x", addr);
  } else if (addr >= video_start) {
    overlay_needs_update = true;
  } else if (addr == sound_latch_addr) {
    // The latch is filled before the IRQ is raised, so the handler finds the new byte. It holds
    // one command: a second write replaces one not yet read.
    sound_latch_ = value;
    cpu_generate_irq(sound_id, 0);
  } else if (addr == acia_status_addr) {
    acia_.write_control(value);
  } else if (addr == acia_data_addr) {
    acia_.write_data(value);
  } else {
    LOGD("CPU 0 - Unmapped write to %x with value %x", addr, value);
  }
}

// The registers are active low: the main CPU reads back the complement of what it wrote.
void bega::write_palette(Uint16 addr, Uint8 value) {
  // Writing 0xF8 stores 0x07, which is full red (33 + 71 + 151 = 255); writing 0xFF gives black.
  const Uint8 bits = Uint8(~value);
  palette::set_color(addr - palette_start, ladder_colour(bits));
  palette::finalize();
  // The complement is stored because palette_calculate passes these bytes to ladder_colour without
  // inverting them again.
  mem[addr] = bits;
  overlay_needs_update = true;
}

Uint8 bega::sound_read(Uint16 addr) {
  if (addr <= sound_ram_end || addr >= sound_rom_start) return sound_mem_[addr];
  if (addr == sound_latch_read) return sound_latch_;
  LOGD("CPU: 1  - Unmapped read from %x", addr);
  return sound_mem_[addr];
}

void bega::sound_write(Uint16 addr, Uint8 value) {
  sound_mem_[addr] = value;
  // A select write only remembers the register number, which holds for later data writes to that
  // chip. Writing 7 to 0x4000 and then 0x38 to 0x2000 puts 0x38 in register 7 of chip 0.
  for (int chip = 0; chip < 2; ++chip) {
    if (addr == chip_data_addr[chip]) sound::write_chip_register(chip_register_[chip], value, chip_id_[chip]);
    if (addr == chip_select_addr[chip]) chip_register_[chip] = value;
  }
  if (addr >= sound_rom_start) LOGW("Error! write to main rom at %x", addr);
}

void bega::input_enable(Uint8 input, Sint8) {
  // SWITCH_LEFT and SWITCH_SERVICE share bit 0x04 of input0, so the program can't tell them apart.
  if (const switch_wire* wire = find_wire(switches, input)) {
    held_.press_low(*wire, *input_byte(wire->port));
    // A coin pulls its input1 bit and also interrupts the main CPU; releasing it raises no NMI.
    if (input == SWITCH_COIN1 || input == SWITCH_COIN2) cpu_generate_nmi(main_id);
  } else if (input != SWITCH_TEST) {
    LOGD("Error, bug in move enable");
  }
}

void bega::input_disable(Uint8 input, Sint8) {
  if (const switch_wire* wire = find_wire(switches, input))
    held_.release_low(input, *input_byte(wire->port));
  else if (input != SWITCH_TEST)
    LOGD("Error, bug in move disable");
}

// Entry 15 lets the disc picture through. The colours the program has written are kept in its
// palette registers, so an overlay made again (cobra and roadblaster re-create theirs at their
// first repaint) gets them back instead of turning black.
void bega::palette_calculate() {
  for (int i = 0; i < palette_entries; ++i) palette::set_color(i, ladder_colour(mem[palette_start + i]));
  palette::set_transparency(0, false);
  palette::set_transparency(clear_colour, true);
}

void bega::set_version(int version) {
  if (version == 2)
    use_rom_set(begar1_set);
  else if (version != 1)
    LOGW("Unsupported -version parameter, ignoring...");
}

// Bank 0 is wired to the low four bits of input1 only: its upper bits are the start and coin
// switches, which a DIP setting must not hold down.
bool bega::set_bank(unsigned char bank, unsigned char value) {
  switch (bank) {
    // With input1_ at 0xFF, a value of 0x05 gives 0xF0 | 0x0A = 0xFA: set switches read as 0 and
    // the upper bits keep their state.
    case 0: input1_ = Uint8((input1_ & ~bank0_bits) | (~value & bank0_bits)); return true;
    case 1: dip_switches_ = Uint8(~value); return true;
    default: printline("ERROR: Bank specified is out of range!"); return false;
  }
}

// Every redraw starts from the transparent colour; the sprites come first, the characters over
// them, layer A over layer B. Map rows 0 and 31 are never drawn.
void bega::repaint() {
  indexed_canvas picture = indexed_canvas::of(get_active_video_overlay());
  picture.fill(clear_colour);
  // Later lists are drawn over earlier ones, so set B's sprites cover set A's, the opposite of the
  // character layers.
  for (int list = 0; list < 4; ++list) draw_sprites(picture, sprite_lists[list], sprite_list_sets[list]);
  for (int column = 0; column < map_size; ++column) {
    for (int row = 1; row < map_size - 1; ++row) {
      const int cell = map_size * row + column;
      for (graphics_set set : {set_b, set_a}) {
        // Two high bits make codes 0-1023, and 1024 * 8 bytes is exactly one plane. Without the
        // mask, other bits in the byte would index past it.
        const unsigned code = mem[layer_codes[set] + cell] | (mem[layer_high_bits[set] + cell] & 3u) << 8;
        draw_character(picture, code, set, 8 * column, 8 * row);
      }
    }
  }
}

// Characters are drawn bottom row first from their plane bytes: byte r is row 7 - r.
void bega::draw_character(indexed_canvas& picture, unsigned code, graphics_set set, int x, int y) const {
  const Uint8(&plane)[planes][plane_bytes] = graphics_[set];
  const unsigned base = 8 * code;
  // Pixel value 0 draws nothing, so skipping an empty cell changes no pixel and only saves the
  // drawing.
  if (planar_block_blank({plane[0] + base, plane[1] + base, plane[2] + base}, 8)) return;
  picture.draw_block(
      x, y, 8, 8,
      [&](int column, int row) {
        const unsigned p = planar_pixel({plane[2][base + row], plane[1][base + row], plane[0][base + row]}, column);
        return p ? colour_bank * 8 + p : indexed_canvas::none;
      },
      {.mirror = false, .flip = true});
}

// A sprite's plane bytes hold its left eight columns at 32 * code + row and its right eight at
// 32 * code + 16 + row. Entries off the drawn area are skipped as the board skips them.
void bega::draw_sprites(indexed_canvas& picture, Uint16 start, graphics_set set) const {
  const Uint8(&plane)[planes][plane_bytes] = graphics_[set];
  for (int entry = 0; entry < sprites_per_list; ++entry) {
    // An entry is flags, code, y, x.
    const Uint8* sprite = mem + start + sprite_entry_bytes * entry;
    const Uint8 flags = sprite[0];
    const int y = sprite[2], x = sprite[3];
    if (!(flags & sprite_visible) || x > sprite_x_max || y < sprite_y_min || y > sprite_y_max) continue;
    const unsigned base = 32u * sprite[1];
    picture.draw_block(
        x, y, 16, 16,
        [&](int column, int row) {
          // Code 2, column 9, row 3 reads byte 64 + 16 + 3 = 83 at bit column 1. The highest code
          // ends at 255 * 32 + 31 = 8191, the plane's last byte.
          const unsigned at = base + (column < 8 ? 0 : 16) + unsigned(row);
          const unsigned p = planar_pixel({plane[2][at], plane[1][at], plane[0][at]}, column & 7);
          return p ? colour_bank * 8 + p : indexed_canvas::none;
        },
        {.mirror = (flags & sprite_mirror) != 0, .flip = !(flags & sprite_upright)});
  }
}

// ---------------------------------------------------------------------------------------------
// cobra

cobra::cobra() {
  set_issues("Game has graphic issues");
  use_rom_set(cobra_set);
}

// The resize must precede bega::repaint, which fetches the active overlay afresh and so draws into
// the resized one. With no overlay there is nothing to do.
void cobra::repaint() {
  if (!get_active_video_overlay()) return;
  resize();
  bega::repaint();
}

// The override keeps version 2 from loading begar1's program into cobra.
void cobra::set_version(int) { LOGW("Unsupported -version parameter, ignoring..."); }

// ---------------------------------------------------------------------------------------------
// roadblaster

roadblaster::roadblaster() {
  // Stored active low like bega's default: set_bank(1, 0x07) would give the same byte.
  dip_switches_ = 0xF8;
  use_rom_set(roadblaster_set);
}

void roadblaster::repaint() {
  if (!get_active_video_overlay()) return;
  resize();
  bega::repaint();
}

// This has to run after the program ROMs are in mem, or loading them would overwrite the changed
// byte.
void roadblaster::patch_roms() {
  if (!cheat_requested) return;
  mem[roadblaster_lives_addr] = 0x00;
  LOGI("infinite lives cheat enabled!");
}
