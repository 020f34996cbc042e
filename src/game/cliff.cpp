/*
 * Emulates a Z80 laserdisc board by answering its port reads and writes and by turning timer ticks
 * into interrupts. The program selects a switch bank on one port and reads it on another, latches
 * the disc frame with one write and then reads its digits from three ports, and sends player
 * commands as timed pulses. Controls, DIP options and the service toggles all meet in one bank
 * array, where a pressed switch reads 0. The variants run the base constructor first and then put
 * their own names, ROM sets and switch defaults over it; gtg also changes one memory read.
 */
#include "game/cliff.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "cpu/z80/z80.h"
#include "ldp/ldp.h"
#include "machine/cpu.h"
#include "machine/input.h"
#include "players/pr8210.h"
#include "sound/sound.h"
#include "ground/log.h"
#include "video/text_drawing.h"

namespace {

constexpr Uint32 cpu_hz = 4000000;
constexpr double nmi_period_ms = 1000.0 / 60.0;
constexpr double irq0_period_ms = 1000.0 / 29.97;
constexpr double disc_frames_per_second = 29.97;
constexpr Uint8 game_type_cliff = 5;
constexpr Uint8 game_type_gtg = 6;
constexpr Uint32 overlay_w = 320, overlay_h = 240;
constexpr Sint32 overlay_palette = 256;
constexpr Uint16 battery_ram_start = 0xE000;
constexpr Uint32 battery_ram_size = 2048;
constexpr Uint32 program_rom_size = 0x2000;

// Port 0x44's byte pair that the board's program sends but the video chip must not see.
constexpr Uint8 skipped_first = 0x10, skipped_second = 0x5E;
// Writing 15 to port 0x60 leaves the selected bank as it was, without the log line that other
// values past the last bank cause.
constexpr Uint8 bank_select_ignored = 15;
constexpr Uint8 sample_bits = 0x0F, transparent_bit = 0x10;
constexpr Uint8 service_bit = 0x01, test_bit = 0x02;
constexpr unsigned service_bank = 3;
constexpr unsigned frame_text_column = 43, frame_text_row = 23;

// The controls on banks 5 and 6 (active low); start 1 and button 2 share a bit.
constexpr switch_wire switches[] = {
    {SWITCH_UP, 6, 0x01},     {SWITCH_RIGHT, 6, 0x02},   {SWITCH_DOWN, 6, 0x04},    {SWITCH_LEFT, 6, 0x08},
    {SWITCH_COIN1, 5, 0x01},  {SWITCH_COIN2, 5, 0x02},   {SWITCH_START1, 5, 0x04},  {SWITCH_BUTTON2, 5, 0x04},
    {SWITCH_START2, 5, 0x08}, {SWITCH_BUTTON1, 5, 0x10}, {SWITCH_TILT, 5, 0x80},
};

// During I/O the Z80 drives all 16 address lines, with B in the upper half for IN r,(C), so the
// low byte alone must select the port.
constexpr Uint8 port_low(Uint16 port) { return Uint8(port & 0xFF); }

// The gtg address whose reads the game checks while the disc plays.
constexpr Uint16 gtg_special_address = 0xE1BA;
constexpr Uint8 gtg_special_preset1 = 1, gtg_special_other = 119;

}  // namespace

cliff::cliff() {
  short_name = "cliff";
  game_type = game_type_cliff;

  cpu_record cpu{};
  cpu.type = cpu::type::Z80;
  cpu.hz = cpu_hz;
  cpu.initial_pc = 0;
  cpu.nmi_period = nmi_period_ms;
  cpu.irq_period[0] = irq0_period_ms;
  cpu.mem = mem;
  add_cpu(cpu, z80_);

  disc_fps = disc_frames_per_second;
  overlay_width = overlay_w;
  overlay_height = overlay_h;
  overlay_colors = overlay_palette;

  num_sounds = 3;
  sound_names[0] = "cliff_correct.wav";
  sound_names[1] = "cliff_wrong.wav";
  sound_names[2] = "cliff_startup.wav";

  nvram = mem + battery_ram_start;
  nvram_size = battery_ram_size;

  // Every bank starts with its switches released. The next call replaces banks 1 to 4, so it has
  // to come after this fill.
  banks_.fill(0xFF);
  set_switch_banks(0x00, 0xF3, 0x3F, 0xFD);
  set_program_roms({{"cliff_u1.bin", nullptr, 0xA86EC38F},
                    {"cliff_u2.bin", nullptr, 0xB8D33B6B},
                    {"cliff_u3.bin", nullptr, 0x75A64CD2},
                    {"cliff_u4.bin", nullptr, 0x906B2AF1},
                    {"cliff_u5.bin", nullptr, 0x5922E710}});
}

