#include "game/lair2.h"

#include <strings.h>

#include <cstring>
#include <span>

#include "game/board_parts.h"
#include "ground/log.h"
#include "ldp/ldp.h"
#include "machine/cpu.h"
#include "machine/input.h"
#include "players/ldp1000.h"
#include "players/vp932.h"
#include "sound/chip.h"
#include "sound/sound.h"

namespace {

enum : Uint8 { type_lair2 = 2, type_ace91 = 4 };

constexpr Uint32 cpu_hz = 10000000;
constexpr Uint32 reset_pc = 0xFFFF0;
constexpr double timer_period_ms = 1000.0 / 18.2;
constexpr double serial_poll_ms = 0.9375;
enum : unsigned { timer_line = 0, serial_poll_line = 1 };

constexpr Uint32 rom_base = 0xF0000;
constexpr Uint32 rom_size = 0x10000;

constexpr int timer_vector = 0x1C, serial_vector = 0x0B;

// The I/O ports.
enum : Uint16 {
  port_eoi = 0x20,
  port_speaker_divisor = 0x42,
  port_speaker_control = 0x43,
  port_speaker_enable = 0x61,
  port_inputs = 0x201,
  port_status = 0x202,
  port_serial_data = 0x2F8,
  port_serial_irq_enable = 0x2F9,
  port_serial_irq_id = 0x2FA,
  port_line_status = 0x2FD,
  port_modem_status = 0x2FE,
};
constexpr Uint8 end_of_interrupt = 0x20;
constexpr Uint8 rx_waiting = 0x04;
constexpr Uint8 line_ready = 0x30;
constexpr Uint8 divisor_command = 0xB6;

// The coin and EEPROM port.
constexpr Uint8 coin_acknowledge = 0x40;
constexpr Uint8 coin_bits_cleared = 0xC3;
constexpr Uint8 coin_bit[2] = {0x04, 0x08};

// The program's receive ring, which "-serialhack" fills directly on the 3.19 set.
constexpr Uint32 hack_index_addr = 0x1596E, hack_count_addr = 0x1596A, hack_ring_addr = 0x1A050;

constexpr const char* sample_names[] = {
    "dl2_warble.wav", "dl2_error.wav", "dl2_good.wav",  "dl2_bad.wav",  "dl2_tic.wav", "dl2_toc.wav", "dl2_coin1.wav",
    "dl2_coin2.wav",  "dl2_coin3.wav", "dl2_coin4.wav", "dl2_warn.wav", "dl2_tic.wav", "dl2_toc.wav",
};
// Which sample a tone's divisor high byte plays in sample mode; any other byte plays the last one.
struct divisor_sample {
  Uint8 high_byte;
  unsigned sample;
};
constexpr divisor_sample divisor_samples[] = {{0x09, 0},  {0x00, 1}, {0x05, 2}, {0x26, 3},  {0x04, 4},
                                              {0x0A, 5},  {0x19, 10}, {0x03, 6}, {0x0B, 11}};
constexpr unsigned other_divisor_sample = 12;

// The switches of port 0x201, active low.
constexpr Uint8 input_port = 0;
constexpr switch_wire switches[] = {
    {SWITCH_UP, input_port, 0x01},     {SWITCH_LEFT, input_port, 0x04},   {SWITCH_DOWN, input_port, 0x02},
    {SWITCH_RIGHT, input_port, 0x08},  {SWITCH_START1, input_port, 0x10}, {SWITCH_START2, input_port, 0x20},
    {SWITCH_BUTTON1, input_port, 0x40}, {SWITCH_SERVICE, input_port, 0x80},
};

constexpr lair2::rom_set default_set = {"lair2", "lair2_319", "dl2_319.bin", 0xE9453A1B, false};
// The sets chosen by version number; any number not listed gives the default set.
struct numbered_set {
  int version;
  lair2::rom_set set;
};
constexpr numbered_set numbered_sets[] = {
    {0, {"lair2_315", "lair2_315", "dl2_315.bin", 0x13EC0600, false}},
    {1, {"lair2_211", "lair2_211", "dl2_211.bin", 0x9F2660A3, false}},
    {2, {"lair2_300", "lair2_300", "dl2_300.bin", 0xDEC4F2E3, false}},
    {3, {"lair2_314", "lair2_314", "dl2_314.bin", 0xAF92B612, false}},
    {5, {"lair2_318", "lair2_318", "dl2_318.bin", 0x64706492, false}},
    {7, {"lair2_316_euro", "lair2_316_euro", "lair2_316_euro.bin", 0xD68F1B13, true}},
    {8, {"lair2_319_euro", "lair2_319_euro", "dl2euro3.19.bin", 0xCC23AD9F, true}},
    {9, {"lair2_319_span", "lair2_319_span", "lair2_319_span.bin", 0x4B9A811D, false}},
};
constexpr lair2::rom_set ace91_set = {"ace91", "ace91", "ace91.bin", 0xDE93A213, false};
constexpr lair2::rom_set ace91_euro_set = {"ace91_euro", "ace91_euro", "sa91euro1.3.bin", 0x27DD0486, true};

// The 3.19 program's patch: two runs of bytes each move up by one to make room for a two-byte
// instruction (0xFE 0xC0, inc al), and the relative jumps across the gap are shortened by one.
struct byte_run_shift {
  Uint32 from, to;  // the run that moves up by one byte (the byte after `to` is lost)
  Uint32 opening;   // where 0xFE 0xC0 goes
  std::span<const Uint32> shortened;  // jump offsets, at their places after the move
};
constexpr Uint32 first_run_jumps[] = {0xF0B9A, 0xF0BA0, 0xF0BA7, 0xF0BB1, 0xF0BBB,
                                      0xF0BC5, 0xF0BCC, 0xF0BD6, 0xF0BE0, 0xF0BE6};
constexpr Uint32 second_run_jumps[] = {0xF0C3A, 0xF0C40, 0xF0C47, 0xF0C49};
constexpr byte_run_shift patch_runs[] = {
    {0xF0B92, 0xF0BE6, 0xF0B91, first_run_jumps},
    {0xF0C38, 0xF0C48, 0xF0C37, second_run_jumps},
};
constexpr Uint32 cheat_addr = 0xF2804;

bool words_match(const char* a, const char* b) { return a && b && strcasecmp(a, b) == 0; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// lair2

lair2::lair2() {
  overlay_width = 320;
  overlay_height = 240;
  overlay_colors = 256;
  overlay_wanted = true;

  // The whole EEPROM is the battery image; a file of an earlier build held only its first half.
  nvram = eeprom_.image();
  nvram_alt = eeprom_.image();
  nvram_use_alt = true;
  nvram_size = serial_eeprom::image_bytes;
  nvram_older_size = serial_eeprom::image_bytes / 2;

  cpu_record cpu{};
  cpu.type = cpu::type::I86;
  cpu.hz = cpu_hz;
  cpu.initial_pc = reset_pc;
  cpu.irq_period[timer_line] = timer_period_ms;
  cpu.irq_period[serial_poll_line] = serial_poll_ms;
  cpu.mem = mem;
  add_cpu(cpu, cpu_);
  cpu_.set_irq_ack_callback(acknowledge, this);
  speaker_chip_ = add_sound_chip(sound::pc_beeper, 0);

  disc_fps = 29.97;
  game_type = type_lair2;
  num_sounds = std::size(sample_names);
  for (Uint32 i = 0; i < num_sounds; ++i) sound_names[i] = sample_names[i];
  use_set(default_set);
  for (ldp1000::index_text_line& line : ldp1000::index_lines) std::memset(line.text, 0, sizeof line.text);
}

void lair2::use_set(const rom_set& set) {
  set_ = &set;
  short_name = set.short_name;
  nvram_alt_name = set.battery_name;
  set_rom_list({{set.file, nullptr, &mem[rom_base], rom_size, set.crc}});
}

// The disc plays from before the program's first instruction.
bool lair2::init() {
  cpu_init();
  if (active_player) active_player->pre_play();
  return true;
}

int lair2::acknowledge(void* board, int) { return static_cast<lair2*>(board)->answer_interrupt(); }

// The interrupt controller answers its timer line before the serial port's; the line stays raised
// while a request is left.
int lair2::answer_interrupt() {
  const irq_source source = (pending_ & timer_source) ? timer_source : serial_source;
  pending_ &= Uint8(~source);
  if (pending_ == 0) cpu_.set_irq_line(0, 0);
  return source == timer_source ? timer_vector : serial_vector;
}

void lair2::raise_interrupt(irq_source source) {
  pending_ |= source;
  cpu_.set_irq_line(0, 1);
}

void lair2::do_irq(unsigned int line) {
  if (serial_hack_) copy_replies_into_program_ram();
  if (line == timer_line) {
    raise_interrupt(timer_source);
    overlay_needs_update = true;
  } else if (line == serial_poll_line && !serial_hack_) {
    receive_from_player();
  }
  if (overlay_wanted && overlay_needs_update) blit();
}

// ---------------------------------------------------------------------------------------------
// The serial port

void lair2::send_to_player(Uint8 byte) {
  if (set_->vp932)
    vp932::write(byte);
  else
    ldp1000::write(byte);
}

bool lair2::player_has_byte() const { return set_->vp932 ? vp932::result_ready() : ldp1000::result_ready(); }
Uint8 lair2::byte_from_player() const { return set_->vp932 ? vp932::read() : ldp1000::read(); }

// While the buffer has room, every byte the player has ready is taken; then, with the serial
// interrupt enabled, the program is told.
void lair2::receive_from_player() {
  if (rx_count_ >= rx_capacity) return;
  while (rx_count_ < rx_capacity && player_has_byte()) {
    rx_[(rx_head_ + rx_count_) % rx_capacity] = byte_from_player();
    ++rx_count_;
  }
  if (rx_count_ > 0 && serial_irq_enabled_) raise_interrupt(serial_source);
}

Uint8 lair2::read_received() {
  if (rx_count_ == 0) {
    LOGW("tried to read from serial port when no char was waiting");
    return 0;
  }
  const Uint8 byte = rx_[rx_head_];
  rx_head_ = (rx_head_ + 1) % rx_capacity;
  --rx_count_;
  return byte;
}

// The 3.19 program's own receive ring, filled straight from the player. Its index word lies in RAM
// that the program (or anything else) may have set to any value, so it is kept to the ring's 256
// places.
void lair2::copy_replies_into_program_ram() {
  while (ldp1000::result_ready()) {
    const Uint8 byte = ldp1000::read();
    const Uint32 index = mem[hack_index_addr] & 0xFFu;
    mem[hack_ring_addr + index] = byte;
    const Uint16 count = Uint16((mem[hack_count_addr] | (mem[hack_count_addr + 1] << 8)) + 1);
    mem[hack_count_addr] = Uint8(count);
    mem[hack_count_addr + 1] = Uint8(count >> 8);
    const Uint32 next = (index + 1) & 0xFFu;
    mem[hack_index_addr] = Uint8(next);
    mem[hack_index_addr + 1] = 0;
  }
}

// ---------------------------------------------------------------------------------------------
// Ports

Uint8 lair2::port_read(Uint16 port) {
  switch (port) {
    case port_speaker_enable: return last_port_61_;
    case port_inputs: return input_byte_;
    case port_status: return status_byte_;
    case port_serial_data: return read_received();
    case port_serial_irq_enable: return serial_irq_enabled_ ? 1 : 0;
    case port_serial_irq_id: return rx_count_ > 0 ? rx_waiting : 0;
    case port_line_status:
    case port_modem_status: return line_ready;
    default: return 0;
  }
}

void lair2::port_write(Uint16 port, Uint8 value) {
  switch (port) {
    case port_eoi:
      // Bytes the handler left behind bring the serial interrupt straight back.
      if (value == end_of_interrupt && rx_count_ > 0 && serial_irq_enabled_) raise_interrupt(serial_source);
      break;
    case port_speaker_divisor:
    case port_speaker_control:
    case port_speaker_enable: write_speaker(port, value); break;
    case port_status: write_coin_port(value); break;
    case port_serial_data: send_to_player(value); break;
    case port_serial_irq_enable: serial_irq_enabled_ = value != 0; break;
    default: break;
  }
}

void lair2::write_coin_port(Uint8 value) {
  if (value & coin_acknowledge) {
    for (Uint32& count : coin_count_)
      if (count > 0) --count;
    status_byte_ &= coin_bits_cleared;
  } else {
    for (int coin = 0; coin < 2; ++coin)
      if (coin_count_[coin] > 0) status_byte_ |= coin_bit[coin];
  }
  eeprom_.write(value);
  status_byte_ = Uint8((status_byte_ & 0xFE) | (eeprom_.data_out() ? 1 : 0));
}

// The speaker's tones through the beeper chip, or, with "-prefer_samples", the recorded sample of
// each tone the program starts (chosen by its divisor's high byte).
void lair2::write_speaker(Uint16 port, Uint8 value) {
  if (port == port_speaker_enable) last_port_61_ = value;
  if (!prefer_samples) {
    sound::write_chip_register(port, value, speaker_chip_);
    return;
  }
  if (port == port_speaker_control) {
    if (value == divisor_command) divisor_high_next_ = false;
  } else if (port == port_speaker_divisor) {
    if (divisor_high_next_ && value != divisor_command) sound::play_sample(sample_for_divisor(value));
    divisor_high_next_ = true;
  }
}

unsigned lair2::sample_for_divisor(Uint8 high_byte) {
  for (const divisor_sample& row : divisor_samples)
    if (row.high_byte == high_byte) return row.sample;
  return other_divisor_sample;
}

// ---------------------------------------------------------------------------------------------
// Inputs

void lair2::input_enable(Uint8 input, Sint8) {
  if (const switch_wire* wire = find_wire(switches, input))
    held_.press_low(*wire, input_byte_);
  else if (input == SWITCH_COIN1)
    ++coin_count_[0];
  else if (input == SWITCH_COIN2)
    ++coin_count_[1];
}

void lair2::input_disable(Uint8 input, Sint8) {
  if (find_wire(switches, input)) held_.release_low(input, input_byte_);
}

// ---------------------------------------------------------------------------------------------
// Video, versions and options

// The overlay carries only the player's index text; it follows the disc picture at half its size.
void lair2::repaint() {
  if (!active_player) return;
  const Uint32 width = active_player->get_video_width() / 2, height = active_player->get_video_height() / 2;
  if (width == overlay_width && height == overlay_height) return;
  LOGW("Surface does not match disc video, re-allocating surface!");
  rebuild_overlays(width, height);
}

void lair2::set_version(int version) {
  version_ = version;
  for (const numbered_set& row : numbered_sets) {
    if (row.version == version) {
      use_set(row.set);
      return;
    }
  }
  use_set(default_set);
}

bool lair2::set_bank(unsigned char, unsigned char) {
  printline("ERROR: No -bank switches, use Service Menu");
  return false;
}

// "-serialhack" is taken on every set and only acts on the 3.19 set the plain word makes.
bool lair2::handle_cmdline_arg(const char* arg) {
  if (!words_match(arg, "-serialhack")) return false;
  if (set_ == &default_set) serial_hack_ = true;
  return true;
}

void lair2::patch_roms() {
  if (!words_match(short_name, "lair2") || version_ != 6) return;
  if (cheat_requested) {
    mem[cheat_addr] = 0x90;
    mem[cheat_addr + 1] = 0x90;
  }
  for (const byte_run_shift& run : patch_runs) {
    std::memmove(&mem[run.from + 1], &mem[run.from], run.to - run.from + 1);
    for (Uint32 addr : run.shortened) --mem[addr];
    mem[run.opening] = 0xFE;
    mem[run.opening + 1] = 0xC0;
  }
}

// ---------------------------------------------------------------------------------------------
// ace91

ace91::ace91() {
  game_type = type_ace91;
  use_set(ace91_set);
}

void ace91::set_version(int version) {
  version_ = version;
  if (version == 1) use_set(ace91_euro_set);
}
