#include "game/interstellar.h"

#include <initializer_list>

#include "game/board_parts.h"
#include "game/nibble_dac.h"
#include "machine/cpu.h"
#include "machine/input.h"
#include "players/ldv1000.h"
#include "sound/sound.h"
#include "ground/log.h"
#include "video/palette.h"

namespace {

constexpr Uint32 cpu_hz = 3072000;
constexpr double field_period_ms = 1000.0 / 59.94;
// Five passes over the three CPUs per emulated millisecond: a latch byte is seen by the other CPU
// at most one slice (614 cycles) later.
constexpr Uint32 interleave = 5;
constexpr Uint8 game_type_interstellar = 16;

// CPU 0's memory map: ROM up to main_rom_end, then RAM up to 0xA7FF, then the video RAM.
constexpr Uint16 main_rom_end = 0x9FFF;
constexpr Uint16 char_codes = 0xA800, char_colours = 0xAC00, sprite_table = 0xB000, video_end = 0xB1FF;
// CPU 1's and CPU 2's.
constexpr Uint16 sound_rom_end = 0x1FFF, sound_ram = 0x4000, sound_ram_end = 0x47FF;
constexpr Uint16 ldp_rom_end = 0x17FF, ldp_ram_end = 0x1FFF, ldp_quiet_address = 0xC000;

// Video.
constexpr int sprite_entries = 128;
constexpr int characters_across = 32;
constexpr Uint8 empty_code = 0xFF, empty_x = 0xFF;
constexpr int sprite_top_base = 240;
enum sprite_attribute : Uint8 { group_bits = 0x0F, mirror_bit = 0x40, flip_bit = 0x80 };

// Port 3's bits (port 0's are all controls, active high).
constexpr Uint8 coin1_bit = 0x20, coin2_bit = 0x10;
enum input_byte : Uint8 { port0, port3 };
constexpr switch_wire high_wires[] = {
    {SWITCH_UP, port0, 0x04},      {SWITCH_LEFT, port0, 0x02},    {SWITCH_DOWN, port0, 0x08},
    {SWITCH_RIGHT, port0, 0x01},   {SWITCH_BUTTON1, port0, 0x10}, {SWITCH_BUTTON2, port0, 0x20},
    {SWITCH_START1, port3, 0x80},  {SWITCH_START2, port3, 0x40},  {SWITCH_TEST, port3, 0x08},
};

// The sound chips' data lines are wired in reverse: bit i of the byte reaches bit 7 - i.
constexpr Uint8 reversed(Uint8 v) {
  Uint8 r = 0;
  for (int i = 0; i < 8; ++i)
    if (v & (1 << i)) r = Uint8(r | (0x80 >> i));
  return r;
}

// The resistor weights of the background colour: three bits each of red and green, two of blue.
constexpr Uint8 weighted(Uint8 v, int first_bit, std::initializer_list<Uint8> weights) {
  unsigned sum = 0, bit = unsigned(first_bit);
  for (Uint8 w : weights) sum += ((v >> bit++) & 1) ? w : 0;
  return Uint8(sum);
}

bool in_range(Uint16 a, Uint16 first, Uint16 last) { return a >= first && a <= last; }

}  // namespace

cpu_bus interstellar::bus_of(cpu_side& side) {
  cpu_bus bus;
  bus.board = &side;
  bus.mem_read = [](void* s, Uint16 addr) {
    const auto* c = static_cast<cpu_side*>(s);
    return c->board->read(c->cpu, addr);
  };
  bus.mem_write = [](void* s, Uint16 addr, Uint8 value) {
    const auto* c = static_cast<cpu_side*>(s);
    c->board->write(c->cpu, addr, value);
  };
  bus.port_read = [](void* s, Uint16 port) {
    const auto* c = static_cast<cpu_side*>(s);
    return c->board->in(c->cpu, port);
  };
  bus.port_write = [](void* s, Uint16 port, Uint8 value) {
    const auto* c = static_cast<cpu_side*>(s);
    c->board->out(c->cpu, port, value);
  };
  return bus;
}

