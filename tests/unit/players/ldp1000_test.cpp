// The LDP-1000 between a scripted board and a recording player: what the player is asked, when the
// answers may be read (after the busy times, counted in CPU-0 cycles), and the index text drawn.
#include "players/ldp1000.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "player_trace.h"
#include "ground/quit_flag.h"
#include "support/log_capture.h"

namespace players_test {
namespace {

// The bytes are captured by value because the step runs long after the argument is gone. They are
// all written at one cycle, with no poll between them.
std::function<void()> w(std::vector<uint8_t> bytes) {
  return [bytes] {
    for (uint8_t b : bytes) ldp1000::write(b);
  };
}
std::function<void()> w(uint8_t byte) { return w(std::vector<uint8_t>{byte}); }
std::function<void()> text(const std::string& t) { return w(std::vector<uint8_t>(t.begin(), t.end())); }

// The board polls at every slice end and reads all the answers it is given.
void poll() {
  // Answers that are ready together make a single entry, such as "0A02", so the trace also proves
  // which of them were released at the same poll. A poll that finds nothing leaves no entry.
  std::string read;
  while (ldp1000::result_ready()) read += hex(ldp1000::read());
  if (!read.empty()) note("read " + read);
}

// A board that writes its steps and polls: trace cases run it through their steps.
std::vector<step> with_polling(std::vector<step> steps, uint64_t until) {
  // Merges the steps with one poll per 40 cycles, relying on the steps being sorted by cycle. A
  // step goes in before the poll of the same cycle, so a command with no busy time shows its
  // answer at once: 0x5B written at 40 gives "40 read 0A". Steps later than the last poll are
  // dropped, so the case must run long enough to hold them all.
  std::vector<step> out;
  size_t i = 0;
  for (uint64_t cycle = 40; cycle <= until; cycle += 40) {
    while (i < steps.size() && steps[i].cycle <= cycle) out.push_back(steps[i++]);
    out.push_back({cycle, poll});
  }
  return out;
}

trace_case polled(const char* name, std::function<void(recording_player&, rig_game&)> setup, std::vector<step> steps,
                  uint64_t ms, std::vector<std::string> expected) {
  // 4000 is the number of cycles in a millisecond at 4 MHz, so 2 ms gives polls from 40 up to
  // 8000.
  return {name, std::move(setup), with_polling(std::move(steps), ms * 4000), ms, std::move(expected)};
}

// Each expected line starts with CPU 0's cycle. A busy time shows at the first poll after it is
// over: a digit written at 40 takes 1.2 x 4000 = 4800 cycles, is over at 4840 and is read at 4880.
// Likewise 2.6 ms is 10400 cycles (40 to 10480) and 4.3 ms is 17200 (40 to 17280). The query
// answers are ASCII digits in hex, so 3030313233 is "00123".
TEST(Ldp1000, Traces) {
  const trace_case cases[] = {
      polled("a digit is answered once 1.2 ms of CPU 0 have passed", nullptr, {{40, w('1')}}, 2, {"4880 read 0A"}),
      polled("a second digit restarts the busy time; both answers wait for its end", nullptr,
             {{40, w('1')}, {400, w('2')}}, 2, {"5240 read 0A0A"}),
      polled("a search: every byte acknowledged, then 0x01 once the player has found the frame",
             [](recording_player& p, rig_game&) { p.search_ms = 10; },
             {{40, w(0x43)}, {20040, w('1')}, {40040, w('2')}, {60040, w('3')}, {80040, w('4')}, {100040, w('5')},
              {120040, w(0x40)}},
             45,
             {"10480 read 0A", "24880 read 0A", "44880 read 0A", "64880 read 0A", "84880 read 0A", "104880 read 0A",
              "120040 search 12345", "130480 read 0A", "160040 read 01"}),
      polled("a search the player refuses answers 0x02 behind its acknowledge",
             [](recording_player& p, rig_game&) { p.refuse_searches = true; },
             {{40, w(0x43)}, {20040, w('1')}, {40040, w(0x40)}}, 15,
             {"10480 read 0A", "24880 read 0A", "40040 search 1", "50480 read 0A02"}),
      polled("a search with no frame entered answers 0x02 without asking the player", nullptr,
             {{40, w(0x43)}, {20040, w(0x40)}}, 10, {"10480 read 0A", "30480 read 0A02"}),
      polled("a search that fails answers 0x02",
             [](recording_player& p, rig_game&) {
               // The failure arrives with the end of the search, not with the acknowledge: 40040 +
               // 10 x 4000 = 80040.
               p.search_ms = 10;
               p.searches_fail = true;
             },
             {{40, w(0x43)}, {20040, w('7')}, {40040, w(0x40)}}, 25,
             {"10480 read 0A", "24880 read 0A", "40040 search 7", "50480 read 0A", "80040 read 02"}),
      polled("a search entered after a clear waits for the cleared one and is answered alone",
             [](recording_player& p, rig_game&) { p.search_ms = 40; },
             {{40, w(0x43)}, {20040, w('1')}, {40040, w(0x40)}, {44040, w(0x56)}, {64040, w(0x43)}, {84040, w('2')},
              {104040, w(0x40)}},
             95,
             {"10480 read 0A", "24880 read 0A", "40040 search 1", "61280 read 0A0A", "74480 read 0A", "88880 read 0A",
              "114480 read 0A", "200040 search 2", "360040 read 01"}),
      polled("the frame query answers five digits and no acknowledge",
             [](recording_player& p, rig_game&) { p.show(123, LDP_PAUSED); }, {{40, w(0x60)}}, 1,
             {"40 read 3030313233"}),
      polled("the status query while playing and while paused",
             [](recording_player& p, rig_game&) { p.show(10, LDP_PLAYING); },
             {{40, w(0x67)}, {80, w(0x4F)}, {120, w(0x67)}}, 1,
             {"40 read 8000100001", "80 pause", "80 read 0A", "120 read 8000100020"}),
      polled("play is acknowledged after 2.6 ms", nullptr, {{40, w(0x3A)}}, 3, {"40 play", "10480 read 0A"}),
      polled("clear is acknowledged after 4.3 ms", nullptr, {{40, w(0x56)}}, 5, {"17280 read 0A"}),
      polled("audio commands: 0x24 and 0x25 unanswered, single channels acknowledged", nullptr,
             {{40, w(0x24)}, {80, w(0x25)}, {120, w(0x46)}, {160, w(0x47)}, {200, w(0x48)}, {240, w(0x49)}}, 1,
             {"40 audio1 off", "40 audio2 off", "80 audio1 on", "80 audio2 on", "120 audio1 on", "120 read 0A",
              "160 audio1 off", "160 read 0A", "200 audio2 on", "200 read 0A", "240 audio2 off", "240 read 0A"}),
      polled("an unknown command is acknowledged", nullptr, {{40, w(0x5B)}}, 1, {"40 read 0A"}),
      polled("a repeat with no count plays one pass, then stills and answers 0x01",
             [](recording_player& p, rig_game&) { p.show(100, LDP_PLAYING); },
             {{40, w(0x44)}, {20040, w('1')}, {40040, w('0')}, {60040, w('5')}, {80040, w(0x40)}, {100040, w(0x40)}},
             170,
             {"40 read 0A", "24880 read 0A", "44880 read 0A", "64880 read 0A", "90480 read 0A", "110480 read 0A",
              "600040 pause", "600040 read 01"}),
      polled("position bytes and the discarded mode byte take no acknowledge; the prefix stays armed for them",
             nullptr, {{40, w({0x80, 0x02, 0x55, 0x00, 10, 20, 30})}, {80, w({0x80, 0x3A, 0x00, 1, 2, 3})}, {120, w(0x3A)}}, 4,
             {"80 play", "10560 read 0A0A"}),
  };
  // The cases share the interpreter's module-wide state, so each one needs a start of its own and
  // must not count on what an earlier case left.
  for (const trace_case& c : cases) run_trace_case(c);
}

// One call of the text drawer. The text is copied into a string, so the entry stays valid when the
// interpreter reuses its buffer.
struct drawn {
  std::string text;
  int x, y;
};
// The drawer is a free function with no pointer to the fixture, so the list it fills has to be
// reachable without one. It outlives the tests, which is why the fixture clears it on both sides
// of each test.
std::vector<drawn>& drawings() {
  static std::vector<drawn> list;
  return list;
}
void record_drawing(char* text, int x, int y) { drawings().push_back({text, x, y}); }

// The rig is declared before the player, so the interpreters are reset before the player exists,
// and the player is destroyed while the rig still stands.
class Ldp1000Text : public ::testing::Test {
 protected:
  void SetUp() override {
    drawings().clear();
    // Set here, after the rig's constructor has run its module reset, because that reset would put
    // the drawer back.
    ldp1000::set_text_drawer(record_drawing);
    rig.game.use_overlay(320, 240);
  }
  void TearDown() override { drawings().clear(); }
  // Places the text at (x, y) and writes `t` into `line` (0, 1 or 2).
  void write_line(uint8_t x, uint8_t y, int line, const std::string& t) {
    w({0x80, 0x00, x, y, 0x00})();
    w({0x80, 0x01, uint8_t(line * 10)})();
    text(t)();
    // 0x1A ends the text; without it the next bytes would still belong to this line.
    w(0x1A)();
  }
  board_rig rig;
  recording_player player;
};

TEST_F(Ldp1000Text, ALineIsStoredAndAllThreeAreDrawn) {
  write_line(100, 50, 1, "HELLO");
  EXPECT_STREQ(ldp1000::index_lines[1].text, "HELLO");
  // The stored position uses another scale than the drawn one: x is 720 and y is 308 here, while
  // the text is drawn at 311 and 180.
  EXPECT_EQ(ldp1000::index_lines[1].x, 100 * 7 + 20);
  EXPECT_EQ(ldp1000::index_lines[1].y, 50 * 5 + 38 + 20);
  // x: 100 x 3.3 - 12 = 318, less 7 on a 640-wide disc; y: 50 x 3.8 - 10 = 180, lines 16 apart.
  ASSERT_EQ(drawings().size(), 3u);
  // Lines never written are still passed to the drawer, as empty strings.
  EXPECT_EQ(drawings()[0].text, "");
  EXPECT_EQ(drawings()[1].text, "HELLO");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(drawings()[i].x, 311);
    EXPECT_EQ(drawings()[i].y, 180 + 16 * i);
  }
  // The three lines share one repaint.
  EXPECT_EQ(rig.game.blits, 1);
  // Text and position bytes take no acknowledge, so the board has nothing to read afterwards.
  EXPECT_FALSE(ldp1000::result_ready());
}

TEST_F(Ldp1000Text, OnA720WideDiscTheTextMovesRight) {
  player.set_video_width(720);
  write_line(100, 50, 0, "A");
  ASSERT_EQ(drawings().size(), 3u);
  // 22 pixels to the right of the 311 that the same position gives on a 640-wide disc.
  EXPECT_EQ(drawings()[0].x, 333);
}

TEST_F(Ldp1000Text, NothingIsDrawnWithoutAnOverlay) {
  // A width of 0 leaves a null surface in place. The text must still be stored, and only the
  // drawing is skipped.
  rig.game.use_overlay(0, 0);
  write_line(1, 1, 2, "QUIET");
  EXPECT_STREQ(ldp1000::index_lines[2].text, "QUIET");
  EXPECT_TRUE(drawings().empty());
}

// The third text, 21 spaces, acts on all three lines: the first 11 characters of each become
// spaces. "ABCDEFGHIJKLMNOP" keeps only its last five letters, the two-letter line grows to 11
// spaces, and the 21 spaces themselves are not stored at full length.
TEST_F(Ldp1000Text, MostlySpacesBlankTheStartOfEveryLine) {
  write_line(1, 1, 0, "ABCDEFGHIJKLMNOP");
  write_line(1, 1, 1, "XY");
  write_line(1, 1, 2, std::string(21, ' '));
  EXPECT_STREQ(ldp1000::index_lines[0].text, "           LMNOP");
  EXPECT_STREQ(ldp1000::index_lines[1].text, "           ");
  EXPECT_STREQ(ldp1000::index_lines[2].text, "           ");
}

TEST_F(Ldp1000Text, ATextLongerThan127CharactersIsCut) {
  test_log::log_capture log;
  std::string long_text;
  // A running alphabet instead of one repeated letter, so that text kept from the wrong place
  // would not compare equal.
  for (int i = 0; i < 200; ++i) long_text += char('A' + i % 26);
  write_line(1, 1, 0, long_text);
  EXPECT_EQ(std::string(ldp1000::index_lines[0].text), long_text.substr(0, 127));
  // 73 characters are over the limit, yet the warning comes once for the whole text.
  EXPECT_EQ(test_log::logged_count("index text longer than 127 characters is cut"), 1u);
}

TEST_F(Ldp1000Text, TheFirstLineByteOfATextChoosesItsLine) {
  w({0x80, 0x01, 0x14, 0x0A})();
  text("Z")();
  w(0x1A)();
  EXPECT_STREQ(ldp1000::index_lines[2].text, "Z");
}

TEST(Ldp1000, BoardBytesNeverRaiseTheQuitFlag) {
  test_log::log_capture log;
  board_rig rig;
  recording_player player;
  // Far longer than the 10 ms run below, so the first search is still under way at the end and the
  // 0x02 can only come from the search that could not be queued.
  player.search_ms = 100;
  // A read with nothing to read.
  EXPECT_EQ(ldp1000::read(), 0);
  EXPECT_TRUE(test_log::logged("read when empty, this should never happen"));
  // An Enter with no command before it.
  ldp1000::write(0x40);
  EXPECT_TRUE(test_log::logged("called for an unknown command"));
  // A read while busy.
  EXPECT_EQ(ldp1000::read(), 0);
  // A second search queued behind an aborted one: answered as failed.
  w({0x43, '1', 0x40, 0x56, 0x43, '2', 0x40, 0x43, '3', 0x40})();
  EXPECT_TRUE(test_log::logged("tried to queue up two frames, this should never happen!"));
  // Checked before `run_ms`, which uses the same flag to stop and clears it on return, and so
  // would hide a flag raised by the bytes.
  EXPECT_FALSE(quit_flag_get());
  rig.run_ms(10);
  std::string read;
  while (ldp1000::result_ready()) read += hex(ldp1000::read());
  // Eleven acknowledges, one for the lone Enter and one for each of the ten bytes, and then the
  // failed search.
  EXPECT_EQ(read, "0A0A0A0A0A0A0A0A0A0A0A02");
}

TEST(Ldp1000, TheStatusQueryWhileStoppedIsLogged) {
  test_log::log_capture log;
  board_rig rig;
  recording_player player;
  ldp1000::write(0x67);
  EXPECT_TRUE(test_log::logged("status was queried but we aren't prepared to handle it"));
  std::string read;
  while (ldp1000::result_ready()) read += hex(ldp1000::read());
  // The query has no busy time, so it can be read without running the board. The answer is the one
  // a paused player gives.
  EXPECT_EQ(read, "8000100020");
}

TEST(Ldp1000, AnEndlessRepeatReturnsToItsStartAgainAndAgain) {
  board_rig rig;
  recording_player player;
  player.show(100, LDP_PLAYING);
  // Repeats up to frame 103 from where the player stands, frame 100. The count '0' makes it
  // endless, whereas an Enter with no count plays a single pass.
  w({0x44, '1', '0', '3', 0x40, '0', 0x40})();
  int passes = 0;
  rig.game.on_slice = [&](uint64_t) {
    // Answers are drained at every slice, and each finished pass adds one 0x01 among the
    // acknowledges.
    while (ldp1000::result_ready())
      if (ldp1000::read() == 0x01) ++passes;
  };
  rig.run_ms(1000);
  EXPECT_GE(passes, 3);
  // A counted repeat ends in a pause, so a pause in the trace would mean that the endless one had
  // stopped.
  for (const std::string& line : trace()) EXPECT_EQ(line.find("pause"), std::string::npos) << line;
  EXPECT_NE(std::find_if(trace().begin(), trace().end(),
                         [](const std::string& l) { return l.find("search 100") != std::string::npos; }),
            trace().end());
}

}  // namespace
}  // namespace players_test
