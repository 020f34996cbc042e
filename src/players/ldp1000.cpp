/*
 * Turns the board's serial bytes into player operations, index-text updates and queued answer
 * bytes. write routes each byte by the mode that earlier bytes left in s: index position, a byte
 * to skip, index text, or an ordinary command. Digits collect until Enter hands them to the search
 * or repeat set up before. Apart from the busy timer nothing advances on its own: searches and
 * repeats move on only when result_ready is polled, which runs think. reset has to follow
 * module_reset, because clearing s also zeroes the busy times.
 */
#include "players/ldp1000.h"

#include <cstring>
#include <optional>

#include "ldp/ldp.h"
#include "machine/cpu.h"
#include "machine/game.h"
#include "players/digit_entry.h"
#include "players/reply_buffers.h"
#include "ground/log.h"
#include "ground/numtext.h"
#include "video/text_drawing.h"

namespace ldp1000 {

index_text_line index_lines[index_line_count] = {};
int index_line = 0;
int index_display_enabled = 0;

namespace {

constexpr uint8_t ack = 0x0A;
constexpr uint8_t completion = 0x01;
constexpr uint8_t error = 0x02;
// Far more than any board leaves unread; a board that never reads cannot grow it without end.
constexpr size_t answer_capacity = 256;
constexpr int max_digits = players::digit_entry::max_digits;
constexpr int max_index_text = 127;
constexpr double digit_ms = 1.2, command_ms = 2.6, clear_ms = 4.3;

// What the next Enter completes.
enum : uint8_t { mode_none = 0, mode_search = 1, mode_repeat_count = 2, mode_repeat_end = 4 };
enum search_state_t : int { idle = 0, searching = 1, repeating = 2, search_aborted = 3 };

struct state_t {
  // While set, read and result_ready hold back answers that are already queued.
  bool busy = false;
  uint32_t digit_delay = 0, command_delay = 0, clear_delay = 0;
  uint8_t command_mode = mode_none;
  players::digit_entry digits;
  search_state_t search_state = idle;
  std::optional<uint32_t> queued_search;
  int repeat_end_frame = 0;
  int repeat_start_frame = 0;
  int repeat_count = 0;  // passes still to play; -1 plays for ever

