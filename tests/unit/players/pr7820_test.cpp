// The PR-7820 between a scripted board and a recording player: what the player is asked, when, and
// what the READY line says.
#include "players/pr7820.h"

#include <gtest/gtest.h>

#include "player_trace.h"
#include "support/log_capture.h"

namespace players_test {
namespace {

std::function<void()> w(uint8_t command) {
  return [command] { pr7820::write(command); };
}
// read_ready() is true while the line says busy, the reverse of what its name suggests, so the
// trace spells the state out.
void ready() { note(pr7820::read_ready() ? "busy" : "ready"); }

// The bytes do not follow the order of the digits, so the cases name them. Commands stay as bytes:
// 0xF7 searches, 0xF3 is auto-stop, 0xF4 and 0xFC are audio 1 and 2.
constexpr uint8_t d0 = 0x3F, d1 = 0x0F, d2 = 0x8F, d3 = 0x4F, d4 = 0x2F, d5 = 0xAF, d6 = 0x6F, d7 = 0x1F;

// At 4 MHz a millisecond is 4000 cycles, so a 10 ms search made at cycle 280 is still busy at
// 39960 and over by 44000. The auto-stop case starts at frame 95 with target 100 and looks again
// at 800000, 200 ms in; the pause is noted ahead of "busy" because the READY read itself issues
// it. In the audio case digits 2 and 7 before 0xF4 switch audio 1 off, while 7 alone before 0xFC
// switches audio 2 on.
const trace_case kTraces[] = {
    {"busy from power-on", nullptr, {{40, ready}}, 1, {"40 busy"}},
    {"a search keeps the last five digits and is busy until the player has found the frame",
     [](recording_player& p, rig_game&) { p.search_ms = 10; },
     {{40, w(d1)}, {80, w(d2)}, {120, w(d3)}, {160, w(d4)}, {200, w(d5)}, {240, w(d6)}, {280, w(0xF7)}, {320, ready},
      {39960, ready}, {44000, ready}, {48000, ready}},
     12,
     {"280 search 23456", "320 busy", "39960 busy", "44000 ready", "48000 ready"}},
    {"a search with no digits is refused without asking the player, and READY comes back",
     nullptr,
     {{40, w(0xF7)}, {80, ready}},
     1,
     {"80 ready"}},
    {"a search the player refuses leaves READY free",
     [](recording_player& p, rig_game&) { p.refuse_searches = true; },
     {{40, w(d1)}, {80, w(0xF7)}, {120, ready}},
     1,
     {"80 search 1", "120 ready"}},
    {"a search refused while another runs keeps the player busy until that one ends",
     [](recording_player& p, rig_game&) { p.search_ms = 10; },
     {{40, w(d1)}, {80, w(0xF7)}, {120, w(d2)}, {160, w(0xF7)}, {200, ready}, {44000, ready}},
     12,
     {"80 search 1", "200 busy", "44000 ready"}},
    {"a search that fails frees READY",
     [](recording_player& p, rig_game&) {
       // The delay keeps the failure from showing at once, so the read at 120 still sees busy and
       // the one at 44000 sees the line freed.
       p.search_ms = 10;
       p.searches_fail = true;
     },
     {{40, w(d1)}, {80, w(0xF7)}, {120, ready}, {44000, ready}},
     12,
     {"80 search 1", "120 busy", "44000 ready"}},
    {"auto-stop plays and pauses at the first READY read that finds the frame reached, once",
     [](recording_player& p, rig_game&) { p.show(95, LDP_PAUSED); },
     {{40, w(d1)}, {80, w(d0)}, {120, w(d0)}, {160, w(0xF3)}, {200, ready}, {800000, ready}, {800040, ready}},
     201,
     {"160 play", "200 busy", "800000 pause", "800000 busy", "800040 busy"}},
    {"auto-stop with no digits only plays", nullptr, {{40, w(0xF3)}, {80, ready}}, 1, {"40 play", "80 busy"}},
    {"audio without digits toggles; with digits the oldest one decides",
     nullptr,
     {{40, w(0xF4)}, {80, w(0xF4)}, {120, w(d2)}, {160, w(d7)}, {200, w(0xF4)}, {240, w(d7)}, {280, w(0xFC)}},
     1,
     {"40 audio1 off", "80 audio1 on", "200 audio1 off", "280 audio2 on"}},
    {"play, still and normal speed",
     nullptr,
     {{40, w(0xFD)}, {80, w(0xFB)}, {120, w(0xA3)}},
     1,
     {"40 play", "80 pause", "120 speed 1/1"}},
};

TEST(Pr7820, Traces) {
  for (const trace_case& c : kTraces) run_trace_case(c);
}

TEST(Pr7820, UnsupportedBytesAreLoggedAndNoOperationIsSilent) {
  test_log::log_capture log;
  board_rig rig;
  recording_player player;
  pr7820::write(0xFF);
  // Checked before 0xFE is written, because the capture keeps what was logged and the later
  // message would be counted too.
  EXPECT_EQ(test_log::logged_count("Unsupported PR-7820 Command Received"), 0u);
  pr7820::write(0xFE);
  EXPECT_TRUE(test_log::logged("Unsupported PR-7820 Command Received: fe"));
  EXPECT_TRUE(trace().empty());
}

TEST(Pr7820, ARefusedSearchIsLogged) {
  test_log::log_capture log;
  board_rig rig;
  recording_player player;
  player.refuse_searches = true;
  // A digit has to come first: with none typed, the search is turned down before the player is
  // asked and its refusal would not be exercised.
  pr7820::write(d1);
  pr7820::write(0xF7);
  EXPECT_TRUE(test_log::logged("Bad search from player!"));
}

}  // namespace
}  // namespace players_test
