// The VIP9500SG between a scripted board and a recording player: what the player is asked and the
// answers the board reads.
#include "players/vip9500sg.h"

#include <gtest/gtest.h>

#include "player_trace.h"
#include "ground/quit_flag.h"
#include "support/log_capture.h"

namespace players_test {
namespace {

// Sends the whole string within one step, so its commands share a cycle in the trace.
std::function<void()> w(const std::string& bytes) {
  return [bytes] {
    for (char b : bytes) vip9500sg::write(uint8_t(b));
  };
}
// Empties the answer queue into a single line, so a case checks the bytes, their order and that
// nothing else was waiting. An empty queue is noted as well, which lets a case prove that no
// answer came.
void poll() {
  std::string read;
  while (vip9500sg::result_ready()) read += hex(vip9500sg::read());
  note(read.empty() ? "nothing" : "read " + read);
}

// Most single-byte answers are the command's byte with bit 7 set: '%' is 0x25 and answers A5, ')'
// is 0x29 and answers A9. The frame goes out high byte first, so 1234 is 04 D2 behind the 6B of
// 'k'. In the skip case ')' has paused the disc before the second F10A; no skip is recorded for
// it, yet 41 C6 still follows the A9. In the Enter case the 12 survives the first 'A', so the 3
// makes it 123.
const trace_case kTraces[] = {
    {"the frame query answers 'k' and the frame's two bytes",
     [](recording_player& p, rig_game&) { p.show(1234, LDP_PAUSED); },
     {{40, w("k")}, {80, poll}},
     1,
     {"80 read 6B04D2"}},
    {"a search is answered 'A' 0xB0 once the player has found the frame",
     [](recording_player& p, rig_game&) { p.search_ms = 10; },
     {{40, w("+1000A")}, {80, poll}, {44000, poll}},
     12,
     {"40 search 1000", "80 nothing", "44000 read 41B0"}},
    {"a second search before the first is answered is dropped",
     [](recording_player& p, rig_game&) { p.search_ms = 10; },
     {{40, w("+1000A")}, {80, w("+2000A")}, {44000, poll}, {44040, poll}},
     12,
     {"40 search 1000", "44000 read 41B0", "44040 nothing"}},
    {"a shorter frame after a longer one",
     nullptr,
     {{40, w("+12345A")}, {80, poll}, {120, w("+678A")}, {160, poll}},
     1,
     {"40 search 12345", "80 read 41B0", "120 search 678", "160 read 41B0"}},
    // The boards' programs wait for the completion bytes and know no others: a search or skip
    // the player could not make is answered with them all the same, once.
    {"a search that fails is answered as done, once",
     [](recording_player& p, rig_game&) {
       // The failure comes only after 10 ms, so the poll at 44000 finds its answer and the one at
       // 44040 proves that it is not queued again.
       p.search_ms = 10;
       p.searches_fail = true;
     },
     {{40, w("+5A")}, {44000, poll}, {44040, poll}},
     12,
     {"40 search 5", "44000 read 41B0", "44040 nothing"}},
    {"a search with no frame is answered as done without asking the player",
     nullptr,
     {{40, w("+A")}, {80, poll}},
     1,
     {"80 read 41B0"}},
    {"a skip while playing is answered at once; one the player refuses is answered the same",
     [](recording_player& p, rig_game&) { p.show(100, LDP_PLAYING); },
     {{40, w("F10A")}, {80, poll}, {120, w(")")}, {160, w("F10A")}, {200, poll}},
     1,
     {"40 skip +10 to 110", "80 read 41C6", "120 pause", "200 read A941C6"}},
    {"Enter with no command keeps the digits for the next one",
     nullptr,
     {{40, w("12A+3A")}, {80, poll}},
     1,
     {"40 search 123", "80 read 41B0"}},
    {"play, reject, counter, reset and 'n' answers; variable speeds and unknown bytes none",
     nullptr,
     {{40, w("%S/LMhnQ?")}, {80, poll}},
     1,
     {"40 play", "80 read A5D3AFCCCDE8EE"}},
};

TEST(Vip9500sg, Traces) {
  for (const trace_case& c : kTraces) run_trace_case(c);
}

TEST(Vip9500sg, AFailedSearchIsLoggedOnceAndNeverEndsTheRun) {
  test_log::log_capture log;
  board_rig rig;
  recording_player player;
  player.searches_fail = true;
  w("+5A")();
  // Polls repeatedly without reading, so a failure handled anew at each poll would be logged more
  // than once.
  for (int i = 0; i < 5; ++i) vip9500sg::result_ready();
  EXPECT_EQ(test_log::logged_count("search failed"), 1u);
  EXPECT_FALSE(quit_flag_get());
  // The board reads the completion it waits for and can send its next command.
  EXPECT_EQ(vip9500sg::read(), 'A');
  // A failed search gives the same two bytes as a successful one; the log is where the difference
  // shows.
  EXPECT_EQ(vip9500sg::read(), 0xB0);
}

TEST(Vip9500sg, LogsForBadInput) {
  test_log::log_capture log;
  board_rig rig;
  recording_player player;
  // An empty queue reads as 0, so the value alone does not show that there was no answer; poll()
  // asks result_ready() before each read for that reason.
  EXPECT_EQ(vip9500sg::read(), 0);
  EXPECT_TRUE(test_log::logged("queue read when empty"));
  w("Q")();
  EXPECT_TRUE(test_log::logged("Unsupported variable speed command requested!"));
  w("?")();
  EXPECT_TRUE(test_log::logged("Unsupported VIP9500SG Command Received: 3f"));
  // Five digits fit, as in the 12345 search of the traces; the sixth one brings the message.
  w("123456")();
  EXPECT_TRUE(test_log::logged("Too many digits received for frame! (over 5)"));
}

}  // namespace
}  // namespace players_test
