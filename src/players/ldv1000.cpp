/*
 * Keeps a status byte that commands change and the board reads back, plus a stack of replies that
 * read hands out first. write takes commands through the handshake on bit 7 and passes them to
 * carry_out, which drives the player and often sets a new status. Work that takes time is finished
 * by read: a pending search and an auto-stop move on only when the board reads. Separately,
 * report_vsync starts a chain of CPU-0 events that raises and drops the two strobes. reset must
 * run before strobes and searches, since it computes their intervals and the minimum search time.
 */
#include "players/ldv1000.h"

#include <cstdlib>
#include <cstring>

#include "ldp/ldp.h"
#include "machine/cpu.h"
#include "machine/game.h"
#include "players/audio_channels.h"
#include "players/pioneer_digits.h"
#include "players/reply_buffers.h"
#include "ground/log.h"
#include "ground/quit_flag.h"

namespace ldv1000 {
namespace {

// Status byte values; bit 7 is the handshake bit.
constexpr uint8_t handshake_bit = 0x80;
constexpr uint8_t status_searching = 0x50;
constexpr uint8_t status_search_done = 0xD0;
constexpr uint8_t status_search_failed = 0x90;
constexpr uint8_t status_autostop = 0x54;
constexpr uint8_t status_still = 0x65;
constexpr uint8_t status_playing = 0x64;
constexpr uint8_t status_playing_muted = 0x2E;
constexpr uint8_t status_reject = 0x7C;

// The Badlands board sends digits back to back and has its own skip-back command.
constexpr Uint8 game_type_badlands = 13;
constexpr uint32_t skip_back_frames = 16;

// The strobe chain, counted from the vertical-blank report.
enum strobe_step : int { step_vsync = 0, step_wait = 1, step_status_on = 2, step_status_off = 4, step_command_on = 8, step_command_off = 16 };
enum interval : int { first_event, wait, status_strobe, gap, command_strobe, interval_count };
// Microseconds from each step to the next. Added up from the vertical blank, the status strobe
// runs from 527.1 to 553.1 and the command strobe from 607.1 to 632.1.
constexpr double interval_us[interval_count] = {27.1, 500.0, 26.0, 54.0, 25.0};

constexpr int digit_count = 5;

struct state_t {
  uint8_t status = power_up_status;
  char digits[digit_count + 1] = {};  // empty, or exactly five digits once one was entered
  players::reply_stack replies;
  int strobe = step_vsync;
  bool search_pending = false;
  uint64_t search_start = 0;
  bool instant_seeking = false;
  double seconds_per_search = 0.5;
  uint64_t min_search_delay = 0;
  uint32_t intervals[interval_count] = {};
  uint16_t autostop_frame = 0;
  // What the board asked for on each channel; the mute of forward_1x leaves it alone so that play
  // can restore it.
  bool audio_on[2] = {true, true};
  bool muted_by_1x = false;
};
state_t s;

bool badlands() { return active_game && active_game->get_game_type() == game_type_badlands; }

// Positions 0-3 take the old positions 1-4 (an empty one becoming '0'), position 4 the new digit.
void add_digit(char digit) {
  // From empty, a 1 gives 00001 and a 2 after it 00012; after 12345, a 6 gives 23456.
  for (int i = 0; i < digit_count - 1; ++i) s.digits[i] = s.digits[i + 1] ? s.digits[i + 1] : '0';
  s.digits[digit_count - 1] = digit;
  s.digits[digit_count] = 0;
}

// Pushes a whole answer or, with the overflow warning, nothing.
bool push_answer(const uint8_t* bytes, int count) {
  if (s.replies.push_answer(bytes, count)) return true;
  LOGW("ERROR: LD-V1000 stack overflow (increase its size)");
  return false;
}

void search() {
  // With no frame entered the player has nowhere to go; searching frame 0 instead would send the
  // game somewhere it never asked for.
  if (s.digits[0] == 0) {
    LOGW("Search command without a frame number was refused");
    s.status = status_search_failed;
    return;
  }
  const uint32_t frame = ldp::frame_of_text(s.digits);
  // The non-blocking path leaves the result to read. The other one has the result at once, but
  // unless seeking is instant it first queues four 0x50 bytes, which the board reads before the
  // final status.
  if (active_player->get_use_nonblocking_searching()) {
    if (active_player->pre_search(frame, false)) {
      s.search_pending = true;
      s.status = status_searching;
      s.search_start = cpu_get_total_cycles(0);
    } else {
      LOGW("Search command was not accepted!");
      s.status = status_search_failed;
    }
  } else {
    if (!s.instant_seeking) {
      const uint8_t searching[4] = {status_searching, status_searching, status_searching, status_searching};
      push_answer(searching, 4);
      LOGD("using slower seeking");
    }
    s.status = active_player->pre_search(frame, true) ? status_search_done : status_search_failed;
  }
  clear_entry();
}

void autostop() {
  // The number has to be taken before clear_entry wipes it. read does the stopping, and watches
  // only while the status stays 0x54, so a command that sets another status cancels it.
  s.autostop_frame = uint16_t(get_entered_number());
  clear_entry();
  active_player->pre_play();
  s.status = status_autostop;
  LOGD("Auto-Stop requested at frame %u", unsigned(s.autostop_frame));
}

void play() {
  active_player->pre_play();
  if (s.muted_by_1x) {
    s.muted_by_1x = false;
    for (int channel = 0; channel < 2; ++channel)
      if (s.audio_on[channel]) players::set_audio_channel(channel, true);
  }
  s.status = status_playing;
}

void forward_1x() {
  if (active_player->get_status() != LDP_PLAYING) {
    LOGD("LDV1000: Forward 1X (muted)");
    s.muted_by_1x = true;
    active_player->pre_play();
    active_player->disable_audio1();
    active_player->disable_audio2();
    s.status = status_playing_muted;
  }
  active_player->pre_change_speed(1, 1);
}

// Five digits, most significant read first.
void frame_query() {
  char text[frame_text_size];
  ldp::format_frame(uint16_t(active_player->get_current_frame_adjusted()), text);
  push_answer(reinterpret_cast<const uint8_t*>(text), digit_count);
}

void badlands_skip_back() {
  const uint32_t frame = active_player->get_current_frame();
  // The first test also keeps the unsigned subtraction from wrapping: frame 10 fails instead of
  // becoming a huge number.
  if (frame < skip_back_frames || !active_player->pre_search(frame - skip_back_frames, true)) {
    LOGW("on Badlands custom skip!");
    s.status = status_search_failed;
  }
}

void audio_command(int channel) {
  // Once any digit is entered the last position is filled, so this tests for an entry. A 3 turns
  // the channel on, a 2 turns it off, and the entry is used up.
  if (s.digits[digit_count - 1] != 0) {
    const bool on = (s.digits[digit_count - 1] - '0') % 2 == 1;
    s.audio_on[channel] = on;
    players::set_audio_channel(channel, on);
    clear_entry();
  } else {
    s.audio_on[channel] = !s.audio_on[channel];
    players::set_audio_channel(channel, s.audio_on[channel]);
  }
}

void carry_out(uint8_t command) {
  if (const char digit = players::pioneer_digit(command)) {
    add_digit(digit);
    // The bit goes straight back up, so the next digit is taken without a 0xFF in between.
    if (badlands()) s.status |= handshake_bit;
    return;
  }
  if (command >= 0xB1 && command <= 0xBA) {
    // 0xB1 passes 11 and 0xBA passes 101.
    active_player->pre_skip_forward(10u * (command & 0x0F) + 1);
    return;
  }
  if (command >= 0xA4 && command <= 0xA7) {
    // 0xA4 gives 2/1 and 0xA7 gives 5/1, continuing the 1/4 and 1/2 of 0xA1 and 0xA2.
    active_player->pre_change_speed(command - 0xA2u, 1);
    return;
  }
  switch (command) {
    case 0xF7: search(); break;
    case 0xF3: autostop(); break;
    case 0xFD: play(); break;
    case 0xFB:
    case 0xFE:
      active_player->pre_pause();
      s.status = status_still;
      break;
    case 0xA0: active_player->pre_pause(); break;
    case 0xA1: active_player->pre_change_speed(1, 4); break;
    case 0xA2: active_player->pre_change_speed(1, 2); break;
    case 0xA3: forward_1x(); break;
    case 0xBF: clear_entry(); break;
    case 0xC2: frame_query(); break;
    case 0xCD: pre_display_disable(); break;
    case 0xCE: pre_display_enable(); break;
    case 0xF4: pre_audio1(); break;
    case 0xFC: pre_audio2(); break;
    case 0xF9:
      LOGD("Reject received (ignored)");
      s.status = status_reject;
      break;
    case 0x20:
      LOGD("Got a 0x20");
      if (badlands()) badlands_skip_back();
      break;
    case 0x31: LOGD("Got a 0x31"); break;
    default: LOGD("Unsupported LD-V1000 Command Received: %x", unsigned(command)); break;
  }
}

void arm(int step, interval wait_for) {
  set_event(0, s.intervals[wait_for], event_callback, reinterpret_cast<void*>(intptr_t(step)));
}

void strobe(bool status_line, bool asserted) {
  if (active_game) active_game->set_ldv1000_strobe(status_line, asserted);
}

}  // namespace

void write(uint8_t command) {
  if (!(s.status & handshake_bit)) {
    if (command == 0xFF) s.status |= handshake_bit;
    return;
  }
  if (command == 0xFF) return;
  // The bit is cleared before the command runs so that a status set by it stands: 0x90 or 0xD0
  // after a search has bit 7 set, and the next command needs no 0xFF.
  s.status &= uint8_t(~handshake_bit);
  carry_out(command);
}

uint8_t read() {
  uint8_t byte = 0;
  // Queued replies come before everything else, so neither the search nor the auto-stop is looked
  // at until they are used up.
  if (s.replies.pop(byte)) return byte;
  if (s.search_pending) {
    s.status = status_searching;
    // A player that finishes early still reads as searching until the minimum time has passed; an
    // error is held back as well.
    if (!s.instant_seeking && cpu_get_total_cycles(0) - s.search_start < s.min_search_delay) return status_searching;
    switch (active_player->get_status()) {
      case LDP_PAUSED:
        s.status = status_search_done;
        s.search_pending = false;
        LOGD("search succeeded d0");
        return status_search_done;
      case LDP_ERROR:
        s.status = status_search_failed;
        s.search_pending = false;
        return status_search_failed;
      default:
        return status_searching;
    }
  }
  // Bit 7 is masked out because the handshake may have turned 0x54 into 0xD4. The new status keeps
  // the bit, giving 0x65 or 0xE5.
  if ((s.status & ~handshake_bit) == status_autostop && active_player->get_current_frame() >= s.autostop_frame) {
    active_player->pre_pause();
    s.autostop_frame = 0;
    s.status = uint8_t((s.status & handshake_bit) | status_still);
  }
  return s.status;
}

void report_vsync() {
  // is_vsync_active stays true from here until the first event, 27.1 microseconds later.
  s.strobe = step_vsync;
  arm(step_wait, first_event);
}

void event_callback(void* data) {
  const int step = int(reinterpret_cast<intptr_t>(data));
  s.strobe = step;
  switch (step) {
    case step_wait: arm(step_status_on, wait); break;
    case step_status_on:
      strobe(true, true);
      arm(step_status_off, status_strobe);
      break;
    case step_status_off:
      strobe(true, false);
      arm(step_command_on, gap);
      break;
    case step_command_on:
      strobe(false, true);
      arm(step_command_off, command_strobe);
      break;
    case step_command_off: strobe(false, false); break;
    default:
      LOGW("unhandled event, fix this!");
      quit_flag_set();
      break;
  }
}

bool is_vsync_active() { return s.strobe == step_vsync; }
bool is_status_strobe_active() { return s.strobe == step_status_on; }
bool is_command_strobe_active() { return s.strobe == step_command_on; }

void reset() {
  clear_entry();
  s.replies.clear();
  s.autostop_frame = 0;
  s.status = power_up_status;
  const double hz = cpu_get_hz(0);
  for (int i = 0; i < interval_count; ++i) s.intervals[i] = uint32_t(interval_us[i] * hz / 1000000.0 + 0.5);
  s.min_search_delay = uint64_t(hz * s.seconds_per_search);
}

void set_seconds_per_search(double seconds) { s.seconds_per_search = seconds; }

void enable_instant_seeking() {
  s.instant_seeking = true;
  LOGD("Instantaneous seeking enabled!");
}

int stack_push(uint8_t value) { return push_answer(&value, 1) ? 1 : 0; }

void pre_audio1() { audio_command(0); }
void pre_audio2() { audio_command(1); }
void pre_display_enable() { LOGD("Display enable received (unsupported)"); }
void pre_display_disable() { LOGD("Display disable received (unsupported)"); }

int get_entered_number() { return std::atoi(s.digits); }
void clear_entry() { std::memset(s.digits, 0, sizeof s.digits); }

// This also drops instant seeking and a driver's search time, so both have to be set again, and
// reset run, before the next use.
void module_reset() { s = state_t{}; }

}  // namespace ldv1000
