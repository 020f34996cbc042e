// The LD-V1000 between a scripted board and a recording player: what the player is asked, when,
// and what the board reads back; the strobe chain at the board's clock.
#include "players/ldv1000.h"

#include <gtest/gtest.h>

#include "player_trace.h"
#include "support/log_capture.h"

namespace players_test {
namespace {

// A command as the boards send it: the handshake byte, then the command.
std::function<void()> cmd(uint8_t command) {
  // The 0xFF comes first because a command is ignored while bit 7 of the status is clear. If the
  // bit is already set, the 0xFF changes nothing, so this works in either state.
  return [command] {
    ldv1000::write(0xFF);
    ldv1000::write(command);
  };
}
// A byte written with no handshake before it.
std::function<void()> raw(uint8_t byte) {
  return [byte] { ldv1000::write(byte); };
}
// Each read takes one reply off the stack when there is one, so the number of reads in a case
// matters as much as their cycles.
void rd() { note_read(ldv1000::read()); }

// Digit bytes do not contain the digit's value: 0x0F, 0x8F, 0x4F and then 0xF7 search for frame
// 123.
constexpr uint8_t d0 = 0x3F, d1 = 0x0F, d2 = 0x8F, d3 = 0x4F, d5 = 0xAF;

void playing_at(recording_player& p, uint32_t frame) { p.show(frame, LDP_PLAYING); }

// Cycles are counted at 4 MHz, so half a second is 2,000,000: a search sent at 160 still reads
// 0x50 at 2000120 and reads 0xD0 from 2000160 on. The run length must reach past the last step,
// hence 501 ms there. Bit 7 tells whether a command may follow: 0x7C and 0xFC are the same status
// with the bit clear and set. Frame numbers are read as ASCII digits, so 65613 - 65536 = 77 gives
// 30 30 30 37 37.
const trace_case kTraces[] = {
    {"a search reports 0x50 for half a second of CPU 0, then 0xD0",
     [](recording_player& p, rig_game&) { p.search_ms = 10; },
     {{40, cmd(d1)}, {80, cmd(d2)}, {120, cmd(d3)}, {160, cmd(0xF7)}, {200, rd}, {2000120, rd}, {2000160, rd}, {2000200, rd}},
     501,
     {"160 search 123", "200 read 50", "2000120 read 50", "2000160 read D0", "2000200 read D0"}},
    {"a search the player refuses reads 0x90 at once",
     [](recording_player& p, rig_game&) { p.refuse_searches = true; },
     {{40, cmd(d1)}, {80, cmd(0xF7)}, {120, rd}, {160, rd}},
     1,
     {"80 search 1", "120 read 90", "160 read 90"}},
    {"a search with no frame entered is refused without asking the player",
     nullptr,
     {{40, cmd(0xF7)}, {80, rd}},
     1,
     {"80 read 90"}},
    {"a search that fails reads 0x90 once the search time is over",
     [](recording_player& p, rig_game&) {
       // The player fails after 10 ms, but the board is told only when the search time is over, at
       // 80 + 2,000,000 = 2000080.
       p.search_ms = 10;
       p.searches_fail = true;
     },
     {{40, cmd(d1)}, {80, cmd(0xF7)}, {120, rd}, {2000080, rd}},
     501,
     {"80 search 1", "120 read 50", "2000080 read 90"}},
    {"a blocking search answers four 0x50 before its result",
     [](recording_player& p, rig_game&) {
       p.search_ms = 5;
       // The four 0x50 are counted in reads, not in time: the fifth read gives the result at cycle
       // 280, less than a tenth of a millisecond after the search was sent.
       p.set_use_nonblocking_searching(false);
     },
     {{40, cmd(d1)}, {80, cmd(0xF7)}, {120, rd}, {160, rd}, {200, rd}, {240, rd}, {280, rd}},
     10,
     {"80 search 1", "120 read 50", "160 read 50", "200 read 50", "240 read 50", "280 read D0"}},
    {"a blocking search with instant seeking answers its result at once",
     [](recording_player& p, rig_game&) {
       p.set_use_nonblocking_searching(false);
       // Takes away the four 0x50 of the case before, so the first read already has the result.
       ldv1000::enable_instant_seeking();
     },
     {{40, cmd(d1)}, {80, cmd(0xF7)}, {120, rd}},
     1,
     {"80 search 1", "120 read D0"}},
    {"a non-blocking search with instant seeking ends when the player's does",
     [](recording_player& p, rig_game&) {
       p.search_ms = 3;
       // Here the setting drops the half-second wait: the 3 ms search is still running at 12000
       // and has ended by the read at 16000, long before cycle 2000080.
       ldv1000::enable_instant_seeking();
     },
     {{40, cmd(d1)}, {80, cmd(0xF7)}, {120, rd}, {12000, rd}, {16000, rd}},
     4,
     {"80 search 1", "120 read 50", "12000 read 50", "16000 read D0"}},
    {"the frame query reads most significant digit first; a second one before they are read adds nothing",
     [](recording_player& p, rig_game&) { p.show(1234, LDP_PAUSED); },
     {{40, cmd(0xC2)}, {80, cmd(0xC2)}, {120, rd}, {160, rd}, {200, rd}, {240, rd}, {280, rd}, {320, rd}},
     1,
     {"120 read 30", "160 read 31", "200 read 32", "240 read 33", "280 read 34", "320 read 7C"}},
    {"the frame query reports a frame above 65535 modulo 65536",
     [](recording_player& p, rig_game&) { p.show(65536 + 77, LDP_PAUSED); },
     {{40, cmd(0xC2)}, {80, rd}, {120, rd}, {160, rd}, {200, rd}, {240, rd}},
     1,
     {"80 read 30", "120 read 30", "160 read 30", "200 read 37", "240 read 37"}},
    {"play reads 0x64", nullptr, {{40, cmd(0xFD)}, {80, rd}}, 1, {"40 play", "80 read 64"}},
    {"1X while stopped plays muted; play then restores only the channels that are on",
     nullptr,
     {{40, cmd(d0)}, {80, cmd(0xF4)}, {120, cmd(0xA3)}, {160, rd}, {200, cmd(0xFD)}, {240, rd}},
     1,
     {"80 audio1 off", "120 play", "120 audio1 off", "120 audio2 off", "120 speed 1/1", "160 read 2E", "200 audio2 on",
      "240 read 64"}},
    {"1X while playing only sets the speed",
     [](recording_player& p, rig_game&) { playing_at(p, 100); },
     {{40, cmd(0xA3)}, {80, rd}},
     1,
     {"40 speed 1/1", "80 read 7C"}},
    {"skip commands skip ten times their number plus one",
     [](recording_player& p, rig_game&) { playing_at(p, 100); },
     {{40, cmd(0xB1)}, {80, cmd(0xBA)}},
     1,
     {"40 skip +11 to 111", "80 skip +101 to 201"}},
    {"speed commands",
     nullptr,
     {{40, cmd(0xA1)}, {80, cmd(0xA2)}, {120, cmd(0xA4)}, {160, cmd(0xA7)}},
     1,
     {"40 speed 1/4", "80 speed 1/2", "120 speed 2/1", "160 speed 5/1"}},
    {"audio: an odd last digit turns the channel on, an even one off, none toggles it",
     nullptr,
     {{40, cmd(d1)}, {80, cmd(0xF4)}, {120, cmd(d2)}, {160, cmd(0xFC)}, {200, cmd(0xFC)}, {240, cmd(0xF4)}},
     1,
     {"80 audio1 on", "160 audio2 off", "200 audio2 on", "240 audio1 off"}},
    {"only 0xFF is taken while bit 7 is clear; 0xFF while it is set changes nothing",
     [](recording_player& p, rig_game&) { playing_at(p, 100); },
     {{40, raw(0xF9)}, {80, raw(0xFB)}, {120, rd}, {160, raw(0xFF)}, {200, rd}, {240, raw(0xFF)}, {280, rd}},
     1,
     {"120 read 7C", "200 read FC", "280 read FC"}},
    {"the Badlands board sends digits back to back",
     [](recording_player&, rig_game& board) { board.set_game_type(13); },
     {{40, raw(d1)}, {80, raw(d2)}, {120, raw(d3)}, {160, raw(0xF7)}},
     1,
     {"160 search 123"}},
    {"other boards need the handshake between digits",
     nullptr,
     {{40, raw(d1)}, {80, raw(d2)}, {120, raw(0xF7)}, {160, rd}},
     1,
     {"160 read 7C"}},
    {"auto-stop plays and pauses at the first read that finds the frame reached",
     [](recording_player& p, rig_game&) { p.show(495, LDP_PAUSED); },
     {{40, cmd(d5)}, {80, cmd(d0)}, {120, cmd(d0)}, {160, cmd(0xF3)}, {200, rd}, {800000, rd}, {800040, rd}},
     201,
     {"160 play", "200 read 54", "800000 pause", "800000 read 65", "800040 read 65"}},
    {"auto-stop with no frame entered pauses at the first read",
     [](recording_player& p, rig_game&) { p.show(10, LDP_PAUSED); },
     {{40, cmd(0xF3)}, {80, rd}},
     1,
     {"40 play", "80 pause", "80 read 65"}},
    {"still reads 0x65", [](recording_player& p, rig_game&) { playing_at(p, 100); }, {{40, cmd(0xFB)}, {80, rd}}, 1,
     {"40 pause", "80 read 65"}},
    {"the Badlands skip back searches 16 frames back",
     [](recording_player& p, rig_game& board) {
       board.set_game_type(13);
       // 100 - 16 = 84 is the frame searched for.
       p.show(100, LDP_PAUSED);
     },
     {{40, cmd(0x20)}, {80, rd}},
     1,
     {"40 search 84", "80 read 7C"}},
    {"the Badlands skip back from a frame below 16 fails without a search",
     [](recording_player& p, rig_game& board) {
       board.set_game_type(13);
       // 10 - 16 would fall below zero, so the player is not asked and the board reads 0x90.
       p.show(10, LDP_PAUSED);
     },
     {{40, cmd(0x20)}, {80, rd}},
     1,
     {"80 read 90"}},
};

TEST(Ldv1000, Traces) {
  for (const trace_case& c : kTraces) run_trace_case(c);
}

// Guards against a search time fixed in cycles: the 2,000,000 that are right at 4 MHz would last a
// whole second here. Sent at 40, the search must end at 1000040. Slices of 20 cycles keep 100 of
// them in a millisecond, as in the 4 MHz cases.
TEST(Ldv1000, TheSearchTimeFollowsTheClock) {
  // At 2 MHz half a second is 1,000,000 cycles.
  run_trace_case({"2 MHz",
                  [](recording_player& p, rig_game&) { p.search_ms = 10; },
                  {{20, cmd(d1)}, {40, cmd(0xF7)}, {1000020, rd}, {1000040, rd}},
                  501,
                  {"40 search 1", "1000020 read 50", "1000040 read D0"}},
                 2000000, 20);
}

TEST(Ldv1000, ASecondFrameQueryIsRefusedWholeWithTheOverflowWarning) {
  test_log::log_capture log;
  board_rig rig;
  recording_player player;
  player.show(42, LDP_PAUSED);
  // Needs no 0xFF before it, because a freshly reset interpreter has bit 7 set (status 0xFC).
  ldv1000::write(0xC2);
  ldv1000::write(0xFF);
  // The first query's five digits leave four free places in the nine-byte stack, so another five
  // cannot fit. None of them is pushed; a partial push would mix digits of two answers.
  ldv1000::write(0xC2);
  EXPECT_EQ(test_log::logged_count("ERROR: LD-V1000 stack overflow (increase its size)"), 1u);
  std::string read;
  // Five reads empty the stack and the sixth falls through to the plain status, 0x7C.
  for (int i = 0; i < 6; ++i) read += hex(ldv1000::read());
  EXPECT_EQ(read, "30303034327C");
}

// `stack_push` returns 1 when it stored the byte and 0 when the stack is full. Reads return the
// last byte pushed first, so a reply of several bytes has to be pushed in reverse.
TEST(Ldv1000, SingleRepliesFillTheNineByteStack) {
  board_rig rig;
  for (int i = 0; i < 9; ++i) EXPECT_EQ(ldv1000::stack_push(uint8_t(i)), 1);
  EXPECT_EQ(ldv1000::stack_push(9), 0);
  for (int i = 8; i >= 0; --i) EXPECT_EQ(ldv1000::read(), i);
}

// The four edges expected after one vertical blank, in order, for one board clock.
struct strobe_case {
  uint32_t hz;
  uint32_t slice;
  std::vector<rig_game::strobe_edge> edges;
};

// At 4 MHz the blank falls at cycle 4000. The status strobe follows 27.1 + 500 microseconds later,
// 108 + 2000 cycles with the fraction dropped, at 6108. Then 26, 54 and 25 microseconds add 104,
// 216 and 100 cycles: 6212, 6428 and 6528. At 2 MHz the blank is at 2000 and the steps are 54 +
// 1000, 52, 108 and 50.
TEST(Ldv1000, TheStrobeChainAfterEachVerticalBlank) {
  // The player's first vertical blank falls at the end of the first millisecond. Its steps are
  // 27.1, 500, 26, 54 and 25 microseconds apart, in cycles at the board's clock.
  const strobe_case cases[] = {
      {4000000, 40, {{6108, true, true}, {6212, true, false}, {6428, false, true}, {6528, false, false}}},
      {2000000, 20, {{3054, true, true}, {3106, true, false}, {3214, false, true}, {3264, false, false}}},
  };
  for (const strobe_case& c : cases) {
    SCOPED_TRACE(c.hz);
    board_rig rig(c.hz, c.slice);
    recording_player player;
    // Vsync already counts as active before any blank has been reported; the check after the run
    // shows that the chain has ended it.
    EXPECT_TRUE(ldv1000::is_vsync_active());
    // The chain starts from this report, so without the hook no strobe would come.
    rig.game.on_vblank = ldv1000::report_vsync;
    std::vector<std::string> lines;
    rig.game.on_strobe = [&](bool status_line, bool asserted) {
      // Only the asserting edges are labelled. The letters come from the interpreter's own
      // queries, so "status S" proves that the query agrees with the edge and that the other
      // strobe is not active at that moment.
      if (!asserted) return;
      lines.push_back(std::string(status_line ? "status" : "command") +
                      (ldv1000::is_status_strobe_active() ? " S" : "") + (ldv1000::is_command_strobe_active() ? " C" : ""));
    };
    // Long enough for one whole chain: the blank comes after 1 ms and the last edge about 0.63 ms
    // later.
    rig.run_ms(2);
    // Must stop the test here, since the loop below indexes the first four edges.
    ASSERT_GE(rig.game.strobes.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(rig.game.strobes[i].cycle, c.edges[i].cycle) << i;
      EXPECT_EQ(rig.game.strobes[i].status_line, c.edges[i].status_line) << i;
      EXPECT_EQ(rig.game.strobes[i].asserted, c.edges[i].asserted) << i;
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"status S", "command C"}));
    EXPECT_FALSE(ldv1000::is_vsync_active());
  }
}