// At 0x2000 bytes an image, five files fill 0x0000 to 0x9FFF and four files end at 0x7FFF.
void cliff::set_program_roms(std::initializer_list<rom_file> files) {
  set_rom_list(consecutive_roms(files, mem, program_rom_size));
}

void cliff::set_switch_banks(Uint8 bank1, Uint8 bank2, Uint8 bank3, Uint8 bank4) {
  banks_[1] = bank1;
  banks_[2] = bank2;
  banks_[3] = bank3;
  banks_[4] = bank4;
}

void cliff::reset() {
  game::reset();
  restart_video_and_player();
}

void cliff::restart_video_and_player() {
  shutdown_video();
  init_video();
  pr8210::reset();
}

void cliff::do_irq(unsigned int line) {
  if (line == 0) z80_.set_irq_line(1);
}

void cliff::do_nmi() {
  blit();
  if (video_.int_enabled()) {
    // The Z80 takes an NMI on the line's edge, not its level. The line is left at 1 afterwards, so
    // it must drop to 0 first or the next request would bring no new edge.
    z80_.set_nmi_line(0);
    z80_.set_nmi_line(1);
  }
}

// A digit pair of the fetched frame as the board reads it: the high digit's code shifted into the
// upper nibble, the low digit's into the lower.
Uint8 cliff::frame_digits_byte(unsigned high, unsigned low) const {
  // The digits are characters, so '2' is 0x32: the shift and the cut to eight bits leave 0x20, and
  // a low '3' adds 0x03, giving 0x23.
  return Uint8(frame_digits_[high] << 4) | Uint8(frame_digits_[low] & 0x0F);
}

Uint8 cliff::port_read(Uint16 port) {
  switch (port_low(port)) {
    case 0x39:
    case 0x53:
    case 0x55:
      return 0;
    case 0x45:
      return video_.read_port0();
    case 0x50:
      return frame_digits_byte(3, 4);
    case 0x51:
      return frame_digits_byte(1, 2);
    case 0x52:
      // With the digits "12345" this port gives 0xF9, port 0x51 gives 0x23 and port 0x50 gives
      // 0x45. A fetched frame of 0 leaves the upper nibble clear.
      return fetched_frame_ != 0 ? Uint8(0xF8 | frame_digits_[0]) : Uint8(frame_digits_[0] & 0x0F);
    case 0x62:
      return banks_[bank_index_];
    default:
      LOGW("Unsupported Port Input-> %x (PC is %x)", port_low(port), z80_.pc());
      return 0;
  }
}

void cliff::port_write(Uint16 port, Uint8 value) {
  const Uint8 p = port_low(port);
  switch (p) {
    case 0x44:
      // The first byte has already gone to the chip when the pair is recognised, so only the
      // second is held back. Clearing the remembered byte means that 0x10, 0x5E, 0x5E still sends
      // the last 0x5E.
      if (previous_data_byte_ == skipped_first && value == skipped_second) {
        previous_data_byte_ = 0;
      } else {
        video_.write_port0(value);
        previous_data_byte_ = value;
      }
      break;
    case 0x46:
      select_sample(value);
      break;
    case 0x54:
      video_.write_port1(value);
      break;
    case 0x57:
      fetch_frame();
      break;
    case 0x60:
      if (value < bank_count)
        bank_index_ = value;
      else if (value != bank_select_ignored)
        LOGW("A bank out of range was requested! %x", value);
      break;
    case 0x64:
    case 0x68:
    case 0x6A:
    case 0x6E:
    case 0x6F:
      break;
    case 0x66:
      if (value == 1) pr8210_pulse();
      break;
    default:
      LOGW("Unsupported Port Output-> %x : %x", p, value);
      break;
  }
}

