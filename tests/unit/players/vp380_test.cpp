// The VP380 between a scripted board and a recording player: command lines in, what the player is
// asked, the replies read and the index-text lines its display commands write.
#include "players/vp380.h"

#include <gtest/gtest.h>

#include <cstring>

#include "player_trace.h"
#include "players/ldp1000.h"
#include "support/log_capture.h"

namespace players_test {
namespace {

// The end character is a parameter because 0x12 closes a line as well as a carriage return.
std::function<void()> line(std::string text, char end = '\r') {
  return [text, end] {
    for (char c : text) vp380::write(c);
    vp380::write(end);
  };
}
// read() gives a negative number once nothing is left, so the loop needs no result_ready() and the
// int must not be narrowed before the test.
void drain() {
  std::string read;
  for (int byte = vp380::read(); byte >= 0; byte = vp380::read()) read += hex(unsigned(byte));
  note(read.empty() ? "nothing" : "read " + read);
}

// Replies are text ended by 0D: 46 30 30 30 34 32 0D is F00042, and 41 30 0D is A0. The 3 ms
// search ends inside the write of its line, yet the next step is still stamped 80, so that wait
// does not count as CPU 0 cycles. A frame reply takes seven bytes and two do not fit together, so
// the second is left out whole and the first stays intact. Forty characters exceed the line limit
// of 31, and the query after them is still understood.
const trace_case kTraces[] = {
    {"the frame query",
     [](recording_player& p, rig_game&) { p.show(42, LDP_PAUSED); },
     {{40, line("?F")}, {80, drain}},
     1,
     {"80 read 4630303034320D"}},
    {"a search is carried out before the line's write returns, then answered",
     [](recording_player& p, rig_game&) { p.search_ms = 3; },
     {{40, line("F01000R")}, {80, drain}},
     5,
     {"40 search 1000", "80 read 41300D"}},
    {"a search that fails has no reply",
     [](recording_player& p, rig_game&) { p.searches_fail = true; },
     {{40, line("F01000R")}, {80, drain}},
     1,
     {"40 search 1000", "80 nothing"}},
    {"a search to a frame that is no number is not made",
     nullptr,
     {{40, line("F01X00R")}, {80, drain}},
     1,
     {"80 nothing"}},
    {"a second frame query that does not fit is dropped whole",
     [](recording_player& p, rig_game&) { p.show(42, LDP_PAUSED); },
     {{40, line("?F")}, {80, line("?F")}, {120, drain}},
     1,
     {"120 read 4630303034320D"}},
    {"play, the back end's pause, standby answer and audio; 0x12 ends a line too",
     [](recording_player& p, rig_game&) { p.show(42, LDP_PAUSED); },
     {{40, line("N")}, {80, line("*", 0x12)}, {120, line(",1")}, {160, line("A0")}, {200, line("B0")}, {240, line("A1x")},
      {280, line("B1")}, {320, drain}},
     1,
     {"40 play", "80 pause", "160 audio1 off", "200 audio2 off", "240 audio1 on", "280 audio2 on", "320 read 53"}},
    {"a line feed is kept as a character, so the query is not recognised",
     nullptr,
     {{40, line("?F\n")}, {80, drain}},
     1,
     {"80 nothing"}},
    {"form feeds are ignored and an over-long line is dropped",
     [](recording_player& p, rig_game&) { p.show(7, LDP_PAUSED); },
     {{40, line(std::string(40, 'Z'))}, {80, line("?\fF")}, {120, drain}},
     1,
     {"120 read 4630303030370D"}},
};

TEST(Vp380, Traces) {
  for (const trace_case& c : kTraces) run_trace_case(c);
}

class Vp380Display : public ::testing::Test {
 protected:
  // The board is built before the player and outlives it, the same order as in run_trace_case.
  board_rig rig;
  recording_player player;
};

TEST_F(Vp380Display, AWriteGoesToTheLineAtItsRowOrElseToTheNextLine) {
  // The first two digits are the row and the next two set x: row 1 gives y 16 and 02 gives x 68.
  // The text starts after one more character and stops at the '@'.
  line("D/W0102xFIRST@")();
  EXPECT_STREQ(ldp1000::index_lines[0].text, "FIRST");
  EXPECT_EQ(ldp1000::index_lines[0].x, 68);
  EXPECT_EQ(ldp1000::index_lines[0].y, 16);
  EXPECT_EQ(ldp1000::index_line, 1);
  EXPECT_EQ(ldp1000::index_display_enabled, 1);
  // Row 2 is y 52; line 1 already there takes the text.
  ldp1000::index_lines[1].y = 52;
  ldp1000::index_line = 0;
  line("D/W0200xSECOND@junk")();
  EXPECT_STREQ(ldp1000::index_lines[1].text, "SECOND");
  EXPECT_EQ(ldp1000::index_line, 2);
}

TEST_F(Vp380Display, WithoutItsEndMarkTheTextRunsToTheEndOfTheLine) {
  line("D/W0101xOPEN ENDED")();
  EXPECT_STREQ(ldp1000::index_lines[0].text, "OPEN ENDED");
}

TEST_F(Vp380Display, AShortDisplayLineWritesNothing) {
  line("D/W0101xLONG TEXT@")();
  // Ends before the column and the text. The earlier line and index_line must both stay as the
  // first write left them.
  line("D/W01")();
  EXPECT_STREQ(ldp1000::index_lines[0].text, "LONG TEXT");
  EXPECT_EQ(ldp1000::index_line, 1);
}

TEST_F(Vp380Display, ClearingAndSwitchingTheDisplay) {
  line("D/W0101xA@")();
  line("D/W0201xB@")();
  // Clearing empties the texts but leaves index_line at 2; it takes the X command to bring it back
  // to 0.
  line("D/HCL")();
  EXPECT_EQ(ldp1000::index_lines[0].text[0], 0);
  EXPECT_EQ(ldp1000::index_lines[1].text[0], 0);
  EXPECT_EQ(ldp1000::index_line, 2);
  line("X")();
  EXPECT_EQ(ldp1000::index_line, 0);
  line("D/E0")();
  EXPECT_EQ(ldp1000::index_display_enabled, 0);
  line("D/E1")();
  EXPECT_EQ(ldp1000::index_display_enabled, 1);
}

TEST(Vp380, OverflowIsLoggedAndReadsStayInBounds) {
  test_log::log_capture log;
  board_rig rig;
  recording_player player;
  player.show(1, LDP_PAUSED);
  line("?F")();
  line("?F")();
  EXPECT_TRUE(test_log::logged("vp380 stack overflow (increase its size)"));
  // The seven bytes are F00001 and its carriage return from the first query. The -1 after them
  // shows that no part of the second reply was stored.
  for (int i = 0; i < 7; ++i) EXPECT_GE(vp380::read(), 0);
  EXPECT_EQ(vp380::read(), -1);
  EXPECT_FALSE(vp380::result_ready());
  line(std::string(100, 'Q'))();
  EXPECT_TRUE(test_log::logged("VP380: command line longer than 31 characters dropped"));
}

}  // namespace
}  // namespace players_test
