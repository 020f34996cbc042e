/*
 * Models the player's side of the board's data latch and lines. Each assertion of the write line
 * passes the latched byte to process_cmd, which collects three bytes and then carries out the
 * command. In the other direction prepare_status takes a snapshot of frame and field,
 * read_status_byte shows the current byte, and falls of the read line step through the snapshot.
 * Both directions share one state, and preparing a status discards a command received only in
 * part.
 */
#include "players/vp931.h"

#include "ldp/ldp.h"
#include "ground/log.h"

namespace vp931 {
namespace {

constexpr int command_size = 3;
constexpr int status_size = 6;

struct state_t {
  uint8_t command[command_size] = {};
  uint32_t byte_count = 0;
  uint8_t data_byte = 0;
  // Raised by a write, prepare_status or set_dak; only reset and module_reset lower it.
  bool dak = false;
  bool status_ready = false;
  uint8_t status[status_size] = {};
  uint32_t status_index = 0;
  bool write_line = false, read_line = false, reset_line = false;
};
state_t s;

int bcd(uint8_t byte) { return (byte >> 4) * 10 + (byte & 0x0F); }

// The skip commands' three digits, or the search's five.
int bcd_to_number(int digits) {
  // For F1 23 45 the low part is 345 and the whole is 10000 + 2000 + 345 = 12345; for 00 E1 23 the
  // three digits give 123.
  const int low = (s.command[1] & 0x0F) * 100 + bcd(s.command[2]);
  return digits == 3 ? low : (s.command[0] & 0x0F) * 10000 + (s.command[1] >> 4) * 1000 + low;
}

// On the second field of a frame short of the target the player skips to the frame before it;
// otherwise it searches the target and plays from there.
void search_and_play() {
  const int target = bcd_to_number(5);
  const int current = int(active_player->get_current_frame());
  const bool second_field = active_player->get_vblanks_since_frame_change() & 1;
  // With target 1000 and current 500 the skip is 499 frames, to 999. Signed numbers keep target 0
  // on the search path, as target - 1 is then -1.
  if (second_field && current < target - 1) {
    LOGD("Search and Play (skip) to frame %d", target);
    active_player->pre_skip_forward(uint32_t(target - 1 - current));
    return;
  }
  active_player->pre_search(uint32_t(target), true);
  active_player->pre_play();
}

void log_unsupported() {
  LOGW("Unsupported Command Received: %x %x %x", unsigned(s.command[0]), unsigned(s.command[1]), unsigned(s.command[2]));
}

void transport_command() {
  const uint8_t b1 = s.command[1];
  if (b1 == 0x00) {
    if (active_player->get_status() != LDP_PLAYING) active_player->pre_play();
  } else if (b1 == 0x10) {
    LOGD("play reverse received - ignored");
  } else if (b1 == 0x20) {
    active_player->pre_pause();
  } else if ((b1 & 0xF0) == 0xE0) {
    // The low four bits of this byte are the hundreds digit, so only the high four choose the
    // direction.
    active_player->pre_skip_forward(uint32_t(bcd_to_number(3)));
  } else if ((b1 & 0xF0) == 0xF0) {
    active_player->pre_skip_backward(uint32_t(bcd_to_number(3)));
  } else {
    log_unsupported();
  }
}

void carry_out() {
  const uint8_t b0 = s.command[0];
  LOGD("CMD: %x %x %x", unsigned(b0), unsigned(s.command[1]), unsigned(s.command[2]));
  if (b0 == 0x00) {
    transport_command();
  } else if (b0 == 0x02) {
    LOGD("Audio commands: Implement Me!");
  } else if ((b0 & 0xF0) == 0xD0) {
    LOGD("Search and Halt command: Implement Me!");
  } else if ((b0 & 0xF0) == 0xF0) {
    search_and_play();
  } else {
    LOGE("Unsupported Command Received: %x %x %x", unsigned(b0), unsigned(s.command[1]), unsigned(s.command[2]));
  }
}

}  // namespace

void reset() {
  s.dak = false;
  s.status_ready = false;
}

void set_data_byte(uint8_t value) { s.data_byte = value; }

void change_write_line(bool asserted) {
  // The byte must be latched before the line is asserted; holding the line asserted hands over
  // nothing more.
  if (asserted == s.write_line) return;
  if (asserted) {
    if (!s.dak) LOGW("write line asserted when DAK wasn't active (ie buffer was full)");
    s.dak = true;
    process_cmd(s.data_byte);
  }
  s.write_line = asserted;
}

void change_read_line(bool level) {
  if (level == s.read_line) return;
  if (!level) {
    // Six falls pass the six bytes, and the seventh drops status_ready.
    if (s.status_index < status_size) ++s.status_index;
    else s.status_ready = false;
  }
  s.read_line = level;
}

void change_reset_line(bool asserted) {
  if (asserted == s.reset_line) return;
  if (asserted) LOGD("RESET received! (ignored)");
  s.reset_line = asserted;
}

void process_cmd(uint8_t byte) {
  s.command[s.byte_count++] = byte;
  if (s.byte_count < command_size) return;
  // Back to 0 before the command runs, so the next byte starts a new one.
  s.byte_count = 0;
  carry_out();
}

void prepare_status() {
  const uint32_t frame = active_player->get_current_frame();
  const bool second_field = active_player->get_vblanks_since_frame_change() & 1;
  // Frame 12345 becomes A1 23 45 on the second field and F1 23 45 on the first; digits above the
  // fifth are lost.
  s.status[0] = uint8_t((second_field ? 0xA0 : 0xF0) | (frame / 10000 % 10));
  s.status[1] = uint8_t((frame / 1000 % 10) << 4 | (frame / 100 % 10));
  s.status[2] = uint8_t((frame / 10 % 10) << 4 | (frame % 10));
  s.status[3] = s.status[4] = s.status[5] = 0;
  s.dak = true;
  s.status_ready = true;
  s.byte_count = 0;
  s.status_index = 0;
}

uint8_t read_status_byte() { return s.status_index < status_size ? s.status[s.status_index] : 0; }

bool get_dak() { return s.dak; }
void set_dak() { s.dak = true; }
bool get_status_ready() { return s.status_ready; }

void module_reset() { s = state_t{}; }

}  // namespace vp931