void cliff::pr8210_pulse() {
  // The pulse is stamped with the CPU's cycle count, so its timing follows emulated time, not the
  // host's clock. The player gets a command only when a pulse yields a word.
  if (const auto word = pulses_.pulse(cpu_get_total_cycles(0))) pr8210::command(*word);
}

void cliff::fetch_frame() {
  // Ports 0x50 to 0x52 read this stored copy, so the digits stay consistent with each other while
  // the disc moves on, until the next write to port 0x57.
  fetched_frame_ = pr8210::get_current_frame();
  char digits[frame_text_size];
  // The copy includes the terminator, which the text line below needs. If formatting fails, the
  // digits of the previous fetch stay.
  if (ldp::format_frame(fetched_frame_, digits)) std::memcpy(frame_digits_, digits, sizeof frame_digits_);
  char text[81];
  std::snprintf(text, sizeof text, "Playing Frame: %s", frame_digits_);
  draw_text_at_cell(text, frame_text_column, frame_text_row);
}

// A sample plays when the selector changes to its number; bit 4 keeps the disc video showing
// through the chip's background at the next repaint.
void cliff::select_sample(Uint8 value) {
  const unsigned selector = value & sample_bits;
  // Repeating a value does not restart its sample: 2, 2 plays once, but 2, 0, 2 plays twice.
  // Selectors 0 and 4 to 15 are silent yet still remembered. Sample numbers start at 0, so
  // selector 2 plays "cliff_wrong.wav".
  if (selector != sample_selector_) {
    sample_selector_ = selector;
    if (selector >= 1 && selector <= 3) sound::play_sample(selector - 1);
  }
  if (value & transparent_bit) video_.set_transparent_bg();
}

void cliff::press(Uint8 input, bool pressed) {
  if (const switch_wire* wire = find_wire(switches, input)) {
    // The release passes only the input, not its wire, so it depends on what held_ recorded at the
    // press. Both calls need the same bank byte.
    if (pressed)
      held_.press_low(*wire, banks_[wire->port]);
    else
      held_.release_low(input, banks_[wire->port]);
    return;
  }
  if (input == SWITCH_SERVICE || input == SWITCH_TEST) {
    // Service and test are toggles: each press flips the mode and the release is ignored, so the
    // mode outlasts the key.
    if (!pressed) return;
    if (input == SWITCH_SERVICE) {
      service_mode_ = !service_mode_;
      cliff_set_service_mode(service_mode_);
    } else {
      test_mode_ = !test_mode_;
      cliff_set_test_mode(test_mode_);
    }
    return;
  }
  if (pressed)
    LOGD("Bug in input enable, input was %x", input);
  else
    LOGD("Bug in input disable, input was %x", input);
}

void cliff::input_enable(Uint8 input, Sint8) { press(input, true); }
void cliff::input_disable(Uint8 input, Sint8) { press(input, false); }

void cliff::cliff_set_service_mode(bool on) {
  LOGD("%s", on ? "Enabling service mode" : "Disabling service mode");
  // The bit is active low: with cliff's default of 0x3F in this bank, service mode on gives 0x3E
  // and off restores 0x3F. Test mode does the same with bit 1, giving 0x3D.
  if (on)
    banks_[service_bank] &= Uint8(~service_bit);
  else
    banks_[service_bank] |= service_bit;
}

void cliff::cliff_set_test_mode(bool on) {
  LOGD("%s", on ? "Enabling test mode" : "Disabling test mode");
  if (on)
    banks_[service_bank] &= Uint8(~test_bit);
  else
    banks_[service_bank] |= test_bit;
}

void cliff::palette_calculate() { video_.palette_calculate(); }

void cliff::repaint() {
  resize();
  video_.video_repaint();
}

bool cliff::set_bank(unsigned char which, unsigned char value) {
  if (which > 3) {
    printline("ERROR: Bank specified is out of range!");
    return false;
  }
  // The option counts banks backwards, 0 setting bank 4 and 3 setting bank 1, and a 1 in the value
  // reads as 0. Bank 1 with value 0xC0 thus stores 0x3F in bank 3.
  banks_[4 - which] = Uint8(~value);
  return true;
}

