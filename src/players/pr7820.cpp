#include "players/pr7820.h"

#include "ldp/ldp.h"
#include "players/audio_channels.h"
#include "players/digit_entry.h"
#include "players/pioneer_digits.h"
#include "ground/log.h"

namespace pr7820 {
namespace {

struct state_t {
  players::digit_entry digits;
  bool busy = true;  // from power-on until the first search the player completes
  bool search_pending = false;
  uint16_t autostop_frame = 0;
  bool audio_on[2] = {true, true};
};
state_t s;

void search() {
  s.busy = true;
  if (s.digits.count() == 0) {
    // Searching frame 0 in its place would show a picture the game never asked for.
    LOGE("Search without a frame number refused");
  } else if (active_player->pre_search(ldp::frame_of_text(s.digits.text()), false)) {
    s.search_pending = true;
  } else {
    LOGE("Bad search from player!");
  }
  // A search that never starts must not leave the player busy for good: it stays busy only while an
  // earlier search still runs.
  if (!s.search_pending) s.busy = false;
  clear_entry();
}

void autostop() {
  s.autostop_frame = uint16_t(get_entered_number());
  clear_entry();
  active_player->pre_play();
  LOGD("Auto-Stop requested at frame %u", unsigned(s.autostop_frame));
}

void set_audio(int channel, bool on) {
  s.audio_on[channel] = on;
  players::set_audio_channel(channel, on);
}

void audio_command(int channel) {
  if (s.digits.count() == 0) {
    set_audio(channel, !s.audio_on[channel]);
    return;
  }
  // The oldest digit held decides.
  set_audio(channel, (s.digits.first() - '0') % 2 == 1);
  clear_entry();
}

}  // namespace

void write(uint8_t command) {
  LOGD("sent a %x", unsigned(command));
  if (const char digit = players::pioneer_digit(command)) {
    s.digits.shift_in(digit);  // the last five digits sent
    return;
  }
  switch (command) {
    case 0xA3: active_player->pre_change_speed(1, 1); break;
    case 0xF3: autostop(); break;
    case 0xF4: pre_audio1(); break;
    case 0xF7: search(); break;
    case 0xF9: LOGD("Reject received (ignored)"); break;
    case 0xFB: active_player->pre_pause(); break;
    case 0xFC: pre_audio2(); break;
    case 0xFD: active_player->pre_play(); break;
    case 0xFF: break;
    default: LOGE("Unsupported PR-7820 Command Received: %x", unsigned(command)); break;
  }
}

bool read_ready() {
  if (s.search_pending) {
    switch (active_player->get_status()) {
      case LDP_PAUSED:
        s.busy = false;
        s.search_pending = false;
        LOGD("search succeeded");
        break;
      case LDP_ERROR:
        // The game waits for READY after every search; a failed one must not hang it.
        LOGE("Search failed");
        s.busy = false;
        s.search_pending = false;
        break;
      default: break;
    }
    return s.busy;
  }
  if (s.autostop_frame != 0 && active_player->get_current_frame() >= s.autostop_frame) {
    active_player->pre_pause();
    s.autostop_frame = 0;
  }
  return s.busy;
}

void pre_audio1() { audio_command(0); }
void pre_audio2() { audio_command(1); }

int get_entered_number() { return s.digits.number(); }
void clear_entry() { s.digits.clear(); }

void module_reset() { s = state_t{}; }

}  // namespace pr7820