  // The LDP-1450 index text: 0x80 0x00 X Y M places it, 0x80 0x01 line text 0x1A writes a line,
  // 0x80 0x02 B sends a mode byte that is not used.
  bool index_prefix = false;
  bool index_skip_next = false;
  bool index_position_mode = false;
  bool index_x_received = false, index_y_received = false;
  int index_x = 0, index_y = 0;
  bool index_text_mode = false;
  bool index_line_chosen = false;
  char index_text[max_index_text + 1] = {};
  int index_text_length = 0;
  bool index_text_cut = false;
};
state_t s;
players::reply_queue answers(answer_capacity);
text_drawer draw_line = video::draw_singleline_LDP1450;

void answer(std::initializer_list<uint8_t> bytes) {
  if (!answers.push(bytes)) LOGW("answer queue full, answer dropped");
}

void busy_done(void*) { s.busy = false; }

// A later call replaces a busy time still running.
void set_busy(uint32_t cycles) {
  s.busy = true;
  set_event(0, cycles, busy_done, nullptr);
}

void add_digit(char digit) {
  if (!s.digits.add(digit)) LOGW("received too many digits, ignoring");
}

// Takes the entered digits as the target frame. A live search ignores the request and an aborted
// one lets it wait; from idle or a repeat it starts at once, so a new search ends a repeat.
// Success is not answered here: think sends 0x01 or 0x02 later.
void start_search() {
  const uint32_t frame = ldp::frame_of_text(s.digits.text());
  switch (s.search_state) {
    case searching: LOGW("caller didn't wait for search to complete, so we'll ignore the search request"); break;
    case search_aborted:
      if (s.queued_search) {
        // Only one search waits behind an aborted one; the board hears that this one failed.
        LOGW("tried to queue up two frames, this should never happen!");
        answer({error});
      } else {
        s.queued_search = frame;
        LOGD("next search request is queued until first search finishes aborting");
      }
      break;
    default:
      if (s.digits.count() == 0) {
        // Frame 0 in its place would show a picture the game never asked for.
        LOGW("search without a frame number refused");
        answer({error});
        s.search_state = idle;
      } else if (active_player->pre_search(frame, false)) {
        s.search_state = searching;
      } else {
        answer({error});
        s.search_state = idle;
      }
      break;
  }
  // Digits and mode are cleared on every path, refused ones included, so the next number starts
  // from nothing.
  s.digits.clear();
  s.command_mode = mode_none;
}

void enter() {
  switch (s.command_mode) {
    case mode_search: start_search(); break;
    // First Enter of a repeat: the number is the last frame, and the frame showing now becomes the
    // start. The mode then moves on so that the second Enter takes the pass count.
    case mode_repeat_end:
      s.repeat_end_frame = int(numtext::to_u32(s.digits.text(), 10));
      s.repeat_start_frame = int(active_player->get_current_frame());
      s.command_mode = mode_repeat_count;
      s.digits.clear();
      break;
    case mode_repeat_count: {
      // No digits means one pass; a typed 0 becomes -1, which repeat_pass never counts down.
      const int count = s.digits.count() == 0 ? 1 : int(numtext::to_u32(s.digits.text(), 10));
      s.repeat_count = count == 0 ? -1 : count;
      active_player->pre_play();
      s.command_mode = mode_none;
      s.digits.clear();
      s.search_state = repeating;
      break;
    }
    default: LOGW("called for an unknown command"); break;
  }
}

void frame_answer() {
  const std::string text = numtext::from_u32(active_player->get_current_frame(), 10, max_digits);
  if (!answers.push(reinterpret_cast<const uint8_t*>(text.data()), max_digits)) LOGW("answer queue full, answer dropped");
}

void status_answer() {
  const ldp_status status = active_player->get_status();
  if (status != LDP_PLAYING && status != LDP_PAUSED) LOGE("status was queried but we aren't prepared to handle it");
  answer({0x80, 0x00, 0x10, 0x00, uint8_t(status == LDP_PLAYING ? 0x01 : 0x20)});
}

// Only marks the search as aborted. The player may still be seeking, so think waits for it to
// leave LDP_SEARCHING before it starts a queued search or goes idle.
void clear_command() {
  if (s.search_state == searching) {
    LOGD("C.L. (0x56) sent during search");
    s.search_state = search_aborted;
  }
}

void prefixed(uint8_t byte) {
  if (!s.index_prefix) {
    LOGW("received unexpected 0x%02X", unsigned(byte));
    return;
  }
  if (byte == 0x00) {
    s.index_position_mode = true;
    s.index_x_received = s.index_y_received = false;
    s.index_prefix = false;
  } else if (byte == 0x01) {
    s.index_text_mode = true;
    s.index_prefix = false;
  } else {
    s.index_skip_next = true;  // the prefix stays armed
  }
}

void command(uint8_t byte) {
  if (byte >= '0' && byte <= '9') {
    add_digit(char(byte));
    set_busy(s.digit_delay);
    answer({ack});
    return;
  }
  switch (byte) {
    case 0x00:
    case 0x01:
    case 0x02: prefixed(byte); break;
    case 0x0A:
    case 0x14:
    case 0x1A:
    case 0x27:
    case 0x28:
    case 0x29:
    case 0x55:
    case 0x62:
    case 0x6E: break;
    case 0x24:
      active_player->disable_audio1();
      active_player->disable_audio2();
      break;
    case 0x25:
      active_player->enable_audio1();
      active_player->enable_audio2();
      break;
    case 0x3A:
      active_player->pre_play();
      set_busy(s.command_delay);
      answer({ack});
      break;
    // The acknowledgement is queued before enter runs, so a refused search reads as 0x0A and then
    // 0x02.
    case 0x40:
      set_busy(s.command_delay);
      answer({ack});
      enter();
      break;
    case 0x43:
      s.command_mode = mode_search;
      set_busy(s.command_delay);
      answer({ack});
      break;
    case 0x44:
      s.command_mode |= mode_repeat_end;
      answer({ack});
      break;
    case 0x46:
      active_player->enable_audio1();
      answer({ack});
      break;
    case 0x47:
      active_player->disable_audio1();
      answer({ack});
      break;
    case 0x48:
      active_player->enable_audio2();
      answer({ack});
      break;
    case 0x49:
      active_player->disable_audio2();
      answer({ack});
      break;
    case 0x4F:
      active_player->pre_pause();
      answer({ack});
      break;
    case 0x56:
      clear_command();
      set_busy(s.clear_delay);
      answer({ack});
      break;
    case 0x60: frame_answer(); break;
    case 0x67: status_answer(); break;
    case 0x80: s.index_prefix = true; break;
    case 0x81: index_display_enabled = 1; break;
    case 0x82: index_display_enabled = 0; break;
    default:
      LOGW("Unimplemented Sony LDP command received: 0x%s", numtext::from_u8(byte, 16, 0).c_str());
      answer({ack});
      break;
  }
}

// Takes X, then Y, then a third byte whose value is dropped and which ends the mode. write sends
// all three here, so values equal to command codes are still taken as coordinates.
void position_byte(uint8_t byte) {
  if (!s.index_x_received) {
    s.index_x = byte;
    s.index_x_received = true;
  } else if (!s.index_y_received) {
    s.index_y = byte;
    s.index_y_received = true;
  } else {
    s.index_position_mode = false;
  }
}

// Redraws all three lines from the last X and Y received. With X = 10 and Y = 10, x0 is 33 - 12 =
// 21 and y0 is 38 - 10 = 28; a 720-wide video draws at x = 36, other widths at x = 14, and the
// lines land at y = 28, 44 and 60.
void draw_index_text() {
  if (!active_game || !active_game->get_active_video_overlay()) return;
  const int x0 = int(s.index_x * 3.3 - 12.0);
  const int y0 = int(s.index_y * 3.8 - 10.0);
  const int x = active_player->get_video_width() == 720 ? x0 + 15 : x0 - 7;
  for (int line = 0; line < index_line_count; ++line) draw_line(index_lines[line].text, x, y0 + 16 * line);
  active_game->set_video_overlay_needs_update(true);
  active_game->blit();
}

// A text of mostly spaces blanks the start of every line instead of being stored.
void end_index_text() {
  // Only the first 32 characters count, so 21 spaces among them are enough to blank. An empty text
  // has none and is stored as an empty line.
  int spaces = 0;
  for (int i = 0; i < 32; ++i) spaces += s.index_text[i] == ' ';
  if (spaces <= 20) {
    index_text_line& line = index_lines[index_line];
    // At most 127 characters come from a zero-filled buffer, so the copy into 136 bytes always
    // ends in NUL.
    std::strncpy(line.text, s.index_text, sizeof line.text);
    line.x = s.index_x * 7 + 20;
    line.y = s.index_y * 5 + index_line * 38 + 20;
  } else {
    for (index_text_line& line : index_lines) std::memset(line.text, ' ', 11);
  }
  draw_index_text();
  s.index_text_length = 0;
  // text_byte writes no terminator, so the buffer has to be all zero before the next text.
  std::memset(s.index_text, 0, sizeof s.index_text);
  s.index_text_mode = false;
  s.index_line_chosen = false;
  s.index_text_cut = false;
}

void text_byte(uint8_t byte) {
  if (byte == 0x1A) {
    end_index_text();
  } else if (byte == 0x00 || byte == 0x0A || byte == 0x14) {
    if (!s.index_line_chosen) {
      index_line = byte / 10;
      s.index_line_chosen = true;
    }
  } else if (byte > 0x1F || byte == 0x13) {
    if (s.index_text_length < max_index_text) {
      s.index_text[s.index_text_length++] = char(byte);
    } else if (!s.index_text_cut) {
      LOGW("index text longer than %d characters is cut", max_index_text);
      s.index_text_cut = true;
    }
  }
}

// Starts the search that waited behind an aborted one, once the aborted one is over.
void start_queued_search() {
  if (!s.queued_search) {
    s.search_state = idle;
    return;
  }
  LOGD("Queued search is now being executed");
  if (active_player->pre_search(*s.queued_search, false)) {
    s.search_state = searching;
  } else {
    LOGD("Queued search failed");
    answer({error});
    s.search_state = idle;
  }
  s.queued_search.reset();
}

// Does nothing until the end frame is reached, then counts the pass. With a count of 2, the first
// arrival leaves 1, seeks back, plays and answers 0x01; the second leaves 0, pauses, answers 0x01
// and ends the repeat. A failed seek back answers 0x02 followed by 0x01.
void repeat_pass() {
  if (active_player->get_current_frame() < uint32_t(s.repeat_end_frame)) return;
  if (s.repeat_count > 0) --s.repeat_count;
  if (s.repeat_count == 0) {
    active_player->pre_pause();
    s.search_state = idle;
    answer({completion});
    return;
  }
  if (active_player->pre_search(uint32_t(s.repeat_start_frame), true)) {
    active_player->pre_play();
    answer({completion});
  } else {
    answer({error});
    s.search_state = idle;
    answer({completion});
  }
}

void think() {
  if (s.search_state == repeating) {
    repeat_pass();
    return;
  }
  if (s.search_state == idle) return;
  const ldp_status status = active_player->get_status();
  if (status == LDP_SEARCHING) return;
  if (s.search_state == search_aborted) {
    // The aborted search answers nothing of its own, however it ended.
    start_queued_search();
    return;
  }
  // A search that succeeded leaves the player paused; any other status once seeking is over counts
  // as failed.
  answer({status == LDP_PAUSED ? completion : error});
  s.search_state = idle;
}

}  // namespace

// The mode checks come before command so that coordinates and text are not run as commands. 0x80
// itself goes through command, which arms the prefix for a following 0x00, 0x01 or 0x02.
void write(uint8_t byte) {
  if (s.index_position_mode) {
    position_byte(byte);
  } else if (s.index_skip_next) {
    s.index_skip_next = false;
  } else if (s.index_text_mode) {
    text_byte(byte);
  } else {
    command(byte);
  }
}

uint8_t read() {
  uint8_t byte = 0;
  // busy is tested first, so a read during the busy time removes nothing from the queue.
  if (s.busy || !answers.pop(byte)) {
    LOGW("read when empty, this should never happen");
    return 0;
  }
  return byte;
}

bool result_ready() {
  think();
  return !answers.empty() && !s.busy;
}

void reset() {
  const double cycles_per_ms = cpu_get_hz(0) / 1000.0;
  s.clear_delay = uint32_t(clear_ms * cycles_per_ms + 0.5);
  s.digit_delay = uint32_t(digit_ms * cycles_per_ms + 0.5);
  s.command_delay = uint32_t(command_ms * cycles_per_ms + 0.5);
}

void set_text_drawer(text_drawer drawer) { draw_line = drawer ? drawer : video::draw_singleline_LDP1450; }

// The drawer and the index lines live outside s and are put back one by one. The busy times stay 0
// from here until reset computes them again.
void module_reset() {
  s = state_t{};
  answers.clear();
  std::memset(index_lines, 0, sizeof index_lines);
  index_line = 0;
  index_display_enabled = 0;
  draw_line = video::draw_singleline_LDP1450;
}

}  // namespace ldp1000