void cliff::patch_roms() {
  if (cheat_requested) {
    // Zero is the Z80's NOP, so the program runs straight through the three patched bytes. The
    // patch changes the image in mem and must come after the ROMs are loaded.
    std::memset(mem + 0x0D36, 0, 3);
    LOGD("Cliff hanger infinite lives cheat enabled!");
  }
  if (fastboot) std::memset(mem + 0x0008, 0, 3);
}

bool cliff::takes_option(board_option option) const { return option == board_option::cliff_stretch; }

cliff_ox::cliff_ox() {
  short_name = "cliff_ox";
  set_program_roms({{"cliff-0X_u0.bin", nullptr, 0x8A3DFF2C},
                    {"cliff-0X_u1.bin", nullptr, 0xEC2C00A9},
                    {"cliff-0X_u2.bin", nullptr, 0x3423C748},
                    {"cliff-0X_u3.bin", nullptr, 0x60A8DE46},
                    {"cliff-0X_u4.bin", nullptr, 0xB05438F8}});
  set_switch_banks(0x4F, 0x73, 0xFF, 0xFF);
}

cliffalt::cliffalt() {
  short_name = "cliffalt";
  set_program_roms({{"cliff_alt_0.bin", nullptr, 0x27CAA67C},
                    {"cliff_alt_1.bin", nullptr, 0x6E5F1515},
                    {"cliff_alt_2.bin", nullptr, 0x045F895D},
                    {"cliff_alt_3.bin", nullptr, 0x54CDB4A1}});
  set_switch_banks(0x4F, 0xF3, 0xFF, 0xFF);
}

cliffalt2::cliffalt2() {
  short_name = "cliffalt2";
  set_program_roms({{"cliff_alt2_0.bin", nullptr, 0x598D57FC},
                    {"cliff_alt2_1.bin", nullptr, 0x7BCE618E},
                    {"cliff_alt2_2.bin", nullptr, 0x65D2B984},
                    {"cliff_alt2_3.bin", nullptr, 0xF43A5269}});
  set_switch_banks(0x4F, 0xF3, 0xFF, 0xFF);
}

gtg::gtg() {
  short_name = "gtg";
  game_type = game_type_gtg;
  set_program_roms({{"gtg.rm0", nullptr, 0xD8EFDDEA},
                    {"gtg.rm1", nullptr, 0x69953D38},
                    {"gtg.rm2", nullptr, 0xB043E205},
                    {"gtg.rm3", nullptr, 0xEC305F5E},
                    {"gtg.rm4", nullptr, 0x9E4C8AA2}});
  set_switch_banks(0x01, 0xF3, 0x1F, 0xFD);
}

void gtg::reset() {
  game::reset();
  special_reads_ = 0;
  restart_video_and_player();
}

Uint8 gtg::cpu_mem_read(Uint16 addr) {
  if (addr != gtg_special_address) return mem[addr];
  // Reads are counted whether or not the disc is playing; only the value returned depends on the
  // player.
  ++special_reads_;
  if (active_player && active_player->get_status() == LDP_PLAYING)
    return preset_ == 1 ? gtg_special_preset1 : gtg_special_other;
  return mem[addr];
}

void gtg::set_preset(int preset) {
  // Other numbers are ignored and keep the current preset, which starts as 1.
  if (preset == 1 || preset == 2) preset_ = preset;
}

bool gtg::handle_cmdline_arg(const char* arg) {
  if (strcasecmp(arg, "-spritelite") == 0) {
    video_.set_spritelite();
    return true;
  }
  if (strcasecmp(arg, "-compact") == 0) {
    video_.set_compact();
    return true;
  }
  return false;
}

// The fast boot skips the same start-up wait as cliff's but leaves the byte at 0x000A; the cliff
// cheat does not apply.
void gtg::patch_roms() {
  if (fastboot) {
    mem[0x0008] = 0;
    mem[0x0009] = 0;
    mem[0x000B] = 0;
  }
  // The video mode is set on every call, with or without the fast boot.
  video_.set_gtg_mode();
}