interstellar::interstellar() {
  short_name = "interstellar";
  game_type = game_type_interstellar;
  disc_fps = 29.97;
  add_cpu(z80_record(mem, cpu_hz, 0, field_period_ms), main_z80_);
  add_cpu(z80_record(sound_cpu_mem_, cpu_hz, 0, 0), sound_z80_);
  add_cpu(z80_record(ldp_cpu_mem_, cpu_hz, 0, field_period_ms), ldp_z80_);
  cpu_change_interleave(interleave);
  sound_chip_ids_[0] = add_sound_chip(sound::tms9919, cpu_hz);
  sound_chip_ids_[1] = add_sound_chip(sound::tms9919, cpu_hz);
  overlay_width = 256;
  overlay_height = 256;
  overlay_colors = 256;
  overlay_clip_x = 0;
  overlay_clip_y = 16;
  set_rom_list({
      {"rom2.top", nullptr, &mem[0x0000], 0x2000, 0x5D643381},
      {"rom3.top", nullptr, &mem[0x2000], 0x2000, 0xCE5A2B09},
      {"rom4.top", nullptr, &mem[0x4000], 0x2000, 0x7C2CB1F1},
      {"rom5.top", nullptr, &mem[0x6000], 0x2000, 0x354377F6},
      {"rom6.top", nullptr, &mem[0x8000], 0x2000, 0x0319BF40},
      {"rom1.top", nullptr, sound_cpu_mem_, 0x2000, 0x4F34FB1D},
      {"rom11.bot", nullptr, ldp_cpu_mem_, 0x2000, 0x165CBC57},
      {"rom7.bot", nullptr, char_planes_[0], sizeof char_planes_[0], 0x1447CE3A},
      {"rom8.bot", nullptr, char_planes_[1], sizeof char_planes_[1], 0xE9C9E490},
      {"rom9.bot", nullptr, char_planes_[2], sizeof char_planes_[2], 0x9D79ACB6},
      {"red6b.bot", nullptr, color_proms_[0], sizeof color_proms_[0], 0x5C52F844},
      {"green6c.bot", nullptr, color_proms_[1], sizeof color_proms_[1], 0x7D8C845C},
      {"blue6d.bot", nullptr, color_proms_[2], sizeof color_proms_[2], 0x5EBB81F9},
  });
}

z80_cpu* interstellar::cpu(Uint8 id) {
  switch (id) {
    case main_cpu: return &main_z80_;
    case sound_cpu: return &sound_z80_;
    case ldp_cpu: return &ldp_z80_;
    default: return nullptr;
  }
}

// CPU 0's IRQ hands the overlay over (redrawn when its video memory changed); CPU 0 and CPU 2 take
// one IRQ each per field, CPU 1 none.
void interstellar::do_irq(unsigned int) {
  const Uint8 id = cpu_get_active_id();
  if (id == main_cpu) blit();
  if (z80_cpu* z80 = cpu(id)) z80->set_irq_line(1);
}

// Every NMI comes from a latch handshake or a coin, raised for the CPU it is meant for.
void interstellar::do_nmi() {
  if (z80_cpu* z80 = cpu(cpu_get_active_id())) {
    z80->set_nmi_line(0);
    z80->set_nmi_line(1);
  }
}

