/*
 * Emulates a laserdisc game board with one 8086 and two 6502s, plus two variants that change the
 * ROMs and a few settings. Memory accesses arrive in the cpu_mem_ functions, which pick a memory
 * map by the active CPU. The 8086's writes change mem, queue sound commands or drive the player,
 * and mark the palette or overlay as stale when display bytes change. On the 8086's frame tick
 * do_nmi recomputes stale colours, calls blit, raises the 8086's NMI and follows the disc frame
 * for the target data. The sound CPUs take commands from their queues and write to the sound
 * chips.
 */
#include "game/mach3.h"

#include "game/board_parts.h"
#include "ground/log.h"
#include "machine/cpu.h"
#include "machine/input.h"
#include "platform/sdl3.h"
#include "players/pr8210.h"
#include "sound/chip.h"
#include "sound/sound.h"
#include "video/palette.h"
#include "video/yuv_buffers.h"

namespace {

constexpr Uint32 main_hz = 5000000, sound_hz = 1000000;
constexpr Uint32 main_reset_pc = 0xFFF0;
constexpr double frame_tick_ms = 1000.0 / 59.94;
constexpr Uint32 psg_hz = 2000000;

// The 8086's data space.
constexpr Uint16 ram_end = 0x1FFF, battery_ram_size = 0x1000;
// Writes are accepted up to 0x3FFF, but a read above 0x3BFF is logged as unmapped and still
// returns the stored byte.
constexpr Uint16 video_ram_start = 0x3000, video_ram_end = 0x3FFF, readable_video_end = 0x3BFF;
constexpr Uint16 char_window_start = 0x4000, char_window_end = 0x4FFF;
constexpr Uint16 palette_start = 0x5000, palette_end = 0x501F;
constexpr Uint16 io_start = 0x5800, io_end = 0x5FFF;
constexpr Uint16 rom_start = 0x6000;
enum : Uint16 {
  io_dip = 0x5800,
  io_system = 0x5801,
  io_sound_command = 0x5802,
  io_display = 0x5803,
  io_controls = 0x5804,
  io_player = 0x5805,  // write: PR-8210 command; read: the frame's units and tens
  io_frame_high = 0x5806,  // write: target mode; read: the frame's hundreds and thousands
  io_target = 0x5807,
};
constexpr Uint16 sprite_table = 0x3000, char_map = 0x3800;
// The sprite table takes 62 * 4 = 248 bytes and the map 32 * 30 = 960 bytes, one code for each 8 x
// 8 cell of the 256 x 240 overlay.
constexpr int sprite_entries = 62, map_columns = 32, map_rows = 30;
// The program byte that tells how the disc video is switched: a ROM at 0x8000 starting with 0x60
// shows and hides it through colour 0 instead.
constexpr Uint16 video_switch_probe = 0x8000;
constexpr Uint8 colour0_switch_program = 0x60;
// The second byte of palette entry 0. Its low nibble is red, so 0x36 gives red level 104 and 0x00
// gives none.
constexpr Uint16 colour0_red = 0x5001;
constexpr Uint8 colour0_opaque_red = 0x36;

// Display control bits.
constexpr Uint8 chars_on_top = 0x01, sprite_bank_bit = 0x02, overlay_shown = 0x04, disc_video_bit = 0x08;

// The disc's target data: blocks of 1,024 bytes, one per 53 frames from frame 2332 on.
constexpr Uint16 frames_per_block = 53;
// 2332 is 44 * 53, so block 0 belongs to quotient 44, and from here on each frame divisible by 53
// starts a block.
constexpr Uint16 first_block_frame = 2332;
constexpr Uint32 block_bytes = 1024;
// Indexes 0 to 1022 cover 1,023 bytes, because target_base_ already points past the block's first
// byte.
constexpr Uint16 last_block_index = 1022;
// Counted down once per 8086 frame tick, so about one second at 59.94 Hz.
constexpr Sint32 seek_busy_ticks = 60;
constexpr Uint8 seek_code = 26, step_forward_byte = 0x24;

// The sound CPUs' addresses.
constexpr Uint16 sound1_command = 0x8000, dac_level = 0x4001, sound1_unused = 0x4000;
constexpr Uint16 sound2_status = 0x6000, sound2_command = 0xA800, chip_control = 0x4000, chip_latch = 0x8000;
constexpr Uint16 nmi_timer = 0xA000, sound1_nmi = 0xB000;
constexpr Uint8 sound2_status_value = 0xC0;

// Which bit of the "-bank 0" value each DIP switch bit takes.
constexpr int dip_source_bit[8] = {1, 5, 3, 0, 2, 4, 6, 7};

// The switches (active high).
enum input_byte : Uint8 { controls_byte, system_byte };
// The service switch is left out, so find_wire does not match it and input_disable can treat it
// separately.
constexpr switch_wire switches[] = {
    {SWITCH_UP, controls_byte, 0x01},     {SWITCH_LEFT, controls_byte, 0x04},    {SWITCH_DOWN, controls_byte, 0x02},
    {SWITCH_RIGHT, controls_byte, 0x08},  {SWITCH_BUTTON1, controls_byte, 0x20}, {SWITCH_BUTTON2, controls_byte, 0x40},
    {SWITCH_BUTTON3, controls_byte, 0x10}, {SWITCH_START1, system_byte, 0x40},   {SWITCH_START2, system_byte, 0x80},
    {SWITCH_COIN1, system_byte, 0x08},    {SWITCH_COIN2, system_byte, 0x04},     {SWITCH_TEST, system_byte, 0x02},
};
constexpr Uint8 service_bit = 0x01;

// Packs the two lowest decimal digits and drops the rest: 2385 gives 0x85, and 2385 / 100 = 23
// gives 0x23.
constexpr Uint8 bcd(unsigned value) { return Uint8(((value % 100) / 10) << 4 | (value % 10)); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction

mach3::mach3() {
  short_name = "mach3";

  cpu_record main{};
  main.type = cpu::type::I86;
  main.hz = main_hz;
  main.initial_pc = main_reset_pc;
  main.nmi_period = frame_tick_ms;
  main.mem = mem;
  // The order of the add_cpu calls must match main_cpu, sound_cpu_1 and sound_cpu_2 (0, 1, 2),
  // since those values are compared with the active CPU's id.
  add_cpu(main, main_);
  for (auto [cpu, memory] : {std::pair<m6502_cpu*, Uint8*>{&sound1_, sound1_mem_}, {&sound2_, sound2_mem_}}) {
    cpu_record sound{};
    sound.type = cpu::type::M6502;
    sound.hz = sound_hz;
    sound.mem = memory;
    add_cpu(sound, *cpu);
  }
  ay1_chip_ = add_sound_chip(sound::gi_psg, psg_hz);
  ay2_chip_ = add_sound_chip(sound::gi_psg, psg_hz);
  // Clocked at the sound CPU's rate because write_dac passes durations in that CPU's cycles.
  dac_chip_ = add_sound_chip(sound::dac, sound_hz);

  game_type = type_mach3;
  disc_fps = 29.97;
  overlay_width = 256;
  overlay_height = 240;
  overlay_colors = 17;
  overlay_wanted = true;
  // The saved memory is the first 0x1000 bytes of the 8086's RAM itself, not a copy, so the
  // program's writes there change it directly.
  nvram = mem;
  nvram_size = battery_ram_size;

  // The five 8 KiB program ROMs fill 0x6000 to 0xFFFF without gaps. The target file's 971,776
  // bytes are 949 blocks of 1,024; the rest of the store keeps its initial zeros.
  use_roms({
      program_entry({"m3rom4.bin", 0x6000, 0x8BFD5A44}),
      program_entry({"m3rom3.bin", 0x8000, 0xB1B045AF}),
      program_entry({"m3rom2.bin", 0xA000, 0xFBDFB03D}),
      program_entry({"m3rom1.bin", 0xC000, 0x3B0BA80B}),
      program_entry({"m3rom0.bin", 0xE000, 0x70C12BF4}),
      sound_entry(sound_cpu_1, "m3drom1.bin", 0xF000, 0x1000, 0xA6E29212),
      sound_entry(sound_cpu_2, "m3yrom1.bin", 0xF000, 0x1000, 0xEDDF8872),
      plane_entry(0, {"mach3fg3.bin", 0x2000, 0x472128B4}),
      plane_entry(1, {"mach3fg2.bin", 0x2000, 0x2A59E99E}),
      plane_entry(2, {"mach3fg1.bin", 0x2000, 0x9B88767B}),
      plane_entry(3, {"mach3fg0.bin", 0x2000, 0x0BAE12A5}),
      {"m3target.bin", nullptr, target_data_, 971776, 0xA2A9F8E5},
      char_entry(0, "mach3bg0.bin", 0xEA2F5257),
      char_entry(1, "mach3bg1.bin", 0xF543E4CE),
  });
}

rom_entry mach3::program_entry(const program_rom& rom) { return {rom.file, nullptr, &mem[rom.address], 0x2000, rom.crc}; }

// A cpu other than 1 selects the second sound CPU's memory. Address plus size must stay within its
// 64 KiB.
rom_entry mach3::sound_entry(int cpu, const char* file, Uint32 address, Uint32 size, Uint32 crc) {
  return {file, nullptr, (cpu == sound_cpu_1 ? sound1_mem_ : sound2_mem_) + address, size, crc};
}

// A 0x2000 byte file leaves the plane's upper half at zero. When all four planes are that short,
// sprites of bank 1 have only colour 0 and draw nothing.
rom_entry mach3::plane_entry(int plane, const plane_rom& rom) {
  return {rom.file, nullptr, sprite_rom_[plane], rom.size, rom.crc};
}

// At 32 bytes a character, half 0 holds codes 0 to 127 and half 1 codes 128 to 255.
rom_entry mach3::char_entry(int half, const char* file, Uint32 crc) {
  return {file, nullptr, char_rom_ + half * 0x1000, 0x1000, crc};
}

// The mach3 constructor has already run, so the values set here replace its own. The different
// game_type also keeps do_nmi from calling update_target_block.
uvt::uvt() {
  game_type = type_uvt;
  short_name = "uvt";
  dip_switches_ = 0x00;
  use_roms({
      program_entry({"usvs.rm4", 0x6000, 0x0D7A4072}),
      program_entry({"usvs.rm3", 0x8000, 0x6F32A671}),
      program_entry({"usvs.rm2", 0xA000, 0x36770716}),
      program_entry({"usvs.rm1", 0xC000, 0x697BC989}),
      program_entry({"usvs.rm0", 0xE000, 0x30CF6BD9}),
      sound_entry(1, "usvsdrom.1", 0xE000, 0x2000, 0xC0B5CAB0),
      sound_entry(2, "usvsyrom.1", 0xE000, 0x2000, 0xC3D245CA),
      // The program again at the top of memory, where its code runs from; data addresses fold to
      // 16 bits and find the first copy.
      program_entry({"usvs.rm4", 0xE6000, 0x0D7A4072}),
      program_entry({"usvs.rm3", 0xE8000, 0x6F32A671}),
      program_entry({"usvs.rm2", 0xEA000, 0x36770716}),
      program_entry({"usvs.rm1", 0xEC000, 0x697BC989}),
      program_entry({"usvs.rm0", 0xEE000, 0x30CF6BD9}),
      plane_entry(0, {"usvs.fg3", 0x4000, 0x98703015}),
      plane_entry(1, {"usvs.fg2", 0x4000, 0xD3990707}),
      plane_entry(2, {"usvs.fg1", 0x4000, 0xA2057430}),
      plane_entry(3, {"usvs.fg0", 0x4000, 0x7734E53F}),
      char_entry(0, "usvs.bg0", 0x8A0DE09F),
      char_entry(1, "usvs.bg1", 0x6FB64D3C),
  });
}

// game_type stays type_mach3 from the base constructor, so the target block is still followed on
// each frame tick.
cobram3::cobram3() {
  short_name = "cobram3";
  dip_switches_ = 0x07;
  use_roms({
      program_entry({"bh03", 0x8000, 0x755CBBF5}),
      program_entry({"bh02", 0xA000, 0x928EF670}),
      program_entry({"bh01", 0xC000, 0x7D86AB08}),
      program_entry({"bh00", 0xE000, 0xC19AD038}),
      plane_entry(0, {"bh05", 0x2000, 0xD8F49994}),
      plane_entry(1, {"bh08", 0x2000, 0xD6439E2F}),
      plane_entry(2, {"bh07", 0x2000, 0xF94668D2}),
      plane_entry(3, {"bh06", 0x2000, 0xAB6C7CF1}),
      char_entry(0, "bh09", 0x8C5DFAC0),
      char_entry(1, "bh0a", 0x8B8DA8DC),
  });
}

// The address lies within the ROM listed at 0xA000, so the patch lasts only if the ROMs are
// already in mem when this runs.
void cobram3::patch_roms() {
  if (!cheat_requested) return;
  mem[0xBB8F] = 0xB0;
  LOGI("CobraM3 infinite lives cheat enabled!");
}

// ---------------------------------------------------------------------------------------------
// Interrupts

void mach3::do_irq(unsigned int) {
  // The line argument is ignored: the active CPU alone decides which 6502 is interrupted, and
  // nothing happens when that is the 8086.
  const Uint8 cpu = cpu_get_active_id();
  if (cpu == sound_cpu_1) sound1_.irq();
  if (cpu == sound_cpu_2) sound2_.irq();
}

// Serves whichever CPU is active. The second sound CPU's NMIs are dropped here, not kept for
// later, while bit 0 of its chip control register is clear.
void mach3::do_nmi() {
  switch (cpu_get_active_id()) {
    case sound_cpu_1: sound1_.nmi(); return;
    case sound_cpu_2:
      if (sound_nmi_enabled_) sound2_.nmi();
      return;
    default: break;
  }
  // The 8086's frame tick.
  if (palette_dirty_) {
    // Done before blit so that this tick's picture uses the new colours. However many palette
    // writes came since the last tick, they cost one recalculation.
    palette_calculate();
    overlay_needs_update = true;
    palette_dirty_ = false;
  }
  if (seek_countdown_ > 0) --seek_countdown_;
  blit();
  // The 8086's NMI input reacts to a rising edge. The line stays at 1 after each tick, so without
  // lowering it first there would be no new edge.
  main_.set_irq_line(i86_cpu::nmi_line_number, 0);
  main_.set_irq_line(i86_cpu::nmi_line_number, 1);
  if (game_type == type_mach3) update_target_block();
}

// A new block of target data starts each time the disc arrives at a block's first frame; while the
// disc stands there the block stays, no longer new.
void mach3::update_target_block() {
  const Uint16 frame = pr8210::get_current_frame();
  if (frame == last_nmi_frame_) {
    // A disc playing at 29.97 frames a second shows each frame for about two ticks, so the second
    // tick on a block's first frame clears the flag. Moving on to another frame does not clear it.
    if (frame % frames_per_block == 0) target_new_block_ = false;
  } else if (frame % frames_per_block == 0 && frame >= first_block_frame) {
    target_new_block_ = true;
    // Frame 2385 is 45 * 53, so the base is 45 * 1024 - 44 * 1024 + 1 = 1025, the second byte of
    // block 1. Frame 2332 gives 1.
    target_base_ = Uint32(frame / frames_per_block) * block_bytes - (first_block_frame / frames_per_block) * block_bytes + 1;
    target_index_ = 0;
  }
  last_nmi_frame_ = frame;
}

// ---------------------------------------------------------------------------------------------
// The 8086's data space: 64 KiB, every address folded to its low 16 bits.

Uint8 mach3::cpu_mem_read(Uint32 addr) {
  // The cast selects the 16-bit overload, which serves the sound CPUs; without it this function
  // would call itself endlessly.
  if (cpu_get_active_id() != main_cpu) return cpu_mem_read(Uint16(addr));
  return read_main(Uint16(addr));
}

void mach3::cpu_mem_write(Uint32 addr, Uint8 value) {
  if (cpu_get_active_id() != main_cpu) {
    cpu_mem_write(Uint16(addr), value);
    return;
  }
  write_main(Uint16(addr), value);
}

Uint8 mach3::read_main(Uint16 addr) {
  if (addr >= rom_start) return mem[addr];
  switch (addr) {
    case io_dip: return dip_switches_;
    case io_system: return system_inputs_;
    case io_controls: return control_inputs_;
    default: break;
  }
  // This range also takes in 0x2000 to 0x2FFF, where writes are refused but reads return mem
  // without a log line.
  if (addr <= readable_video_end || (addr >= palette_start && addr <= palette_end)) return mem[addr];
  switch (addr) {
    case io_player: return bcd(pr8210::get_current_frame());
    case io_frame_high: return bcd(pr8210::get_current_frame() / 100);
    // In data mode the read itself moves target_index_ on, so an extra read, even for inspection,
    // would make the program miss a byte.
    case io_target: return target_status_mode_ ? status_byte() : next_target_byte();
    default: break;
  }
  if (addr >= io_start && addr <= io_end)
    LOGW("Undefined mapped i/o read from %x", addr);
  else
    LOGW("Unmapped read from %x", addr);
  return mem[addr];
}

void mach3::write_main(Uint16 addr, Uint8 value) {
  if (addr <= ram_end) {
    mem[addr] = value;
  } else if (addr >= video_ram_start && addr <= video_ram_end) {
    // Only a changed byte asks for a repaint, and no drawing is done here.
    if (mem[addr] != value) {
      mem[addr] = value;
      overlay_needs_update = true;
    }
  } else if (addr >= char_window_start && addr <= char_window_end) {
    LOGW("invalid write to character ROM at %x, value %x", addr, value);
    mem[addr] = value;
  } else if (addr >= palette_start && addr <= palette_end) {
    if (mem[addr] != value) palette_dirty_ = true;
    mem[addr] = value;
  } else if (addr >= rom_start) {
    // The program ROMs.
  } else if (addr >= io_start && addr <= io_end) {
    switch (addr) {
      // The byte is kept in mem only; reads of this address return dip_switches_.
      case io_dip: mem[addr] = value; break;
      case io_sound_command:
        send_sound_command(value);
        mem[addr] = value;
        break;
      case io_display:
        // Must run before the store below, because it finds the changed bits by comparing with the
        // old value still in mem.
        write_display_control(value);
        mem[addr] = value;
        break;
      case io_player: command_player(value); break;
      // Bit 0 set makes reads of io_target return status_byte, and clear makes them return target
      // data. Switching leaves target_index_ where it was.
      case io_frame_high: target_status_mode_ = (value & 1) != 0; break;
      default: LOGW("Undefined write to memory-mapped i/o device at %x, value %x", addr, value); break;
    }
  } else {
    LOGW("Unmapped write to %x, value %x", addr, value);
  }
}

// The ten-thousands digit, a new block, and whether the player is busy seeking: below the first
// block's frame a stopped disc (frame 0) also reads as busy.
Uint8 mach3::status_byte() {
  const Uint16 frame = pr8210::get_current_frame();
  // Bit 5 is clear while busy (0x90) and set when ready (0xB0 below the first block, 0x30 from it
  // on). Frame 23320, ready and with a new block, gives 0x30 + 0x08 + 2 = 0x3A.
  Uint8 high = 0;
  if (frame < first_block_frame)
    high = (seek_countdown_ != 0 || frame == 0) ? 0x90 : 0xB0;
  else
    high = seek_countdown_ > 0 ? 0x90 : 0x30;
  return Uint8(high | (target_new_block_ ? 0x08 : 0) | ((frame / 10000) & 0x07));
}

// The current block's bytes 1 to 1023, round and round. A block beyond the store reads as zeros.
Uint8 mach3::next_target_byte() {
  // The frame number has 16 bits and can lead past the store: frame 56604 starts block 1024, whose
  // base is 1,048,577. The bound check catches this.
  const Uint32 at = target_base_ + target_index_;
  const Uint8 byte = at < target_store_size ? target_data_[at] : 0;
  target_index_ = target_index_ == last_block_index ? 0 : Uint16(target_index_ + 1);
  return byte;
}

void mach3::command_player(Uint8 value) {
  pr8210::command(unsigned(value) << 2);
  // Only the low five bits are compared, so 0x1A and 0x3A both match. A repeated seek code starts
  // the busy time afresh.
  if ((value & 0x1F) == seek_code) {
    seek_countdown_ = seek_busy_ticks;
  } else if (value == step_forward_byte && last_player_byte_ != step_forward_byte &&
             pr8210::get_current_frame() > first_block_frame) {
    // Only the first of several equal step bytes in a row gets here. target_base_ is untouched, so
    // the same block is offered as new and read from its start again.
    target_new_block_ = true;
    target_index_ = 0;
  }
  last_player_byte_ = value;
}

// A zero byte goes to the first sound CPU only. The test looks at the full byte, so 0x40 reaches
// both queues as command 0.
void mach3::send_sound_command(Uint8 value) {
  queue_command(sound1_queue_, sound_cpu_1, value & 0x3F);
  if (value != 0) queue_command(sound2_queue_, sound_cpu_2, value & 0x3F);
}

void mach3::queue_command(std::deque<Uint8>& queue, Uint8 cpu, Uint8 command) {
  // cpu must be 1 or 2, as it picks one of two flags here.
  bool& reported = queue_full_reported_[cpu - sound_cpu_1];
  if (queue.size() >= sound_queue_capacity) {
    if (!reported)
      LOGW("MACH3: sound CPU #%u's command queue is full (%u commands); commands are dropped until it reads",
           unsigned(cpu), unsigned(sound_queue_capacity));
    reported = true;
    // Leaving before cpu_generate_irq keeps the number of IRQs requested equal to the number of
    // commands queued.
    return;
  }
  // A command fits again, so the next time the queue fills it is logged anew.
  reported = false;
  queue.push_back(command);
  cpu_generate_irq(cpu, 0);
}

void mach3::write_display_control(Uint8 value) {
  const Uint8 changed = Uint8(value ^ mem[io_display]);
  if (changed & disc_video_bit) {
    disc_video_on_ = (value & disc_video_bit) != 0;
    if (mem[video_switch_probe] != colour0_switch_program) {
      set_yuv_enabled(disc_video_on_);
    } else {
      // This variant hides the disc by making colour 0 opaque. The red byte in palette RAM is
      // overwritten, and the next frame tick recomputes the palette with the new disc_video_on_.
      mem[colour0_red] = disc_video_on_ ? 0x00 : colour0_opaque_red;
      palette_dirty_ = true;
    }
  }
  if (changed & overlay_shown) overlay_needs_update = true;
}

Uint8 mach3::port_read(Uint16 port) {
  LOGW("Unmapped read from port %x", port);
  return 0;
}

void mach3::port_write(Uint16 port, Uint8 value) { LOGW("Unmapped write to port %x, value %x", port, value); }

// ---------------------------------------------------------------------------------------------
// The sound CPUs

Uint8 mach3::cpu_mem_read(Uint16 addr) {
  const Uint8 cpu = cpu_get_active_id();
  // The 8086 is served by the 32-bit overload, so through this one it reads 0 and its writes are
  // ignored.
  return cpu == main_cpu ? 0 : read_sound(cpu, addr);
}

void mach3::cpu_mem_write(Uint16 addr, Uint8 value) {
  const Uint8 cpu = cpu_get_active_id();
  if (cpu != main_cpu) write_sound(cpu, addr, value);
}

// Reading a CPU's command address removes the command, so each is delivered once and in the order
// sent. With an empty queue the read falls back to the byte in that CPU's own memory.
Uint8 mach3::read_sound(Uint8 cpu, Uint16 addr) {
  if (cpu == sound_cpu_1) {
    if (addr != sound1_command) return sound1_mem_[addr];
    if (sound1_queue_.empty()) {
      LOGW("MACH3 NOTE: CPU #1 queried 0x8000 even though nothing is available");
      return sound1_mem_[addr];
    }
    const Uint8 command = sound1_queue_.front();
    sound1_queue_.pop_front();
    return command;
  }
  if (addr == sound2_status) return sound2_status_value;
  if (addr != sound2_command) return sound2_mem_[addr];
  if (sound2_queue_.empty()) {
    LOGI("MACH3 NOTE: CPU #2 queried 0xA800 when no data was present");
    return sound2_mem_[addr];
  }
  const Uint8 command = sound2_queue_.front();
  sound2_queue_.pop_front();
  return command;
}

void mach3::write_sound(Uint8 cpu, Uint16 addr, Uint8 value) {
  if (cpu == sound_cpu_1) {
    if (addr == dac_level)
      write_dac(value);
    else if (addr != sound1_unused)
      sound1_mem_[addr] = value;
    return;
  }
  // These registers are stored as well as acted on, so reading 0x4000, 0x8000, 0xA000 or 0xB000
  // gives back the last byte written.
  sound2_mem_[addr] = value;
  switch (addr) {
    case chip_control: write_chip_control(value); break;
    case chip_latch: ay_data_latch_ = value; break;
    // The period in milliseconds is (256 - value) * 1.024: 255 gives 1.024 ms and 0 gives 262.144
    // ms. An 8-bit value keeps the divisor at 1 or more.
    case nmi_timer: cpu_change_nmi(sound_cpu_2, 1000.0 / (976.5625 / (256 - value))); break;
    case sound1_nmi: cpu_generate_nmi(sound_cpu_1); break;
    default: break;
  }
}

// The DAC holds its level for the cycles since the last change, then takes the new one.
void mach3::write_dac(Uint8 level) {
  // Returning without touching dac_last_cycles_ lets the next real change count the whole time the
  // level was held.
  if (level == dac_last_level_) return;
  const Uint64 now = cpu_get_total_cycles(sound_cpu_1);
  sound::write_chip_register(Uint32(now - dac_last_cycles_), level, dac_chip_);
  dac_last_cycles_ = now;
  dac_last_level_ = level;
}

// Bit 0 lets the NMI timer through; a falling edge of bit 2 strobes the latched byte into one of
// the chips, bit 3 choosing the first or second and bit 4 a register number or a value.
void mach3::write_chip_control(Uint8 value) {
  sound_nmi_enabled_ = (value & 0x01) != 0;
  // The chip and the kind of access come from the write that lowers bit 2, not from the one that
  // raised it. 0x1C then 0x18 makes the latch the first chip's register number; 0x0C then 0x08
  // writes the latch to that register.
  if ((ay_control_prev_ & 0x04) && !(value & 0x04)) {
    const bool first_chip = (value & 0x08) != 0, select = (value & 0x10) != 0;
    if (select)
      (first_chip ? ay1_register_ : ay2_register_) = ay_data_latch_;
    else
      sound::write_chip_register(first_chip ? ay1_register_ : ay2_register_, ay_data_latch_,
                                 first_chip ? ay1_chip_ : ay2_chip_);
  }
  ay_control_prev_ = value & 0x44;
}

// ---------------------------------------------------------------------------------------------
// Inputs and switches

void mach3::input_enable(Uint8 input, Sint8) {
  if (const switch_wire* wire = find_wire(switches, input))
    held_.press_high(*wire, wire->port == system_byte ? system_inputs_ : control_inputs_);
}

// The service switch toggles on its release: setting its bit, or clearing it and resetting the
// board's CPUs.
void mach3::input_disable(Uint8 input, Sint8) {
  if (const switch_wire* wire = find_wire(switches, input)) {
    held_.release_high(input, wire->port == system_byte ? system_inputs_ : control_inputs_);
  } else if (input == SWITCH_SERVICE) {
    // The byte starts at 0x21 with the bit set, so the first release gives 0x20 and resets, and
    // the second gives 0x21 without a reset.
    system_inputs_ ^= service_bit;
    if (!(system_inputs_ & service_bit)) reset();
  }
}

bool mach3::set_bank(unsigned char bank, unsigned char value) {
  if (bank != 0) {
    printline("ERROR: Bank specified is out of range!");
    return false;
  }
  // Each result bit looks up its source bit: value 0x01 gives 0x08, because dip_source_bit[3] is
  // 0, and value 0x02 gives 0x01.
  Uint8 dips = 0;
  for (int bit = 0; bit < 8; ++bit)
    if (value & (1 << dip_source_bit[bit])) dips |= Uint8(1 << bit);
  dip_switches_ = dips;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Video

Uint8 mach3::colour_level(Uint8 nibble) {
  // The weights add up to 255 for nibble 15; nibble 6 gives 33 + 71 = 104.
  return Uint8((nibble & 1 ? 16 : 0) + (nibble & 2 ? 33 : 0) + (nibble & 4 ? 71 : 0) + (nibble & 8 ? 135 : 0));
}

void mach3::palette_calculate() {
  // draw_overlay fills the canvas with index 0, so this choice decides whether the disc picture
  // shows behind the layers.
  palette::set_transparency(0, disc_video_on_);
  for (unsigned i = 0; i < 16; ++i) {
    // The first byte holds green above blue, the second red in its low nibble. 0x5A, 0x03 gives
    // red 49, green 87 and blue 168.
    const Uint8 b0 = mem[palette_start + 2 * i], b1 = mem[palette_start + 2 * i + 1];
    palette::set_color(i, SDL_Color{colour_level(b1 & 0x0F), colour_level(b0 >> 4), colour_level(b0 & 0x0F), 255});
  }
  palette::finalize();
}

void mach3::repaint() {
  indexed_canvas canvas = indexed_canvas::of(get_active_video_overlay());
  draw_overlay(canvas);
}

void mach3::draw_overlay(indexed_canvas& canvas) const {
  // Cleared before the shown bit is tested, so that a hidden overlay leaves no old picture behind.
  canvas.fill(0);
  const Uint8 control = mem[io_display];
  if (!(control & overlay_shown)) return;
  const auto draw_chars = [&] {
    for (int row = 0; row < map_rows; ++row)
      for (int column = 0; column < map_columns; ++column)
        draw_char(canvas, mem[char_map + map_columns * row + column], 8 * column, 8 * row);
  };
  const auto draw_sprites = [&] {
    const Uint8 bank = (control & sprite_bank_bit) ? 1 : 0;
    for (int n = 0; n < sprite_entries; ++n) {
      const Uint8* entry = &mem[sprite_table + 4 * n];
      // An all-zero entry is skipped; drawn, it would put sprite 0xFF in the top left corner.
      // Later entries cover earlier ones where they overlap.
      if (entry[0] | entry[1] | entry[2] | entry[3]) draw_sprite(canvas, Uint8(entry[2] ^ 0xFF), entry[1], entry[0], bank);
    }
  };
  // The layer drawn last wins wherever its pixel is not colour 0.
  if (control & chars_on_top) {
    draw_sprites();
    draw_chars();
  } else {
    draw_chars();
    draw_sprites();
  }
}

void mach3::draw_char(indexed_canvas& canvas, Uint8 code, int x, int y) const {
  // A character is 8 rows of 4 bytes, two pixels a byte, so code 0x41 starts at 65 * 32 = 2080.
  const Uint8* rows = &char_rom_[32 * code];
  canvas.draw_block(x, y, 8, 8, [rows](int column, int row) {
    const unsigned colour = nibble_pixel(rows + 4 * row, column);
    return colour == 0 ? indexed_canvas::none : colour;
  });
}

void mach3::draw_sprite(indexed_canvas& canvas, Uint8 code, Uint8 x_byte, Uint8 y_byte, Uint8 bank) const {
  // Each plane holds 32 bytes a sprite, 16 rows of 2 bytes. Bank 1 with code 255 ends at 0x3FFF,
  // the last byte of a plane.
  const Uint32 offset = Uint32(bank) * 0x2000 + 32 * Uint32(code);
  // The block can start at (-4, -13) and reach past the right and bottom edges; nothing here clips
  // it, so that is left to draw_block.
  canvas.draw_block(int(x_byte) - 4, int(y_byte) - 13, 16, 16, [this, offset](int column, int row) {
    const Uint32 at = offset + 2 * Uint32(row) + Uint32(column / 8);
    // The leftmost pixel of each byte is its bit 7.
    const int bit = 7 - column % 8;
    // Plane 0 gives the colour's bit 3, plane 3 its bit 0.
    const unsigned colour =
        planar_pixel({sprite_rom_[3][at], sprite_rom_[2][at], sprite_rom_[1][at], sprite_rom_[0][at]}, bit);
    return colour == 0 ? indexed_canvas::none : colour;
  });
}

void cobram3::repaint() {
  if (get_active_video_overlay()) {
    resize();
    // The qualified name calls the base version; a plain call would come back here. It fetches the
    // overlay again, so it draws on whatever resize has left active.
    mach3::repaint();
  }
  // Set on each repaint, with or without an overlay, so the next palette calculation makes colour
  // 0 transparent.
  disc_video_on_ = true;
}
