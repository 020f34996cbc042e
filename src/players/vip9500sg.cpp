/*
 * Turns a board's command bytes into operations of the one player object and queues the answers
 * for the board to read. Digits gather in a shared entry until 'A', which carries out the mode
 * that '+' or 'F' chose and then drops the mode. Most other commands act and answer within write.
 * A search is answered later: result_ready polls the player, so the answer appears only if the
 * board keeps asking.
 */
#include "players/vip9500sg.h"

#include "ldp/ldp.h"
#include "players/digit_entry.h"
#include "players/reply_buffers.h"
#include "ground/log.h"

namespace vip9500sg {
namespace {

// Marks an answer as the echo of its command: '%' (0x25) is answered 0xA5.
constexpr uint8_t answer_bit = 0x80;
constexpr uint8_t enter_answer = 'A';
constexpr uint8_t search_done = 0xB0;
constexpr uint8_t skip_done = 0xC6;
// Far more than any board leaves unread; a board that never reads cannot grow it without end.
constexpr size_t answer_capacity = 256;

enum mode_t : int { mode_none = 0, mode_search = 1, mode_skip = 2 };

struct state_t {
  mode_t command_mode = mode_none;
  players::digit_entry digits;
  // Set when a search is handed to the player, cleared by think once the player is no longer
  // searching.
  bool search_pending = false;
};
state_t s;
// Kept outside state_t, so module_reset has to clear it separately.
players::reply_queue answers(answer_capacity);

void answer(std::initializer_list<uint8_t> bytes) {
  if (!answers.push(bytes)) LOGW("answer queue full, answer dropped");
}

void add_digit(char digit) {
  if (!s.digits.add(digit)) LOGW("Too many digits received for frame! (over %d)", players::digit_entry::max_digits);
}

// A search sent while one is pending loses its digits too and gets no answer of its own; the
// pending one still answers once.
void search() {
  if (s.search_pending) {
    LOGW("ROM did not check search result before sending another search command (therefore we are ignoring the "
         "second search command)");
  } else if (s.digits.count() == 0) {
    // Frame 0 in its place would show a picture the game never asked for.
    LOGW("search without a frame number refused");
    answer({enter_answer, search_done});
  } else {
    // A refused search shows as the player's error, which think reports.
    active_player->pre_search(ldp::frame_of_text(s.digits.text()), false);
    s.search_pending = true;
  }
  s.digits.clear();
}

void skip() {
  // Without digits this is a skip of 0 frames, still answered. The count is cut to 16 bits, so it
  // stays below 65536.
  const uint32_t frames = uint16_t(s.digits.number());
  s.digits.clear();
  if (!active_player->pre_skip_forward(frames))
    LOGE("skip forward of %u frames refused; the board is told it is done", unsigned(frames));
  answer({enter_answer, skip_done});
}

void enter() {
  if (s.command_mode == mode_search) search();
  else if (s.command_mode == mode_skip) skip();
  // A second 'A' without a new '+' or 'F' then does nothing.
  s.command_mode = mode_none;
}

void think() {
  if (!s.search_pending) return;
  const ldp_status status = active_player->get_status();
  if (status == LDP_SEARCHING) return;
  // Cleared before the answer is queued, so later polls do not answer the same search again.
  s.search_pending = false;
  if (status == LDP_PAUSED) {
    LOGD("Search Complete");
    answer({enter_answer, search_done});
  } else {
    LOGE("search failed; the board is told it is done");
    answer({enter_answer, search_done});
  }
}

}  // namespace

void write(uint8_t byte) {
  if (byte >= '0' && byte <= '9') {
    add_digit(char(byte));
    return;
  }
  switch (byte) {
    case '%':
      active_player->pre_play();
      answer({uint8_t('%' | answer_bit)});
      break;
    case ')':
      active_player->pre_pause();
      LOGD("Step Reverse (pause)");
      answer({uint8_t(')' | answer_bit)});
      break;
    case '+': s.command_mode = mode_search; break;
    case '/':
      LOGD("Reject received (ignored)");
      answer({uint8_t('/' | answer_bit)});
      break;
    case 'A': enter(); break;
    case 'F': s.command_mode = mode_skip; break;
    case 'L':
      LOGD("Frame counter on (ignored)");
      answer({uint8_t('L' | answer_bit)});
      break;
    case 'M':
      LOGD("Frame counter off (ignored)");
      answer({uint8_t('M' | answer_bit)});
      break;
    case 'P':
    case 'Q':
    case 'R':
    case 'T':
    case 'U':
    case 'V':
    case 'W':
    case 'X':
    case 'Y': LOGE("Unsupported variable speed command requested!"); break;
    case 'S':
      active_player->pre_play();
      answer({uint8_t('S' | answer_bit)});
      break;
    case 'h':
      LOGD("RESET! (ignored)");
      answer({uint8_t('h' | answer_bit)});
      break;
    case 'k': {
      const uint32_t frame = active_player->get_current_frame();
      // High byte first, and no bit 7 on the code: frame 1000 (0x03E8) is answered 'k', 0x03,
      // 0xE8.
      answer({'k', uint8_t(frame >> 8), uint8_t(frame)});
      break;
    }
    case 'n': answer({uint8_t('n' | answer_bit)}); break;
    default: LOGE("Unsupported VIP9500SG Command Received: %x", unsigned(byte)); break;
  }
}

uint8_t read() {
  uint8_t byte = 0;
  if (!answers.pop(byte)) LOGE("queue read when empty");
  return byte;
}

bool result_ready() {
  think();
  return !answers.empty();
}

void module_reset() {
  s = state_t{};
  answers.clear();
}

}  // namespace vip9500sg