// Reads return the byte of the CPU's own address space; the maps decide what is logged and what a
// write may change.
Uint8 interstellar::read(Uint8 id, Uint16 addr) {
  z80_cpu* z80 = cpu(id);
  if (!z80) {
    LOGW("cpu_mem_read from invalid CPU!");
    return 0;
  }
  switch (id) {
    case main_cpu:
      if (addr > video_end) LOGD("INTERSTELLAR: CPU 0: Unsupported Memory Read-> %x (PC is %x)", addr, z80->pc());
      return mem[addr];
    case sound_cpu:
      if (addr > sound_rom_end && !in_range(addr, sound_ram, sound_ram_end))
        LOGD("INTERSTELLAR: CPU 1: Unsupported Memory Read-> %x (PC is %x)", addr, z80->pc());
      return sound_cpu_mem_[addr];
    default:
      if (addr > ldp_ram_end && addr != ldp_quiet_address)
        LOGD("INTERSTELLAR: CPU 2: Unsupported Memory Read-> %x (PC is %x)", addr, z80->pc());
      return ldp_cpu_mem_[addr];
  }
}

void interstellar::write(Uint8 id, Uint16 addr, Uint8 value) {
  z80_cpu* z80 = cpu(id);
  if (!z80) {
    LOGW("cpu_write_read from invalid CPU!");
    return;
  }
  const Uint16 rom_end = id == main_cpu ? main_rom_end : id == sound_cpu ? sound_rom_end : ldp_rom_end;
  if (addr <= rom_end) {
    LOGD("INTERSTELLAR: CPU %d: Attemped write to ROM!-> %x with %x (PC is %x)", int(id), addr, value, z80->pc());
    return;
  }
  Uint8* memory = id == main_cpu ? mem : id == sound_cpu ? sound_cpu_mem_ : ldp_cpu_mem_;
  memory[addr] = value;
  const bool mapped = id == main_cpu  ? addr <= video_end
                      : id == sound_cpu ? in_range(addr, sound_ram, sound_ram_end)
                                        : addr <= ldp_ram_end;
  if (id == main_cpu && addr >= char_codes && mapped) overlay_needs_update = true;
  if (!mapped)
    LOGD("INTERSTELLAR: CPU %d: Unsupported Memory Write-> %x with %x (PC is %x)", int(id), addr, value, z80->pc());
}

// Only the low 8 bits of a port address count.
Uint8 interstellar::in(Uint8 id, Uint16 port) {
  switch (id) {
    case main_cpu: return main_in(Uint8(port));
    case sound_cpu: return sound_in(Uint8(port));
    case ldp_cpu: return ldp_in(Uint8(port));
    default: LOGW("port_read on invalid cpu!"); return 0;
  }
}

void interstellar::out(Uint8 id, Uint16 port, Uint8 value) {
  switch (id) {
    case main_cpu: main_out(Uint8(port), value); break;
    case sound_cpu: sound_out(Uint8(port), value); break;
    case ldp_cpu: ldp_out(Uint8(port), value); break;
    default: LOGW("port_write on invalid cpu!"); break;
  }
}

void interstellar::unsupported_in(Uint8 id, Uint8 port) {
  LOGD("INTERSTELLAR: CPU %d: Unsupported Port Input-> %x (PC is %x)", int(id), port, cpu(id)->pc());
}

void interstellar::unsupported_out(Uint8 id, Uint8 port, Uint8 value) {
  LOGD("INTERSTELLAR: CPU %d: Unsupported Port Output-> %x:%x (PC is %x)", int(id), port, value, cpu(id)->pc());
}

Uint8 interstellar::main_in(Uint8 port) {
  switch (port) {
    case 0: return port0_inputs_;
    case 2: return port2_dips_;
    case 3: return port3_inputs_;
    case 5:
      if (ldp_to_main_latch_ != last_.main_read)
        LOGD("Main Z80 Read %x from LDP Z80 (PC is %x)", ldp_to_main_latch_, main_z80_.pc());
      last_.main_read = ldp_to_main_latch_;
      return ldp_to_main_latch_;
    default: unsupported_in(main_cpu, port); return 0;
  }
}

