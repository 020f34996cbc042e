/*
 * Ties the Z80, the COP421 and the speech chip together through one status byte and the port map.
 * The Z80 raises handshake bits by port writes; the COP421 clears them through its D lines and
 * interrupts the Z80. The vertical-blank period feeds the player's vsync, while the 30 ms tick
 * redraws and interrupts the Z80. Digits written to ports 0xF6 and 0xF7 go to the scoreboard that
 * init creates and shutdown deletes. Presets and options must be applied before init, which reads
 * their flags.
 */
#include "game/thayers.h"

#include "cpu/cop421/cop421.h"
#include "cpu/z80/z80.h"
#include "ldp/ldp.h"
#include "machine/cpu.h"
#include "machine/input_pump.h"
#include "machine/machine_clock.h"
#include "machine/player_link.h"
#include "platform/sdl3.h"
#include "players/ldv1000.h"
#include "sound/sound.h"
#include "sound/speech/ssi263.h"
#include "ground/log.h"
#include "ground/quit_flag.h"
#include "video/palette.h"
#include "scoreboard/scoreboard_collection.h"
#include "video/text_drawing.h"

namespace {

constexpr Uint32 z80_hz = 4000000;
constexpr Uint32 cop_hz = 1000000;
constexpr double tick_period_ms = 30.0;
constexpr double vsync_period_ms = 50.0 / 3.0;
constexpr Uint8 game_type_thayers = 8;
constexpr Uint32 overlay_lock_timeout_ms = 1000;

// Status flags at port 0x40.
enum status_bits : Uint8 { speech_busy = 0x04, cop_handshake1 = 0x10, key_waiting_n = 0x20 };
// Coin and strobe port at 0xF1.
enum coin_port_bits : Uint8 { status_strobe_n = 0x40, command_strobe_n = 0x80 };

constexpr Uint16 phrase_text = 0xA500;
// The length is a single byte, so a phrase has at most 255 characters.
constexpr Uint16 phrase_length = 0xA6D3;
constexpr Uint16 always_one = 0xBE17;
// Room for a phrase once its commas are widened.
constexpr size_t subtitle_buffer = 264;

struct rom_set {
  const char* name;
  rom_entry low, high, cop;
};

// Version n is row n - 1; the destinations are filled in by choose_roms.
const rom_set rom_sets[] = {
    {"tq",
     {"tq_u33.bin", nullptr, nullptr, 32768, 0x82DF5D89},
     {"tq_u1.bin", nullptr, nullptr, 8192, 0xE8E7F566},
     {"tq_cop.bin", nullptr, nullptr, 1024, 0x6748E6B3}},
    {"tq_alt",
     {"tq_u33.bin", "tq", nullptr, 32768, 0x82DF5D89},
     {"tq_u1.bin", nullptr, nullptr, 8192, 0x33817E25},
     {"tq_cop.bin", "tq", nullptr, 1024, 0x6748E6B3}},
    {"tq_swear",
     {"tq_u33_mod.bin", nullptr, nullptr, 32768, 0x7BE981DF},
     {"tq_u1.bin", "tq", nullptr, 8192, 0xE8E7F566},
     {"tq_cop.bin", "tq", nullptr, 1024, 0x6748E6B3}},
};

// Looks the surface up at the time of the call, because repaint can replace it when the disc
// picture has another size; a stored pointer would then dangle.
SDL_Surface* running_game_overlay() { return active_game ? active_game->get_active_video_overlay() : nullptr; }

}  // namespace

thayers::thayers() {
  short_name = "tq";
  disc_fps = 29.97;
  game_type = game_type_thayers;

  cpu_record z80{};
  z80.type = cpu::type::Z80;
  z80.hz = z80_hz;
  // The scheduler's two periods do not match the Z80's pins: the NMI tick ends in an ordinary IRQ
  // (do_nmi), and the IRQ period interrupts nothing (do_irq).
  z80.nmi_period = tick_period_ms;
  z80.irq_period[0] = vsync_period_ms;
  z80.mem = mem;
  add_cpu(z80, z80_);

  cpu_record cop{};
  cop.type = cpu::type::COP421;
  cop.hz = cop_hz;
  cop.mem = cop_program_;
  add_cpu(cop, cop_);
  // The COP421 reads 0 from every input and drives only its D lines into the handshake.
  cop_.set_ports({.board = this, .write_d = cop_write_d_hook});

  ldv1000::enable_instant_seeking();
  issues = "Use PageUp, PageDown to change speech volume. F9 toggles speech subtitle on/off";
  overlay_width = 320;
  overlay_height = 240;
  overlay_colors = 256;
  overlay_wanted = true;
  mouse_enabled = true;
  num_sounds = 1;
  sound_names[0] = "gr_alarm4.wav";
  choose_roms(1);
}

