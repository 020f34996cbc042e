/*
 * Emulates the board from the Z80's side: the CPU's reads and writes are decoded by address into
 * ROM, RAM, two input ports, the sound chip, the disc player and the scoreboard. Switch presses
 * and player strobes change bits in the two port bytes, which the running program then reads. The
 * base constructor sets the defaults, and subclass constructors and set_version replace the ROM
 * set, DIP values or player choice. Those choices must be made before the ROMs are patched and
 * before init, which builds the scoreboard from the flags as they then stand. The scoreboard
 * pointer is null outside init and shutdown, so its users test it first.
 */
#include "game/lair.h"

#include <strings.h>

#include <array>

#include "cpu/z80/z80.h"
#include "game/board_parts.h"
#include "game/dip_banks.h"
#include "ldp/ldp.h"
#include "machine/cpu.h"
#include "machine/video_link.h"
#include "platform/sdl3.h"
#include "players/ldv1000.h"
#include "players/pr7820.h"
#include "sound/chip.h"
#include "sound/sound.h"
#include "ground/log.h"
#include "ground/quit_flag.h"
#include "scoreboard/game_lamps.h"
#include "scoreboard/scoreboard_collection.h"

namespace {

// Also the distance between files in memory. The fifth file of a set starts at 4 * 0x2000 = 0x8000
// and ends at 0x9FFF, just below RAM.
constexpr Uint32 rom_file_size = 0x2000;

// Values for game_type. lairalt sets none of its own and so keeps type_lair; both dle2 programs
// share type_dle2. A test for type_ace does not match sae.
enum : Uint8 { type_lair = 1, type_ace = 3, type_sae = 17, type_dle11 = 21, type_dle2 = 22 };

// Board addresses.
constexpr Uint16 ram_start = 0xA000, ram_end = 0xAFFF;
// dip_copy_addr has no case of its own in cpu_mem_read: it is a plain byte of mem that
// cpu_mem_write fills when a DIP register is latched.
constexpr Uint16 port_a_addr = 0xC008, port_b_addr = 0xC010, player_read_addr = 0xC020, dip_copy_addr = 0xC000;
constexpr Uint16 psg_data_addr = 0xE000, psg_latch_addr = 0xE010, player_write_addr = 0xE020;
constexpr Uint16 outputs_start = 0xE000, scoreboard_start = 0xE030, outputs_end = 0xE03F;
// Both addresses lie inside RAM, so a write to the trigger is stored like any other before it is
// acted on. The pointer takes two bytes, low byte first.
constexpr Uint16 sample_trigger_addr = 0xA01C, sample_pointer_addr = 0xA01D;
// PSG register numbers. Latching one of them is what fetches a DIP bank; no data write is needed.
constexpr Uint8 psg_reg_dip_a = 14, psg_reg_dip_b = 15;
// The scoreboard byte that lights a lamp instead of a digit (unless the annunciator takes it).
constexpr Uint8 lamp_byte = 0xCC;
// Equal to the low four bits of lamp_byte: 0xCC & 0x0F = 12.
constexpr Uint32 annunciator_digit = 12;

// Port B: bits 6 and 7 carry the LD-V1000's status and command strobes.
constexpr Uint8 strobe_bits_kept = 0x3F;
// Bit numbers, not masks; set_ldv1000_strobe shifts 1 by them.
constexpr int status_strobe_bit = 6, command_strobe_bit = 7;

// The Z80 and its periods.
constexpr Uint32 cpu_hz = 4000000;
// 16.67 ms, or 60 ticks a second. It is given to the scheduler in place of an NMI period, so
// do_nmi runs at this rate.
constexpr double display_tick_ms = 50.0 / 3.0;
// At 4 MHz this is 131072 cycles, which is 2 to the power 17.
constexpr double irq_period_ms = 32.768;
constexpr Uint32 psg_hz = 2000000;

// The fast-boot search: the frame that triggers it and the frame it goes to.
struct fast_boot_search {
  Uint32 trigger;
  Uint32 target;
  // The second patched byte, whose address depends on the program, and the value it gets back
  // after the search. The first one is at fast_boot_addr for both programs.
  Uint16 restore_addr;
  Uint8 restore_value;
};
// The restore address must be the one sae::patch_roms overwrites, and likewise for dle21_search
// and dle2::patch_roms; otherwise the patch would stay in the program.
constexpr fast_boot_search sae_search = {145, 162, 0x1248, 0x07};
constexpr fast_boot_search dle21_search = {173, 355, 0x123D, 0xC5};
constexpr Uint16 fast_boot_addr = 0x121B;
constexpr Uint8 fast_boot_restore = 0xF0;

// The order counts, because play_sound_sample picks a sound by its index in this list.
constexpr const char* sample_names[] = {"dl_credit.wav", "dl_accept.wav", "dl_buzz.wav"};

// The ROM sets of the board's programs.
constexpr std::array<rom_file, 4> lair_roms = {{{"dl_f2_u1.bin", nullptr, 0xF5EA3B9D},
                                                {"dl_f2_u2.bin", nullptr, 0xDCC1DFF2},
                                                {"dl_f2_u3.bin", nullptr, 0xAB514E5B},
                                                {"dl_f2_u4.bin", nullptr, 0xF5EC23D2}}};
// Where the second field names a set, the entry has the same file name and 32-bit value as the one
// in that set's table. Change both together.
constexpr std::array<rom_file, 4> lair_f_roms = {{{"dl_f_u1.bin", nullptr, 0x06FC6941},
                                                  {"dl_f2_u2.bin", "lair", 0xDCC1DFF2},
                                                  {"dl_f2_u3.bin", "lair", 0xAB514E5B},
                                                  {"dl_f_u4.bin", nullptr, 0xA817324E}}};
constexpr std::array<rom_file, 4> lair_e_roms = {{{"dl_e_u1.bin", nullptr, 0x02980426},
                                                  {"dl_e_u2.bin", nullptr, 0x979D4C97},
                                                  {"dl_e_u3.bin", nullptr, 0x897BF075},
                                                  {"dl_e_u4.bin", nullptr, 0x4EBFFBA5}}};
constexpr std::array<rom_file, 5> ace_roms = {{{"sa_a3_u1.bin", nullptr, 0x427522D0},
                                               {"sa_a3_u2.bin", nullptr, 0x18D0262D},
                                               {"sa_a3_u3.bin", nullptr, 0x4646832D},
                                               {"sa_a3_u4.bin", nullptr, 0x57DB2A79},
                                               {"sa_a3_u5.bin", nullptr, 0x85CBCDC4}}};
constexpr std::array<rom_file, 5> ace_a2_roms = {{{"sa_a2_u1.bin", nullptr, 0x71B39E27},
                                                  {"sa_a3_u2.bin", "ace", 0x18D0262D},
                                                  {"sa_a3_u3.bin", "ace", 0x4646832D},
                                                  {"sa_a3_u4.bin", "ace", 0x57DB2A79},
                                                  {"sa_a3_u5.bin", "ace", 0x85CBCDC4}}};
constexpr std::array<rom_file, 5> ace_a_roms = {{{"sa_a_u1.bin", nullptr, 0x8EB1889E},
                                                 {"sa_a3_u2.bin", "ace", 0x18D0262D},
                                                 {"sa_a3_u3.bin", "ace", 0x4646832D},
                                                 {"sa_a3_u4.bin", "ace", 0x57DB2A79},
                                                 {"sa_a3_u5.bin", "ace", 0x85CBCDC4}}};
constexpr std::array<rom_file, 5> sae_roms = {{{"sae10_u1.bin", nullptr, 0xCBC5E425},
                                               {"sae10_u2.bin", nullptr, 0x71A26F47},
                                               {"sae10_u3.bin", nullptr, 0xBAC5CDD8},
                                               {"sae10_u4.bin", nullptr, 0xE18380F9},
                                               {"sae10_u5.bin", nullptr, 0x8A536CB0}}};
// Three files only, so this program fills 0x0000 to 0x5FFF.
constexpr std::array<rom_file, 3> dle21_roms = {{{"DLE21_U1.bin", nullptr, 0x4F8AF481},
                                                 {"DLE21_U2.bin", nullptr, 0x5FCA04C5},
                                                 {"DLE21_U3.bin", nullptr, 0xC14F36B3}}};
constexpr std::array<rom_file, 4> dle20_roms = {{{"DLE20_U1.bin", nullptr, 0x0ACA15B4},
                                                 {"DLE20_U2.bin", nullptr, 0x1CEA7622},
                                                 {"DLE20_U3.bin", nullptr, 0x21A7E7CA},
                                                 {"DLE20_U4.bin", nullptr, 0x4AE26073}}};
constexpr std::array<rom_file, 4> dle11_roms = {{{"dle11u1l.bin", nullptr, 0x9E65B33D},
                                                 {"dle11u2l.bin", nullptr, 0xF16FA36F},
                                                 {"dle11u3l.bin", nullptr, 0xB8D07A16},
                                                 {"dle11u4l.bin", nullptr, 0x20FC79B7}}};
constexpr std::array<rom_file, 5> lair_a_roms = {{{"dl_a_u1.bin", nullptr, 0xD76E83EC},
                                                  {"dl_a_u2.bin", nullptr, 0xA6A723D8},
                                                  {"dl_a_u3.bin", nullptr, 0x52C59014},
                                                  {"dl_a_u4.bin", nullptr, 0x924D12F2},
                                                  {"dl_a_u5.bin", nullptr, 0x6EC2F9C1}}};
constexpr std::array<rom_file, 5> lair_b_roms = {{{"dl_a_u1.bin", "lair_a", 0xD76E83EC},
                                                  {"dl_b_u2.bin", nullptr, 0x6751103D},
                                                  {"dl_a_u3.bin", "lair_a", 0x52C59014},
                                                  {"dl_a_u4.bin", "lair_a", 0x924D12F2},
                                                  {"dl_a_u5.bin", "lair_a", 0x6EC2F9C1}}};
// Draws on two other sets: the second file is shared with lair_b and the last three with lair_a.
constexpr std::array<rom_file, 5> lair_c_roms = {{{"dl_c_u1.bin", nullptr, 0xCEBFE26A},
                                                  {"dl_b_u2.bin", "lair_b", 0x6751103D},
                                                  {"dl_a_u3.bin", "lair_a", 0x52C59014},
                                                  {"dl_a_u4.bin", "lair_a", 0x924D12F2},
                                                  {"dl_a_u5.bin", "lair_a", 0x6EC2F9C1}}};
constexpr std::array<rom_file, 5> lair_d_roms = {{{"dl_d_u1.bin", nullptr, 0x0B5AB120},
                                                  {"dl_d_u2.bin", nullptr, 0x93EBFFFB},
                                                  {"dl_d_u3.bin", nullptr, 0x22E6591F},
                                                  {"dl_d_u4.bin", nullptr, 0x5F7212CB},
                                                  {"dl_d_u5.bin", nullptr, 0x2B469C89}}};
constexpr std::array<rom_file, 5> lair_n1_roms = {{{"dl_n1_u1.bin", nullptr, 0xA1856EAC},
                                                   {"dl_n1_u2.bin", nullptr, 0x1B34406F},
                                                   {"dl_n1_u3.bin", nullptr, 0xCF3F4D3C},
                                                   {"dl_n1_u4.bin", nullptr, 0xA98880C5},
                                                   {"dl_n1_u5.bin", nullptr, 0x17B7336B}}};
constexpr std::array<rom_file, 5> lair_x_roms = {{{"dl_x_u1.bin", nullptr, 0xEA6D5498},
                                                  {"dl_x_u2.bin", nullptr, 0xFFE84A95},
                                                  {"dl_x_u3.bin", nullptr, 0x6363FD84},
                                                  {"dl_x_u4.bin", nullptr, 0x84CABB86},
                                                  {"dl_x_u5.bin", nullptr, 0x8CC8F073}}};

// The inputs: which port bit a switch clears while pressed.
enum input_switch : Uint8 {
  // These are the numbers that arrive as the input argument, so the order is fixed. The list runs
  // from 0 to 14 for sw_service and then jumps to 21 for sw_tilt.
  sw_up, sw_left, sw_down, sw_right, sw_start1, sw_start2, sw_button1, sw_button2, sw_button3, sw_coin1,
  sw_coin2, sw_skill1, sw_skill2, sw_skill3, sw_service, sw_tilt = 21,
};
enum input_port : Uint8 { port_a, port_b };
// Switches missing here, such as sw_button3 and sw_service, drive no port bit and are handled by
// name in input_enable. Port B entries stay within bits 0 to 3, clear of the strobe bits 6 and 7.
constexpr switch_wire switches[] = {
    {sw_up, port_a, 0x01},     {sw_left, port_a, 0x04},   {sw_down, port_a, 0x02},   {sw_right, port_a, 0x08},
    {sw_start1, port_b, 0x01}, {sw_start2, port_b, 0x02}, {sw_button1, port_a, 0x10}, {sw_coin1, port_b, 0x04},
    {sw_coin2, port_b, 0x08},  {sw_skill1, port_a, 0x20}, {sw_skill2, port_a, 0x40}, {sw_skill3, port_a, 0x80},
};

constexpr Uint8 service_bit = 0x80;

// Ignores case. A null on either side counts as no match, which also keeps strcasecmp from being
// handed a null pointer.
bool words_match(const char* a, const char* b) { return a && b && strcasecmp(a, b) == 0; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// lair

lair::lair() {
  short_name = "lair";
  add_cpu(z80_record(mem, cpu_hz, display_tick_ms, irq_period_ms), z80_);
  sound_chip_ = add_sound_chip(sound::gi_psg, psg_hz);

  game_type = type_lair;
  disc_fps = 23.976;
  overlay_width = 320;
  overlay_height = 240;
  overlay_colors = 256;
  overlay_wanted = true;
  overlay_needs_update = false;
  no_scoreboard = false;
  ldv1000::enable_instant_seeking();

  num_sounds = std::size(sample_names);
  for (Uint32 i = 0; i < num_sounds; ++i) sound_names[i] = sample_names[i];
  // A default only: subclass constructors run after this one and choose their own set over it.
  use_rom_set("lair", lair_roms);
}

// The name's pointer is kept, not its text, so it must outlive the game; the callers here pass
// string literals.
void lair::use_rom_set(const char* name, std::span<const rom_file> files) {
  short_name = name;
  set_rom_list(consecutive_roms(files, mem, rom_file_size));
}

bool lair::short_name_is(const char* name) const { return words_match(short_name, name); }

// Returns false if no scoreboard could be created. At most one on-screen or null display is added,
// then at most one hardware display beside it.
bool lair::init() {
  cpu_init();
  // The function looks up the surface each time it is called, so the scoreboard finds the new one
  // after repaint has rebuilt the overlays.
  scoreboard_ = ScoreboardCollection::Create(
      [] { return active_game ? active_game->get_active_video_overlay() : nullptr; }, false, use_annunciator_,
      get_scoreboard_port());
  if (!scoreboard_) return false;

  // The first match wins: the image scoreboard beats -noscoreboard, and the overlay is used only
  // when it is wanted and the player is VLDP.
  if (software_scoreboard)
    ScoreboardCollection::AddType(scoreboard_, SCOREBOARD_KIND_IMAGE);
  else if (no_scoreboard)
    ScoreboardCollection::AddType(scoreboard_, SCOREBOARD_KIND_NULL);
  else if (overlay_wanted && active_player && active_player->is_vldp())
    ScoreboardCollection::AddType(scoreboard_, SCOREBOARD_KIND_OVERLAY);

  // Parallel is tested first, so it wins if both type bits are set.
  if (get_scoreboard_type() & SCOREBOARD_PARALLEL) {
    ScoreboardCollection::AddType(scoreboard_, SCOREBOARD_KIND_PARALLEL);
  } else if (get_scoreboard_type() & SCOREBOARD_USB) {
    ScoreboardCollection::AddType(scoreboard_, SCOREBOARD_KIND_USB);
    // On a USB scoreboard the annunciator becomes three LEDs. Clearing the flag makes
    // write_scoreboard treat 0xCC as a lamp again, which leads to the change_led calls.
    if (use_annunciator_) {
      set_usb_leds(true);
      use_annunciator_ = false;
    }
  }
  return true;
}

void lair::shutdown() {
  // The LEDs are switched off while the scoreboard still exists.
  if (usb_leds_enabled()) change_led(false, false, false);
  if (scoreboard_) scoreboard_->ClearAndDelete();
  // Later writes and repaints test this pointer, so it must not be left pointing at the deleted
  // object.
  scoreboard_ = nullptr;
  cpu_shutdown();
}

// Every IRQ 0 period; the default acknowledge releases the line.
void lair::do_irq(unsigned int) { z80_.set_irq_line(1); }

// The NMI period is the display tick: the Z80 gets no NMI.
void lair::do_nmi() {
  // With an overlay the whole picture is sent out each tick; without one only the scoreboard is
  // repainted.
  if (overlay_wanted)
    blit();
  else if (scoreboard_)
    scoreboard_->Repaint();
}

Uint8 lair::cpu_mem_read(Uint16 addr) {
  switch (addr) {
    case port_a_addr:
      return port_a_;
    case port_b_addr:
      // With a PR-7820, bit 7 is the player's ready flag, taken afresh on each read while the low
      // seven bits stay. A port byte of 0x7F reads as 0xFF when the player is ready.
      if (pr7820_selected_) port_b_ = Uint8((port_b_ & 0x7F) | (pr7820::read_ready() ? 0x80 : 0));
      return port_b_;
    case player_read_addr:
      return ldv1000::read();
    // ROM, RAM and the DIP copy at 0xC000 all come straight from mem.
    default:
      return mem[addr];
  }
}

void lair::cpu_mem_write(Uint16 addr, Uint8 value) {
  if (addr < ram_start) {
    // Writes to ROM are dropped in any case; the warning is held back while a fast-boot search is
    // pending.
    if (fastboot_done_) LOGW("Error, program attempting to write to ROM (%x), PC is %x", addr, z80_.pc());
    return;
  }
  if (addr <= ram_end) {
    mem[addr] = value;
    // Bit 0 of the value starts the sample. The byte is stored first, and an even value only gets
    // stored.
    if (addr == sample_trigger_addr && prefer_samples && (value & 1)) play_sound_sample();
    // Frequent RAM writes serve as the poll for the trigger frame.
    fast_boot_check();
    return;
  }
  // Catches 0xB000 to 0xDFFF and everything above 0xE03F. Nothing is stored there, and there is no
  // log while a fast-boot search is pending.
  if (addr < outputs_start || addr > outputs_end) {
    if (!fastboot_done_) return;
    LOGW("Unknown hardware output at %x, value of %x, PC %x", addr, value, z80_.pc());
    if (scoreboard_) overlay_needs_update = scoreboard_->IsRepaintNeeded();
    return;
  }

  if (addr == psg_data_addr) {
    // The value goes to the register last written to psg_latch_addr, so the latch must come first.
    // When samples are preferred, the chip gets no data at all.
    if (!prefer_samples) sound::write_chip_register(psg_latch_, value, sound_chip_);
  } else if (addr == psg_latch_addr) {
    psg_latch_ = value;
    // The DIP bank is copied at the moment of latching, so a changed switch is seen only after the
    // program latches the register again.
    if (value == psg_reg_dip_a) mem[dip_copy_addr] = dip_a_;
    if (value == psg_reg_dip_b) mem[dip_copy_addr] = dip_b_;
  } else if (addr == player_write_addr) {
    if (pr7820_selected_)
      pr7820::write(value);
    else
      ldv1000::write(value);
  } else if (addr >= scoreboard_start) {
    write_scoreboard(addr, value);
  }
  if (scoreboard_) overlay_needs_update = scoreboard_->IsRepaintNeeded();
  fast_boot_check();
}

void lair::write_scoreboard(Uint16 addr, Uint8 value) {
  if (!scoreboard_) return;
  // With the annunciator in use this is false even for 0xCC, and the byte goes on as digit 12.
  const bool lamp = value == lamp_byte && !use_annunciator_;
  const Uint32 digit = value & 0x0F;
  // The low three address bits give the digit's place: 0xE033 gives 3 and 0xE038 gives 0, so both
  // players' scores start at place 0.
  const Uint32 position = addr & 7;
  switch (addr) {
    case 0xE030: case 0xE031: case 0xE032: case 0xE033: case 0xE034: case 0xE035:
      scoreboard_->UpdatePlayerScore(position, digit, 1);
      break;
    case 0xE036: case 0xE037:
      // 0xE036 gives credit digit 0 and 0xE037 gives digit 1.
      scoreboard_->UpdateCredits(addr & 1, digit);
      break;
    case 0xE03E:
      if (!lamp) {
        scoreboard_->UpdatePlayerLives(digit, 0);
      } else {
        // The lamp is remembered as 1 to 3 so that show_lamp_state can light it again later.
        lamp_state_ = 3;
        change_led(true, false, false);
      }
      break;
    case 0xE03F:
      // Compares with lamp_byte directly instead of using lamp, because the annunciator needs to
      // see 0xCC here too.
      if (value != lamp_byte) {
        scoreboard_->UpdatePlayerLives(digit, 1);
      } else if (usb_leds_enabled()) {
        // Turns all LEDs off but leaves lamp_state_ alone, so the next write to 0xE038-0xE03D
        // lights the last lamp again.
        change_led(false, false, false);
      } else if (use_annunciator_ && !annunciator_digit_shown_) {
        // Nothing clears this flag, so the annunciator digit is sent once in the object's life.
        annunciator_digit_shown_ = true;
        scoreboard_->UpdatePlayerLives(annunciator_digit, 1);
      }
      break;
    default:  // 0xE038-0xE03D: the first player's score, or two of the lamps
      if (!lamp) {
        scoreboard_->UpdatePlayerScore(position, digit, 0);
      } else if (addr == 0xE03B) {
        lamp_state_ = 1;
        change_led(false, false, true);
      } else if (addr == 0xE03D) {
        lamp_state_ = 2;
        change_led(false, true, false);
      }
      if (usb_leds_enabled()) show_lamp_state();
      break;
  }
}

// State 0 means no lamp has been chosen yet, and the LEDs are left as they are.
void lair::show_lamp_state() {
  switch (lamp_state_) {
    case 1: change_led(false, false, true); break;
    case 2: change_led(false, true, false); break;
    case 3: change_led(true, false, false); break;
    default: break;
  }
}

// The special editions patch their program to skip the attract sequence; once the disc reaches
// the trigger frame the board is moved past it and the program put back.
void lair::fast_boot_check() {
  // The flag starts out true, so programs that never call arm_fast_boot_search leave here at once.
  if (fastboot_done_ || !active_player) return;
  const fast_boot_search& search = game_type == type_dle2 ? dle21_search : sae_search;
  // The frame must match exactly, which is why the check runs after every RAM write and every
  // write to the output range.
  if (active_player->get_current_frame() != search.trigger) return;
  // Set before the search, so the search is tried once even if it fails.
  fastboot_done_ = true;
  if (!active_player->pre_search(search.target, true)) {
    printerror(string_printf("Fast boot: the disc could not be searched to frame %u; is this the right disc?",
                             search.target)
                   .c_str());
    quit_flag_set();
    return;
  }
  // Written straight into mem, since cpu_mem_write refuses addresses below RAM.
  mem[fast_boot_addr] = fast_boot_restore;
  mem[search.restore_addr] = search.restore_value;
  // Holds the disc at the target frame.
  active_player->pre_pause();
}

void lair::play_sound_sample() {
  // Low byte first: 0x34 at 0xA01D and 0xA1 at 0xA01E give 0xA134, and the byte at 0xA135 then
  // selects the sound.
  const Uint16 pointer = Uint16(mem[sample_pointer_addr] | (mem[sample_pointer_addr + 1] << 8));
  // The cast wraps 0xFFFF + 1 to 0, keeping the index within 16 bits.
  switch (mem[Uint16(pointer + 1)]) {
    case 0xD5: sound::play_sample(1); break;
    case 0x66: sound::play_sample(0); break;
    case 0x99: sound::play_sample(2); break;
    default: LOGW("Unknown dragon's lair sound!"); break;
  }
}

void lair::input_enable(Uint8 input, Sint8) {
  if (const switch_wire* wire = find_wire(switches, input)) {
    // Ports are active low: pressing sw_button1 turns an idle port A of 0xFF into 0xEF.
    held_.press_low(*wire, wire->port == port_b ? port_b_ : port_a_);
  } else if (input == sw_button3) {
    if (!scoreboard_) return;
    scoreboard_visible_ = !scoreboard_visible_;
    scoreboard_->ChangeVisibility(scoreboard_visible_);
    // The OR keeps an update that was already waiting.
    overlay_needs_update = overlay_needs_update || scoreboard_->IsRepaintNeeded();
  } else if (input == sw_service) {
    // A toggle, not a held switch: each press flips the bit and it stays flipped. The bit is in
    // bank A for type_lair and bank B for type_ace; other types ignore the switch.
    if (game_type == type_lair) dip_a_ ^= service_bit;
    if (game_type == type_ace) dip_b_ ^= service_bit;
  } else if (input == sw_tilt) {
    next_score_screen();
  } else if (input != sw_button2) {
    LOGD("Error, bug in Dragon's Lair's input enable");
  }
}

void lair::input_disable(Uint8 input, Sint8) {
  if (const switch_wire* wire = find_wire(switches, input))
    held_.release_low(input, wire->port == port_b ? port_b_ : port_a_);
  else if (input != sw_button2 && input != sw_button3 && input != sw_tilt)
    LOGD("Error, bug in Dragon's Lair's move disable");
}

void lair::vblank() { ldv1000::report_vsync(); }

// Each call leaves at most the given line's bit set: bit 6 while the status strobe is active, bit
// 7 while the command strobe is.
void lair::set_ldv1000_strobe(bool status_line, bool asserted) {
  const int bit = status_line ? status_strobe_bit : command_strobe_bit;
  // Both strobe bits are cleared before one is set, so they are never on together. With the inputs
  // idle, an active status strobe gives 0x7F, an active command strobe 0xBF, and neither 0x3F.
  port_b_ = Uint8((port_b_ & strobe_bits_kept) | (asserted ? 1 << bit : 0));
}

void lair::palette_calculate() {
  // A grey ramp: the same level goes into all three colour bytes, so entry 0x80 becomes 0x808080.
  for (Uint32 i = 0; i < 256; ++i) video_link::palette_set_color(i, i | (i << 8) | (i << 16));
}

// The overlay follows the disc picture at half its size.
void lair::repaint() {
  SDL_Surface* surface = get_active_video_overlay();
  if (surface && active_player) {
    // A 640 x 480 disc picture gives a 320 x 240 overlay. The surfaces are rebuilt only when this
    // size changes.
    const Uint32 width = active_player->get_video_width() / 2, height = active_player->get_video_height() / 2;
    if (Uint32(surface->w) != width || Uint32(surface->h) != height) {
      if (rebuild_overlays(width, height))
        LOGD("%s : Re-allocated overlay surface (%d x %d)...", short_name, int(width), int(height));
    }
  }
  if (scoreboard_) {
    // Forces a full redraw, since the surface may have just been replaced.
    scoreboard_->Invalidate();
    scoreboard_->Repaint();
  }
}

void lair::set_preset(int preset) {
  if (preset == 1) LOGD("LD-V1000 strobes enabled!");
  if (preset == 2)
    LOGW("WARNING: You've requested that the LD-V1000 strobes be disabled, but this option has been removed!(instant "
         "strobes were incompatible with seek delay, and not accurate emulation anyway)");
}

void lair::set_version(int version) {
  // Subclasses that inherit this method, such as dle11, have another short name and fall through
  // to the general handling. Other version numbers keep the set already chosen.
  if (!short_name_is("lair")) {
    game::set_version(version);
    return;
  }
  if (version == 2) use_rom_set("lair_f", lair_f_roms);
  if (version == 3) use_rom_set("lair_e", lair_e_roms);
}

bool lair::set_bank(unsigned char bank, unsigned char value) { return set_dip_bank(bank, value, dip_a_, dip_b_); }

bool lair::handle_cmdline_arg(const char* arg) {
  // False means the argument is not known here; ace tries its own word first and then calls this.
  if (!words_match(arg, "-noscoreboard")) return false;
  no_scoreboard = true;
  return true;
}

void lair::patch_roms() {
  // The patch must go in after the ROM files are loaded, or loading would overwrite it. It does
  // not arm the search, so both bytes stay patched for the whole run.
  if (!fastboot) return;
  mem[fast_boot_addr] = 0x00;
  mem[0x1235] = 0x00;
}

bool lair::takes_option(board_option option) const {
  return option == board_option::overlay_scoreboard || option == board_option::software_scoreboard;
}

void lair::apply_option(board_option option) {
  if (option == board_option::overlay_scoreboard) overlay_wanted = true;
}

// ---------------------------------------------------------------------------------------------
// ace

ace::ace() {
  // lair's constructor has already run, so these assignments replace its type, DIP banks and ROM
  // set.
  game_type = type_ace;
  dip_a_ = 0x3D;
  dip_b_ = 0xFE;
  use_rom_set("ace", ace_roms);
}

void ace::set_version(int version) {
  if (version == 2)
    use_rom_set("ace_a2", ace_a2_roms);
  else if (version == 3)
    use_rom_set("ace_a", ace_a_roms);
  else if (version != 1)
    LOGW("Unsupported -version parameter, ignoring...");
}

bool ace::handle_cmdline_arg(const char* arg) {
  if (words_match(arg, "-use_annunciator")) {
    // init passes this flag on when it creates the scoreboard, so the argument must be handled
    // before then.
    use_annunciator_ = true;
    return true;
  }
  return lair::handle_cmdline_arg(arg);
}

void ace::patch_roms() {
  if (!fastboot) return;
  mem[fast_boot_addr] = 0x00;
  // The second patched address differs from lair's 0x1235; the first is shared.
  mem[0x123A] = 0x00;
}

bool ace::takes_option(board_option option) const {
  return option == board_option::annunciator_bezel || lair::takes_option(option);
}

// ---------------------------------------------------------------------------------------------
// sae

sae::sae() {
  // Replaces the type_ace set by the base constructor, so the service switch changes neither DIP
  // bank.
  game_type = type_sae;
  dip_a_ = 0x66;
  dip_b_ = 0x98;
  use_rom_set("sae", sae_roms);
}

void sae::patch_roms() {
  if (!fastboot) return;
  mem[fast_boot_addr] = 0x00;
  mem[0x1248] = 0x9D;
  // Makes the patch temporary: at frame 145 fast_boot_check searches to frame 162, then puts back
  // 0xF0 at 0x121B and 0x07 at 0x1248.
  arm_fast_boot_search();
  if (get_scoreboard_type() & SCOREBOARD_USB) LOGE("-fastboot is not compatible with -usbscoreboard");
}

// ---------------------------------------------------------------------------------------------
// dle2

dle2::dle2() {
  // Selects dle21_search in fast_boot_check.
  game_type = type_dle2;
  use_rom_set("dle21", dle21_roms);
}

void dle2::set_version(int version) {
  if (version == 0)
    use_rom_set("dle20", dle20_roms);
  else if (version != 1)
    LOGW("Unsupported -version parameter, ignoring...");
}

void dle2::patch_roms() {
  // Only dle21 is patched, because the search and restore values belong to that program. The test
  // reads the short name, so set_version must have run already.
  if (!fastboot || !short_name_is("dle21")) return;
  mem[fast_boot_addr] = 0x00;
  mem[0x123D] = 0x58;
  // Here the trigger is frame 173 and the target 355, and 0x123D gets back 0xC5 in place of 0x58.
  arm_fast_boot_search();
}

// ---------------------------------------------------------------------------------------------
// dle11

dle11::dle11() {
  game_type = type_dle11;
  use_rom_set("dle11", dle11_roms);
}

// ---------------------------------------------------------------------------------------------
// lairalt

lairalt::lairalt() {
  dip_a_ = 0x00;
  dip_b_ = 0x08;
  // Sends player commands to the PR-7820 and turns bit 7 of port B into its ready flag.
  pr7820_selected_ = true;
  use_rom_set("lair_a", lair_a_roms);
}

void lairalt::set_preset(int) { LOGI("lairalt has no presets defined.  The -preset option will be ignored."); }

void lairalt::set_version(int version) {
  switch (version) {
    case 2: use_rom_set("lair_b", lair_b_roms); break;
    case 3: use_rom_set("lair_c", lair_c_roms); break;
    case 4:
      use_rom_set("lair_d", lair_d_roms);
      // This revision talks to an LD-V1000, so bit 7 of port B carries the command strobe again.
      pr7820_selected_ = false;
      break;
    case 5: use_rom_set("lair_n1", lair_n1_roms); break;
    case 6: use_rom_set("lair_x", lair_x_roms); break;
    // Any other number keeps the lair_a set from the constructor.
    default: break;
  }
}