// The two latches out of CPU 0 each raise one NMI on their CPU when that CPU has armed them by
// reading its arming port; a byte written unarmed only replaces the latch.
void interstellar::main_out(Uint8 port, Uint8 value) {
  switch (port) {
    case 0:
      main_to_sound_latch_ = value;
      if (sound_nmi_armed_) {
        cpu_generate_nmi(sound_cpu);
        sound_nmi_armed_ = 0;
      }
      break;
    case 2: break;
    case 3: coin_nmi_armed_ = 1; break;
    case 4: set_background(value); break;
    case 5:
      main_to_ldp_latch_ = value;
      if (value != last_.main_write) LOGD("Main Z80 Write %x to LDP Z80 (PC is %x)", value, main_z80_.pc());
      last_.main_write = value;
      if (ldp_nmi_armed_) {
        cpu_generate_nmi(ldp_cpu);
        ldp_nmi_armed_ = 0;
      }
      break;
    default: unsupported_out(main_cpu, port, value); break;
  }
}

Uint8 interstellar::sound_in(Uint8 port) {
  switch (port) {
    case 0: return main_to_sound_latch_;
    case 1: sound_nmi_armed_ = 1; return 0;
    default: unsupported_in(sound_cpu, port); return 0;
  }
}

void interstellar::sound_out(Uint8 port, Uint8 value) {
  if (port == 1 || port == 2)
    sound::write_chip_byte(sound_chip_ids_[port - 1], reversed(value));
  else
    unsupported_out(sound_cpu, port, value);
}

Uint8 interstellar::ldp_in(Uint8 port) {
  switch (port) {
    case 0: {
      const Uint8 value = ldv1000::read();
      if (value != last_.player_read) LOGD("LDP Z80 Read %x from LD-V1000 (PC is %x)", value, ldp_z80_.pc());
      last_.player_read = value;
      return value;
    }
    case 1:
      if (main_to_ldp_latch_ != last_.ldp_read)
        LOGD("LDP Z80 Read %x from Main Z80 (PC is %x)", main_to_ldp_latch_, ldp_z80_.pc());
      last_.ldp_read = main_to_ldp_latch_;
      return main_to_ldp_latch_;
    case 2: ldp_nmi_armed_ = 1; return 0;
    default: unsupported_in(ldp_cpu, port); return 0;
  }
}

void interstellar::ldp_out(Uint8 port, Uint8 value) {
  switch (port) {
    case 0:
      if (value != last_.player_write) LOGD("LDP Z80 Write %x to LD-V1000 (PC is %x)", value, ldp_z80_.pc());
      last_.player_write = value;
      ldv1000::write(value);
      break;
    case 1:
      if (value != last_.ldp_write) LOGD("LDP Z80 Write %x to Main Z80 (PC is %x)", value, ldp_z80_.pc());
      last_.ldp_write = value;
      ldp_to_main_latch_ = value;
      break;
    case 3: set_background_transparent(value == 0); break;
    default: unsupported_out(ldp_cpu, port, value); break;
  }
}

// The overlay is handed over as colours, so a change of the background's colour or transparency
// shows once the overlay is handed over again, at CPU 0's next IRQ, whether or not CPU 0 writes
// video memory.
void interstellar::set_background(Uint8 v) {
  palette::set_color(0, SDL_Color{weighted(v, 0, {33, 71, 151}), weighted(v, 3, {33, 71, 151}),
                                  weighted(v, 6, {71, 151}), 255});
  palette::finalize();
  overlay_needs_update = true;
}

void interstellar::set_background_transparent(bool transparent) {
  palette::set_transparency(0, transparent);
  palette::finalize();
  overlay_needs_update = true;
}

void interstellar::input_enable(Uint8 input, Sint8) {
  if (input == SWITCH_COIN1 || input == SWITCH_COIN2) {
    coin(input == SWITCH_COIN1 ? coin1_bit : coin2_bit);
  } else if (const switch_wire* wire = find_wire(high_wires, input)) {
    held_.press_high(*wire, wire->port == port0 ? port0_inputs_ : port3_inputs_);
  }
}