void thayers::choose_roms(int version) {
  // The version must already be in range, 1 to 3 here; set_version checks it before calling.
  const rom_set& set = rom_sets[version - 1];
  short_name = set.name;
  // Copies of the entries take the destinations, so the table shared by all boards never points
  // into one of them.
  std::vector<rom_entry> roms = {set.low, set.high, set.cop};
  roms[0].buf = &mem[0x0000];
  roms[1].buf = &mem[0xC000];
  roms[2].buf = cop_program_;
  set_rom_list(std::move(roms));
}

void thayers::set_version(int version) {
  // The constructor has already chosen this set.
  if (version == 1) return;
  if (version < 1 || version > int(std::size(rom_sets))) {
    LOGI("TQ:  Unsupported -version parameter, ignoring...");
    return;
  }
  choose_roms(version);
}

void thayers::set_preset(int preset) {
  // Preset 1 asks for the whole scoreboard rather than the time alone, preset 2 drops the credit
  // prompt, and other numbers change nothing.
  if (preset == 1) time_only_scoreboard_ = false;
  if (preset == 2) credit_prompt_ = false;
}

bool thayers::set_bank(unsigned char bank, unsigned char value) {
  switch (bank) {
    // The switches are read inverted, so a bank value of 0x01 reads back as 0xFE.
    case 0: switch_bank0_ = Uint8(~value); return true;
    // Four inverted switches share the port with other inputs, whose upper four bits are kept:
    // 0xFF with a value of 0x05 becomes 0xFA.
    case 1: coin_port_ = Uint8((coin_port_ & 0xF0) | (~value & 0x0F)); return true;
    default: printline("ERROR: Bank specified is out of range!"); return false;
  }
}

bool thayers::takes_option(board_option option) const {
  return option != board_option::annunciator_bezel && option != board_option::cliff_stretch;
}

void thayers::apply_option(board_option option) {
  if (option == board_option::overlay_scoreboard) overlay_wanted = true;
  if (option == board_option::no_speech) {
    speech_on_ = false;
    subtitles_on_ = true;
    issues = nullptr;
  }
}

bool thayers::init() {
  bool ok = true;
  if (sound::is_enabled()) {
    ok = ssi263::initialize(this, speech_on_);
  } else {
    // Even without sound the chip model is set up, with speech off, because the program still
    // writes to its ports and the phrases appear as subtitles.
    ssi263::initialize(this, false);
    speech_on_ = false;
    subtitles_on_ = true;
  }
  if (!ok) return false;

  cpu_init();
  scoreboard_ = ScoreboardCollection::Create(running_game_overlay, time_only_scoreboard_, 0, get_scoreboard_port());
  if (!scoreboard_) return false;
  // The image and overlay displays exclude each other, with the image first, and the overlay one
  // also needs a VLDP player. The parallel and USB kinds are separate bits and can be added to
  // either.
  if (software_scoreboard)
    ScoreboardCollection::AddType(scoreboard_, SCOREBOARD_KIND_IMAGE);
  else if (overlay_wanted && active_player && active_player->is_vldp())
    ScoreboardCollection::AddType(scoreboard_, SCOREBOARD_KIND_OVERLAY);
  if (get_scoreboard_type() & SCOREBOARD_PARALLEL) ScoreboardCollection::AddType(scoreboard_, SCOREBOARD_KIND_PARALLEL);
  if (get_scoreboard_type() & SCOREBOARD_USB) ScoreboardCollection::AddType(scoreboard_, SCOREBOARD_KIND_USB);

  if (credit_prompt_) video::draw_osd("Press F5/F6 for credit", true, true);
  return true;
}