TEST(Ldv1000, AStrobeBoardExchangesBytesOnTheStrobes) {
  // A board that reads the status on the status strobe and writes its next byte on the command
  // strobe, as the superd board does.
  board_rig rig;
  recording_player player;
  // Longer than the time between two vertical blanks, so at least one status strobe finds the
  // search still running and 0x50 is seen before 0xD0.
  player.search_ms = 20;
  ldv1000::enable_instant_seeking();
  // One byte goes out per command strobe, so the six bytes need six vertical blanks and the search
  // starts on the sixth.
  std::vector<uint8_t> to_send = {0xFF, d1, 0xFF, d2, 0xFF, 0xF7};
  size_t next = 0;
  std::vector<std::string> statuses;
  rig.game.on_vblank = ldv1000::report_vsync;
  rig.game.on_strobe = [&](bool status_line, bool asserted) {
    if (!asserted) return;
    if (status_line) {
      const uint8_t status = ldv1000::read();
      // Only changes are kept, because the same status is read on many strobes once the search is
      // over.
      if (statuses.empty() || statuses.back() != hex(status)) statuses.push_back(hex(status));
    } else if (next < to_send.size()) {
      ldv1000::write(to_send[next++]);
    }
  };
  rig.run_ms(200);
  // The sixth vertical blank falls at the end of millisecond 83; its command strobe 2,428 cycles on.
  EXPECT_EQ(trace(), (std::vector<std::string>{"334428 search 12"}));
  // The first 0xFF changes nothing. Each digit then clears bit 7 (7C), each later 0xFF sets it
  // again (FC), and the search reads 50 until it ends with D0.
  EXPECT_EQ(statuses, (std::vector<std::string>{"FC", "7C", "FC", "7C", "FC", "50", "D0"}));
}

// Covers the reset that the scheduler runs at CPU start. It drops the status and the entered
// digits but keeps instant seeking, which the module reset between games does clear.
TEST(Ldv1000, ResetConvertsTimesAndClearsEntryButKeepsSettings) {
  board_rig rig;
  recording_player player;
  ldv1000::enable_instant_seeking();
  ldv1000::write(d1);
  ldv1000::write(0xFF);
  // Leaves bit 7 clear, so the 0xFC read after the reset can only come from the reset.
  ldv1000::write(0xF9);
  ldv1000::reset();
  EXPECT_EQ(ldv1000::read(), 0xFC);
  EXPECT_EQ(ldv1000::get_entered_number(), 0);
  // Instant seeking survives a reset: the search's end is seen at once.
  ldv1000::write(d1);
  ldv1000::write(0xFF);
  ldv1000::write(0xF7);
  // No board time passes after the search is sent. Without instant seeking this read would still
  // give 0x50.
  EXPECT_EQ(ldv1000::read(), 0xD0);
}

}  // namespace
}  // namespace players_test