void interstellar::input_disable(Uint8 input, Sint8) {
  if (input == SWITCH_COIN1 || input == SWITCH_COIN2) {
    port3_inputs_ |= input == SWITCH_COIN1 ? coin1_bit : coin2_bit;
  } else if (const switch_wire* wire = find_wire(high_wires, input)) {
    held_.release_high(input, wire->port == port0 ? port0_inputs_ : port3_inputs_);
  }
}

// A coin pulls its bit low and, when CPU 0 has armed it by writing its port 3, raises one NMI.
void interstellar::coin(Uint8 bit) {
  port3_inputs_ &= Uint8(~bit);
  if (!coin_nmi_armed_) return;
  cpu_generate_nmi(main_cpu);
  coin_nmi_armed_ = 0;
}

// The banks only set switches (all start off): bank 0 the low six of port 2, bank 1 its top two
// and three of port 3.
bool interstellar::set_bank(unsigned char bank, unsigned char value) {
  switch (bank) {
    case 0: port2_dips_ |= Uint8(value & 0x3F); return true;
    case 1:
      port2_dips_ |= Uint8((value & 0x03) << 6);
      port3_inputs_ |= Uint8((value >> 2) & 0x07);
      return true;
    default: printline("ERROR: Bank specified is out of range!"); return false;
  }
}

void interstellar::palette_calculate() {
  for (unsigned i = 0; i < 256; ++i)
    palette::set_color(i, SDL_Color{nibble_dac(color_proms_[0][i] & 0x0F), nibble_dac(color_proms_[1][i] & 0x0F),
                                    nibble_dac(color_proms_[2][i] & 0x0F), 255});
}

void interstellar::repaint() {
  indexed_canvas picture = indexed_canvas::of(get_active_video_overlay());
  picture.fill(0);
  draw(picture);
}

// Sprites from the last entry to the first (an entry at a lower address lies on top), then the
// characters over them; pixel value 0 is never drawn.
void interstellar::draw(indexed_canvas& picture) {
  for (int n = sprite_entries - 1; n >= 0; --n) {
    const Uint8* entry = &mem[sprite_table + 4 * n];
    const Uint8 y = entry[0], code = entry[1], attributes = entry[2], x = entry[3];
    if (code == empty_code || x == empty_x || y == 0) continue;
    draw_sprite(picture, code, x, sprite_top_base - y, attributes & mirror_bit, attributes & flip_bit,
                attributes & group_bits);
  }
  for (int row = 0; row < characters_across; ++row)
    for (int column = 0; column < characters_across; ++column) {
      const int at = characters_across * row + column;
      draw_tile(picture, mem[char_codes + at], 8 * column, 8 * row, false, false, mem[char_colours + at] & 0x0F);
    }
}

// Four tiles: top left, top right, bottom left, bottom right, swapped by the mirroring.
void interstellar::draw_sprite(indexed_canvas& picture, int code, int x, int top, bool mirror, bool flip,
                               unsigned group) {
  const int mh = mirror ? 8 : 0, mv = flip ? 8 : 0;
  draw_tile(picture, code * 4 + 0, x + mh, top + mv, mirror, flip, group);
  draw_tile(picture, code * 4 + 1, x + 8 - mh, top + mv, mirror, flip, group);
  draw_tile(picture, code * 4 + 2, x + mh, top + 8 - mv, mirror, flip, group);
  draw_tile(picture, code * 4 + 3, x + 8 - mh, top + 8 - mv, mirror, flip, group);
}

void interstellar::draw_tile(indexed_canvas& picture, int tile, int left, int top, bool mirror, bool flip,
                             unsigned group) {
  const Uint8* planes[3] = {char_planes_[0] + 8 * tile, char_planes_[1] + 8 * tile, char_planes_[2] + 8 * tile};
  picture.draw_block(
      left, top, 8, 8,
      [&](int k, int r) -> unsigned {
        const unsigned value = planar_pixel({planes[0][r], planes[1][r], planes[2][r]}, 7 - k);
        return value == 0 ? indexed_canvas::none : group * 8 + value;
      },
      {mirror, flip});
}