void thayers::shutdown() {
  if (cursor_) SDL_DestroyCursor(cursor_);
  cursor_ = nullptr;
  // The scoreboard is released through its own call, not by delete. The pointers are cleared
  // afterwards so that a second shutdown frees nothing twice and late scoreboard writes are
  // ignored.
  if (scoreboard_) scoreboard_->ClearAndDelete();
  scoreboard_ = nullptr;
  cpu_shutdown();
}

// The IRQ period is the vertical blank that starts the player's strobe chain; the Z80 gets no
// interrupt from it.
void thayers::do_irq(unsigned int) { ldv1000::report_vsync(); }

// The 30 ms tick is the display refresh and the Z80's periodic interrupt.
void thayers::do_nmi() {
  if (overlay_wanted)
    blit();
  else if (scoreboard_)
    scoreboard_->Repaint();
  // Raised whether or not anything was drawn, since the program's timing hangs on this tick.
  raise_z80_irq();
}

Uint8 thayers::cpu_mem_read(Uint16 addr) { return addr == always_one ? 1 : mem[addr]; }

Uint8 thayers::port_read(Uint16 port) {
  switch (port & 0xFF) {
    case 0x40: return status_;
    case 0x80: return key_code_;
    case 0xF0: return ldv1000::read();
    case 0xF1: {
      // The strobes are active low, so both bits are set when idle. With coin_port_ at 0xFF the
      // port reads 0xFF idle, 0xBF during the status strobe and 0x7F during the command strobe.
      Uint8 strobes = status_strobe_n | command_strobe_n;
      if (ldv1000::is_status_strobe_active())
        strobes = command_strobe_n;
      else if (ldv1000::is_command_strobe_active())
        strobes = status_strobe_n;
      return Uint8((coin_port_ & 0x3F) | strobes);
    }
    case 0xF2: return switch_bank0_;
    default:
      LOGW("CPU port %x read requested, but this function is unimplemented!", port & 0xFF);
      return 0;
  }
}

void thayers::port_write(Uint16 port, Uint8 value) {
  switch (port & 0xFF) {
    case 0x00:
      ssi263::write_phoneme(value, &status_);
      // The model may change the status byte during the write above; if the busy bit is clear
      // afterwards, the Z80 is interrupted at once.
      if (!(status_ & speech_busy)) raise_z80_irq();
      break;
    case 0x01:
    case 0x02:
    case 0x04: break;  // speech registers the chip model does not use
    case 0x03: ssi263::write_control(value); break;
    case 0x20:
      if (value == 0x20) key_code_ = 0xFA;
      break;
    case 0x40:
    case 0xE0:
    case 0xF5: break;
    // The bit stays set until the COP421 answers by driving D0 low.
    case 0xA0: status_ |= cop_handshake1; break;
    case 0xC0:
      // Clears the key code and sets the bit again, which stays high until D1 goes low.
      status_ |= key_waiting_n;
      key_code_ = 0;
      break;
    case 0xF3: raise_z80_irq(); break;
    case 0xF4: ldv1000::write(value); break;
    // Bits 4 to 6 are the digit's address and the low nibble its value: 0x37 puts 7 at address 3.
    // The port chooses the bank.
    case 0xF6: write_scoreboard((value >> 4) & 7, value & 0x0F, 0); break;
    case 0xF7: write_scoreboard((value >> 4) & 7, value & 0x0F, 1); break;
    default: LOGD("ERROR: CPU port %x write requested (value %x) at pc %x", port & 0xFF, value, z80_.pc());
  }
}

// Whichever CPU's slice is running (the COP421 interrupts the Z80 from its own).
void thayers::raise_z80_irq() { z80_.set_irq_line(1); }

// The hook gets back exactly the thayers pointer the constructor stored. With two base classes, a
// pointer to the game base would be a different address and this cast would be wrong.
void thayers::cop_write_d_hook(void* board, Uint8 d) { static_cast<thayers*>(board)->cop_write_d(d); }

// D0 low answers handshake 1, D1 low handshake 2; each answer interrupts the Z80.
void thayers::cop_write_d(Uint8 d) {
  // With both lines high nothing is answered and no interrupt is due. A value of 2 has D0 low, so
  // a status of 0x3F becomes 0x2F.
  if ((d & 3) == 3) return;
  if (!(d & 1)) status_ &= Uint8(~cop_handshake1);
  if (!(d & 2)) status_ &= Uint8(~key_waiting_n);
  raise_z80_irq();
}

