#include "players/pr8210.h"

#include "ldp/ldp.h"
#include "players/audio_channels.h"
#include "players/digit_entry.h"
#include "ground/log.h"

namespace pr8210 {
namespace {

constexpr unsigned word_bits = 0x3FF;
constexpr unsigned frame_bits = 0x383;  // header and footer
constexpr unsigned frame_value = 0x80;
constexpr unsigned no_word = 0xFFFF;

struct state_t {
  unsigned previous_word = no_word;
  players::digit_entry digits;
  bool entry_armed = false;  // by the first seek command, for the rest of the run
  bool search_pending = false;
  bool audio_muted[2] = {false, false};
};
state_t s;

void add_digit(char digit) {
  if (!s.entry_armed) {
    LOGE("digit received without seek command");
  } else if (!s.digits.add(digit)) {
    LOGE("Received too many digits, undefined behavior!");
    s.digits.clear();
  }
}

// The first seek of the run only opens digit entry; later ones search to the digits entered.
void seek() {
  if (!s.entry_armed) {
    s.entry_armed = true;
    return;
  }
  if (s.digits.count() != 0) {
    if (active_player->get_status() == LDP_SEARCHING) {
      LOGW("got search command before we were done searching.. ignoring..");
    } else {
      s.search_pending = true;
      active_player->pre_search(ldp::frame_of_text(s.digits.text()), false);
    }
  }
  s.digits.clear();
}

// The player's status leaves searching only when someone asks for it. The real player acts on a
// play, pause or step as soon as its search is done, whether or not the board has read a frame
// since, so those commands bring the status up to date before they reach the player.
ldp& player_as_it_is_now() {
  active_player->get_status();
  return *active_player;
}

// Returns the new muted state.
bool toggle_audio(int channel) {
  const bool unmute = s.audio_muted[channel];
  players::set_audio_channel(channel, unmute);
  s.audio_muted[channel] = !unmute;
  return s.audio_muted[channel];
}

// A digit's code is 1 in bit 0 with the digit's four bits reversed in bits 1 to 4.
char digit_of(unsigned code) {
  if (!(code & 1)) return 0;
  const unsigned reversed = code >> 1;
  const unsigned digit = ((reversed & 1) << 3) | ((reversed & 2) << 1) | ((reversed & 4) >> 1) | ((reversed & 8) >> 3);
  return digit <= 9 ? char('0' + digit) : 0;
}

void carry_out(unsigned code) {
  if (const char digit = digit_of(code)) {
    add_digit(digit);
    return;
  }
  switch (code) {
    case 0: break;
    case 2: LOGD("slow reverse (unsupported)"); break;
    case 4: player_as_it_is_now().pre_step_forward(); break;
    case 6: LOGD("Chapter (unsupported)"); break;
    case 8: LOGD("scan forward (unsupported)"); break;
    case 10: player_as_it_is_now().pre_pause(); break;
    case 12: LOGD("3x play reverse (unsupported)"); break;
    case 14: toggle_audio(0); break;
    case 16: LOGD("3X play forward (unsupported)"); break;
    case 18: player_as_it_is_now().pre_step_backward(); break;
    case 20: player_as_it_is_now().pre_play(); break;
    case 22: toggle_audio(1); break;
    case 24: LOGD("slow forward (unsupported)"); break;
    case 26: seek(); break;
    case 28: LOGD("scan reverse (unsupported)"); break;
    case 30: LOGD("reject received (ignored)"); break;
    default: LOGE("Unknown command %x", code); break;
  }
}

}  // namespace

void command(unsigned int word) {
  const unsigned w = word & word_bits;
  if (w == s.previous_word) return;
  if ((w & frame_bits) == frame_value) carry_out((w >> 2) & 0x1F);
  else if (w != 0) LOGE("Bad header or footer");
  s.previous_word = w;
}

uint16_t get_current_frame() {
  const ldp_status status = active_player->get_status();
  if (status == LDP_PLAYING || status == LDP_PAUSED) {
    s.search_pending = false;
    return uint16_t(active_player->get_current_frame());
  }
  if (s.search_pending && status != LDP_SEARCHING) {
    s.search_pending = false;
    LOGW("SEARCH: if you're using VLDP then your framefile may be invalid!");
  }
  return 0;
}

void reset() {
  LOGD("Reset");
  toggle_audio(0);
  toggle_audio(1);
}

void module_reset() { s = state_t{}; }

}  // namespace pr8210
