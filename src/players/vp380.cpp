/*
 * Gathers bytes into a line and, at its terminator, compares the line with the known commands and
 * carries out the first that matches. Playing, audio and searches go to the one player object,
 * while display commands change the index-text lines shared with ldp1000. A search finishes inside
 * the write that ends its line, so its reply is already waiting when write returns and
 * result_ready has no need to poll the player.
 */
#include "players/vp380.h"

#include <cctype>
#include <cstring>

#include "ldp/ldp.h"
#include "players/ldp1000.h"
#include "players/reply_buffers.h"
#include "ground/log.h"
#include "ground/numtext.h"

namespace vp380 {
namespace {

constexpr char carriage_return = 0x0D;
constexpr char line_end = 0x12;
constexpr char form_feed = 0x0C;
constexpr char text_end = 0x40;
constexpr int max_line = 31;
constexpr int frame_digits = 5;

struct state_t {
  char line[max_line + 1] = {};
  int length = 0;
  bool line_too_long = false;
  char search_frame[frame_digits + 1] = {};
  bool search_pending = false;
  players::reply_stack replies;
};
state_t s;

// A reply that does not fit is dropped whole: an unread frame reply takes seven of the nine bytes,
// so a three-byte search reply after it is refused.
void reply(const uint8_t* bytes, int count) {
  if (!s.replies.push_answer(bytes, count)) LOGE("vp380 stack overflow (increase its size)");
}

bool is(const char* text, int length) { return length == int(std::strlen(text)) && std::strncmp(s.line, text, length) == 0; }
bool starts(const char* text, int length) {
  const int n = int(std::strlen(text));
  return length >= n && std::strncmp(s.line, text, n) == 0;
}
// F, five characters, R, as in F12345R. Characters after the R are allowed, and search checks the
// digits.
bool is_search_command(int length) { return length >= 7 && s.line[0] == 'F' && s.line[6] == 'R'; }
// D/W, row, column, one character, the text.
bool is_display_command(int length) { return length >= 8 && starts("D/W", length); }

void frame_reply() {
  char text[frame_text_size];
  ldp::format_frame(active_player->get_current_frame(), text);
  uint8_t bytes[frame_digits + 2] = {'F'};
  std::memcpy(bytes + 1, text, frame_digits);
  bytes[frame_digits + 1] = carriage_return;
  reply(bytes, sizeof bytes);
}

// Carries out the search the line asked for and answers it.
void think() {
  if (!s.search_pending) return;
  s.search_frame[frame_digits] = 0;
  if (active_player->pre_search(ldp::frame_of_text(s.search_frame), true)) {
    const uint8_t bytes[] = {'A', '0', carriage_return};
    reply(bytes, sizeof bytes);
  } else {
    LOGW("VP380: search to %s did not succeed; no reply", s.search_frame);
  }
  s.search_pending = false;
}

void search() {
  std::memcpy(s.search_frame, s.line + 1, frame_digits);
  s.search_frame[frame_digits] = 0;
  // Checked before the search is marked pending, so a bad number never reaches the player, and the
  // board gets no reply.
  for (int i = 0; i < frame_digits; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s.search_frame[i]))) {
      LOGE("VP380: search to a frame that is no number: %s", s.line);
      return;
    }
  }
  s.search_pending = true;
  think();
}

void clear_index_lines() {
  // Only the text goes; x and y stay, so display_write can still find an emptied line by its row.
  for (ldp1000::index_text_line& line : ldp1000::index_lines) line.text[0] = 0;
}

// Writes the text to the line already at that row, else to the next line in turn.
void display_write(int length) {
  char field[3] = {s.line[3], s.line[4], 0};
  // Row 02 gives 2 * 36 - 20 = 52, and column 03 below gives 3 * 34 = 102.
  const int y = int(numtext::to_u32(field, 10)) * 36 - 20;
  field[0] = s.line[5];
  field[1] = s.line[6];
  const int x = int(numtext::to_u32(field, 10)) * 34;
  int l = ldp1000::index_line;
  for (int i = 0; i < ldp1000::index_line_count; ++i) {
    if (ldp1000::index_lines[i].y == y) {
      l = i;
      break;
    }
  }
  ldp1000::index_text_line& line = ldp1000::index_lines[l];
  int n = 0;
  // The character at index 7 is skipped. Copying ends at text_end, at the end of the line or with
  // one place left for the closing zero.
  for (int i = 8; i < length && s.line[i] != text_end && n < ldp1000::index_line_size - 1; ++i) line.text[n++] = s.line[i];
  line.text[n] = 0;
  line.x = x;
  line.y = y;
  ldp1000::index_display_enabled = 1;
  // The turn moves on from the line just written, also when the row chose it, and wraps to 0 after
  // the last.
  ldp1000::index_line = (l + 1) % ldp1000::index_line_count;
}

void execute(int length) {
  if (is("?F", length)) {
    frame_reply();
  } else if (is_search_command(length)) {
    search();
  } else if (is("D/HCL", length)) {
    clear_index_lines();
  } else if (is("N", length)) {
    active_player->pre_play();
  } else if (is("*", length)) {
    active_player->pause();
  } else if (is_display_command(length)) {
    display_write(length);
  } else if (is("X", length)) {
    clear_index_lines();
    ldp1000::index_line = 0;
  } else if (starts(",1", length)) {
    const uint8_t bytes[] = {'S'};
    reply(bytes, 1);
  } else if (is("D/E0", length)) {
    ldp1000::index_display_enabled = 0;
  } else if (is("D/E1", length)) {
    ldp1000::index_display_enabled = 1;
  } else if (starts("B1", length)) {
    active_player->enable_audio2();
  } else if (starts("A1", length)) {
    active_player->enable_audio1();
  } else if (is("B0", length)) {
    active_player->disable_audio2();
  } else if (is("A0", length)) {
    active_player->disable_audio1();
  }
}

}  // namespace

void write(char byte) {
  if (byte == form_feed) return;
  if (byte != carriage_return && byte != line_end) {
    if (s.length < max_line) s.line[s.length++] = byte;
    else s.line_too_long = true;
    return;
  }
  const int length = s.length;
  // Reset before the line is carried out; execute works from the saved length and the zero placed
  // after the text.
  s.length = 0;
  s.line[length] = 0;
  if (s.line_too_long) {
    LOGW("VP380: command line longer than %d characters dropped: %s...", max_line, s.line);
    s.line_too_long = false;
    return;
  }
  execute(length);
}

int read() {
  uint8_t byte = 0;
  // The int result keeps -1 apart from a reply byte of 0xFF.
  return s.replies.pop(byte) ? byte : -1;
}

bool result_ready() { return s.replies.size() != 0; }

void module_reset() { s = state_t{}; }

}  // namespace vp380