void thayers::write_scoreboard(Uint8 address, Uint8 data, int bank) {
  if (!scoreboard_) return;
  // In each bank, addresses 0 to 5 are the score digits of one player. Addresses 6 and 7 are the
  // two players' lives in bank 0 and the two credit digits in bank 1; those two calls take the
  // data and the position in opposite order.
  if (address <= 5)
    scoreboard_->UpdatePlayerScore(address, data, Uint32(bank));
  else if ((address == 6 || address == 7) && bank == 0)
    scoreboard_->UpdatePlayerLives(data, address - 6u);
  else if ((address == 6 || address == 7) && bank == 1)
    scoreboard_->UpdateCredits(address - 6u, data);
  else
    LOGW("THAYERS: Unsupported write to scoreboard: Address %x Data %x ", address, data);
  overlay_needs_update = scoreboard_->IsRepaintNeeded();
}

void thayers::show_speech_subtitle() {
  if (!subtitles_on_) return;
  char text[subtitle_buffer];
  thayers_clean_subtitle(&mem[phrase_text], mem[phrase_length], text, sizeof text);
  video::draw_osd(text, true, false);
}

void thayers::pause_emulation() { pause_timer(); }
void thayers::resume_emulation() { unpause_timer(); }
void thayers::wait_ms(Uint32 ms) { machine_clock::delay(ms); }
void thayers::poll_input() { check_input(); }

void thayers::palette_calculate() {
  // A grey ramp: a pixel's value is its brightness.
  for (Uint32 i = 0; i < 256; ++i) palette::set_color(i, SDL_Color{Uint8(i), Uint8(i), Uint8(i), 255});
}

void thayers::repaint() {
  // The overlay is half the disc picture each way, so 640 x 480 keeps the initial 320 x 240 while
  // 720 x 480 needs a width of 360. Without a player the sizes compare equal and nothing is
  // reallocated.
  const Uint32 half_width = active_player ? active_player->get_video_width() >> 1 : overlay_width;
  const Uint32 half_height = active_player ? active_player->get_video_height() >> 1 : overlay_height;
  if (overlay_wanted && (overlay_width != half_width || overlay_height != half_height)) {
    LOGI("THAYERS : Surface does not match disc video, re-allocating surface!");
    // The surface is replaced only while the lock is held, so the player cannot be using it
    // meanwhile. On a timeout the old sizes stay, and the next repaint finds the mismatch and
    // tries again.
    if (player_link::lock_overlay(overlay_lock_timeout_ms)) {
      overlay_width = half_width;
      overlay_height = half_height;
      shutdown_video();
      if (!init_video()) quit_flag_set();
      player_link::unlock_overlay(overlay_lock_timeout_ms);
    } else {
      LOGW("THAYERS : Timed out trying to get a lock on the yuv overlay");
    }
  }
  if (scoreboard_) {
    // Invalidated first so that unchanged digits are drawn too; a newly made surface has none of
    // them.
    scoreboard_->Invalidate();
    scoreboard_->Repaint();
  }
}

void thayers_clean_subtitle(const Uint8* text, size_t length, char* out, size_t size) {
  if (size == 0) return;
  size_t n = 0;
  auto put = [&](char c) {
    // One byte is held back for the NUL; once the buffer is full, further characters are dropped.
    if (n + 1 < size) out[n++] = c;
  };
  for (size_t i = 0; i < length; ++i) {
    const Uint8 c = text[i];
    if (c == '/' || c < 0x20 || c >= 0x7F || c == '(' || c == ')') continue;
    if (c != ',') {
      put(char(c));
      continue;
    }
    // Looks at the source text, not the output, and needs four characters before the comma. "
    // THE,KING" becomes " THE KING", "GO,NOW" becomes "GO, NOW", and "GO, NOW" keeps its single
    // blank.
    const bool after_the = i >= 4 && text[i - 4] == ' ' && text[i - 3] == 'T' && text[i - 2] == 'H' && text[i - 1] == 'E';
    if (after_the) {
      put(' ');
    } else if (i + 1 < length && text[i + 1] == ' ') {
      put(',');
    } else if (n + 2 < size) {  // a comma and its blank go in together or not at all
      put(',');
      put(' ');
    }
  }
  out[n] = '\0';
}
