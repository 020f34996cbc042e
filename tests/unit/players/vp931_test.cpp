// The VP931 between a scripted board and a recording player: three-byte commands through the data
// latch and the write line, and the six status bytes read through the read line.
#include "players/vp931.h"

#include <gtest/gtest.h>

#include "player_trace.h"
#include "support/log_capture.h"

namespace players_test {
namespace {

// Latches each byte and pulses the write line.
std::function<void()> command(std::vector<uint8_t> bytes) {
  // The closure owns a copy of the bytes because the trace table keeps it and runs it long after
  // this call has returned.
  return [bytes] {
    for (uint8_t b : bytes) {
      // The latch is set before the line rises so that the pulse finds the right byte; dropping
      // the line again gives the next byte an edge of its own.
      vp931::set_data_byte(b);
      vp931::change_write_line(true);
      vp931::change_write_line(false);
    }
  };
}
// Prepares the status and reads its six bytes and one more, strobing the read line after each.
void status() {
  vp931::prepare_status();
  std::string read;
  // Reading comes before the strobe, so the first byte must be there as soon as the status is
  // prepared, and each pulse then moves on by one. The seventh round reads past the end.
  for (int i = 0; i < 7; ++i) {
    read += hex(vp931::read_status_byte());
    vp931::change_read_line(true);
    vp931::change_read_line(false);
  }
  // The expected traces carry no " ready", so a status still ready after the seventh strobe fails
  // the case.
  note("status " + read + (vp931::get_status_ready() ? " ready" : ""));
}

void on_frame(recording_player& p, uint32_t frame, ldp_status state, uint32_t vblanks) {
  p.show(frame, state);
  p.set_vblanks_since_frame_change(vblanks);
}

// The first command's low digits, E1 23, mean +123: 1000 becomes 1123. The second, F0 05, ends at
// 995 and not 1118, because the recording player notes a skip without moving from frame 1000. For
// target 12345 on the second field, frame 12000 skips +344 to 12344, while frame 12344 is already
// there and so searches. In the status, two vblanks give F1 23 45 and one gives A0 06 78.
const trace_case kTraces[] = {
    {"skips forward and backward by three BCD digits",
     [](recording_player& p, rig_game&) { on_frame(p, 1000, LDP_PLAYING, 0); },
     {{40, command({0x00, 0xE1, 0x23})}, {80, command({0x00, 0xF0, 0x05})}},
     1,
     {"40 skip +123 to 1123", "80 skip -5 to 995"}},
    {"search and play on the second field of a frame short of the target skips to the frame before",
     [](recording_player& p, rig_game&) { on_frame(p, 12000, LDP_PLAYING, 1); },
     {{40, command({0xF1, 0x23, 0x45})}},
     1,
     {"40 skip +344 to 12344"}},
    {"search and play on the second field at or past the frame before searches and plays",
     [](recording_player& p, rig_game&) { on_frame(p, 12344, LDP_PLAYING, 1); },
     {{40, command({0xF1, 0x23, 0x45})}},
     1,
     {"40 search 12345", "40 play"}},
    {"search and play on the first field searches and plays",
     [](recording_player& p, rig_game&) { on_frame(p, 100, LDP_PAUSED, 0); },
     {{40, command({0xF1, 0x23, 0x45})}},
     1,
     {"40 search 12345", "40 play"}},
    {"play does nothing while playing; pause; play again",
     [](recording_player& p, rig_game&) { on_frame(p, 100, LDP_PLAYING, 0); },
     {{40, command({0x00, 0x00, 0x00})}, {80, command({0x00, 0x20, 0x00})}, {120, command({0x00, 0x00, 0x00})}},
     1,
     {"80 pause", "120 play"}},
    {"the status bytes: field, then the frame in BCD; a seventh read gives 0 and clears ready",
     [](recording_player& p, rig_game&) { on_frame(p, 12345, LDP_PAUSED, 2); },
     {{40, status}, {80, [] { on_frame(static_cast<recording_player&>(*active_player), 678, LDP_PAUSED, 1); }},
      {120, status}},
     1,
     {"40 status F1234500000000", "120 status A0067800000000"}},
};

TEST(Vp931, Traces) {
  for (const trace_case& c : kTraces) run_trace_case(c);
}

// A new rig starts with DAK inactive, so the first byte draws the message. The count of one shows
// that the other two bytes found DAK active, and the pause shows that the first byte was kept.
TEST(Vp931, AWriteWithoutAcknowledgeIsLoggedAndStillTaken) {
  test_log::log_capture log;
  board_rig rig;
  recording_player player;
  player.show(10, LDP_PLAYING);
  EXPECT_FALSE(vp931::get_dak());
  command({0x00, 0x20, 0x00})();
  EXPECT_EQ(test_log::logged_count("write line asserted when DAK wasn't active (ie buffer was full)"), 1u);
  EXPECT_TRUE(vp931::get_dak());
  EXPECT_EQ(trace(), (std::vector<std::string>{"0 pause"}));
}

// The loop checks ready before each of six strobes and once more after the sixth; the seventh
// strobe clears it.
TEST(Vp931, TheStatusIsReadyUntilTheStrobeAfterTheSixth) {
  board_rig rig;
  recording_player player;
  player.show(5, LDP_PAUSED);
  vp931::prepare_status();
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(vp931::get_status_ready()) << i;
    vp931::change_read_line(true);
    vp931::change_read_line(false);
  }
  EXPECT_TRUE(vp931::get_status_ready());
  vp931::change_read_line(true);
  vp931::change_read_line(false);
  EXPECT_FALSE(vp931::get_status_ready());
  vp931::reset();
  EXPECT_FALSE(vp931::get_dak());
}

TEST(Vp931, UnsupportedCommandsAreLogged) {
  test_log::log_capture log;
  board_rig rig;
  recording_player player;
  // Fifteen bytes make five commands of three. The log prints each byte in hex without a leading
  // zero, so 00 30 01 reads "0 30 1".
  command({0x00, 0x30, 0x01, 0x12, 0x34, 0x56, 0x02, 0, 0, 0xD1, 0, 0, 0x00, 0x10, 0})();
  EXPECT_TRUE(test_log::logged("Unsupported Command Received: 0 30 1"));
  EXPECT_TRUE(test_log::logged("Unsupported Command Received: 12 34 56"));
  // Audio, search and halt, play reverse: logged at debug level only, and nothing else.
  EXPECT_TRUE(trace().empty());
}

}  // namespace
}  // namespace players_test
