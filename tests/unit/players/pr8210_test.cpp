// The PR-8210 between a scripted board and a recording player: command words in, what the player
// is asked and the frame the board reads back.
#include "players/pr8210.h"

#include <gtest/gtest.h>

#include "player_trace.h"
#include "support/log_capture.h"

namespace players_test {
namespace {

// A valid word carries its five-bit code between a header of 001 and a footer of 00.
unsigned word(unsigned code) { return 0x80 | code << 2; }
// A digit's code: bit 0 set, the digit's four bits reversed above it.
unsigned digit_code(unsigned digit) {
  // Digit bit 3 moves to bit 1, bit 2 stays, bit 1 moves to bit 3 and bit 0 to bit 4. So 5 gives 1
  // + 4 + 16 = 21, and 8 gives 1 + 2 = 3.
  return 1 | (digit & 8) >> 2 | (digit & 4) | (digit & 2) << 2 | (digit & 1) << 4;
}
// These codes are even, while a digit's code has bit 0 set, so no command here can be taken for a
// digit.
constexpr unsigned seek = 26, play = 20, pause = 10, step_forward = 4, step_backward = 18, audio1 = 14, audio2 = 22;

// Takes a finished word, which lets a case send zero or stray high bits; code() and digit() go
// through it with a well-formed one.
std::function<void()> send(unsigned w) {
  return [w] { pr8210::command(w); };
}
std::function<void()> code(unsigned c) { return send(word(c)); }
std::function<void()> digit(unsigned d) { return send(word(digit_code(d))); }
void frame() { note("frame " + std::to_string(pr8210::get_current_frame())); }

// A word equal to the one before it is taken as a repeat, so a case that wants the same command
// twice puts another word, such as zero, between. In the high-bits case 0xFCB8 and then 0xB8
// switch audio 1 once, which shows that the upper bits are dropped before the comparison. In the
// step case searches take no time, so the step back at 160 starts from 101 and asks for 100. Frame
// 65541 reads as 65541 - 65536 = 5.
const trace_case kTraces[] = {
    {"seek, digits, seek: the first seek only arms entry; the second searches",
     [](recording_player& p, rig_game&) { p.search_ms = 10; },
     {{40, code(seek)}, {80, digit(1)}, {120, digit(2)}, {160, digit(3)}, {200, code(seek)}, {240, frame}, {44000, frame}},
     12,
     {"200 search 123", "240 frame 0", "44000 frame 123"}},
    {"later searches need no opening seek",
     nullptr,
     {{40, code(seek)}, {80, digit(4)}, {120, code(seek)}, {160, frame}, {200, digit(4)}, {240, digit(5)}, {280, code(seek)},
      {320, frame}},
     1,
     {"120 search 4", "160 frame 4", "280 search 45", "320 frame 45"}},
    {"a digit before any seek is lost",
     nullptr,
     {{40, digit(7)}, {80, code(seek)}, {120, code(seek)}},
     1,
     {}},
    {"a sixth digit discards all of them",
     nullptr,
     {{40, code(seek)}, {80, digit(1)}, {120, digit(2)}, {160, digit(3)}, {200, digit(4)}, {240, digit(5)}, {280, digit(6)},
      {320, code(seek)}},
     1,
     {}},
    {"a seek while the player searches starts nothing and drops the digits",
     [](recording_player& p, rig_game&) { p.search_ms = 10; },
     {{40, code(seek)}, {80, digit(1)}, {120, code(seek)}, {160, digit(2)}, {200, code(seek)}, {44000, frame}},
     12,
     {"120 search 1", "44000 frame 1"}},
    {"a search that fails reads frame 0",
     [](recording_player& p, rig_game&) {
       // With the delay, the read at 160 falls inside the search and the one at 44000 after its
       // failure; both must give 0.
       p.search_ms = 10;
       p.searches_fail = true;
     },
     {{40, code(seek)}, {80, digit(9)}, {120, code(seek)}, {160, frame}, {44000, frame}, {44040, frame}},
     12,
     {"120 search 9", "160 frame 0", "44000 frame 0", "44040 frame 0"}},
    {"play after a finished search the board never read a frame of reaches the player",
     [](recording_player& p, rig_game&) { p.search_ms = 10; },
     {{40, code(seek)}, {80, digit(2)}, {120, code(seek)}, {44000, code(play)}, {44040, frame}},
     12,
     {"120 search 2", "44000 play", "44040 frame 2"}},
    {"a word repeated acts once; with a zero word between it acts twice",
     nullptr,
     {{40, code(audio1)}, {80, code(audio1)}, {120, send(0)}, {160, code(audio1)}, {200, code(audio2)}},
     1,
     {"40 audio1 off", "160 audio1 on", "200 audio2 off"}},
    {"bits above bit 9 are ignored",
     nullptr,
     {{40, send(0xFC00 | word(audio1))}, {80, code(audio1)}},
     1,
     {"40 audio1 off"}},
    {"play, pause and steps",
     [](recording_player& p, rig_game&) { p.show(100, LDP_STOPPED); },
     {{40, code(play)}, {80, code(pause)}, {120, code(step_forward)}, {160, code(step_backward)}, {200, frame}},
     1,
     {"40 play", "80 pause", "120 search 101", "160 search 100", "200 frame 100"}},
    {"the frame read while playing, modulo 65536",
     [](recording_player& p, rig_game&) { p.show(65536 + 5, LDP_PLAYING); },
     {{40, frame}},
     1,
     {"40 frame 5"}},
};

TEST(Pr8210, Traces) {
  for (const trace_case& c : kTraces) run_trace_case(c);
}

TEST(Pr8210, MalformedWordsAreReportedOnceAndTheZeroWordIsSilent) {
  test_log::log_capture log;
  board_rig rig;
  recording_player player;
  // 0x81 has the right header but ends in 01 instead of 00. The second copy is a repeat and adds
  // no report. 0x80 is well formed with code 0, so the count of bad words must still be 1 after
  // it.
  pr8210::command(0x81);
  pr8210::command(0x81);
  pr8210::command(0);
  pr8210::command(0x80);
  EXPECT_EQ(test_log::logged_count("Bad header or footer"), 1u);
  pr8210::command(word(7));
  // Code 7 passes the header and footer test, so it gets as far as the command lookup and is
  // reported by its code, not as a bad word.
  EXPECT_TRUE(test_log::logged("Unknown command 7"));
  EXPECT_TRUE(trace().empty());
}

TEST(Pr8210, AFailedSearchWarnsOnce) {
  test_log::log_capture log;
  board_rig rig;
  recording_player player;
  // search_ms stays 0, so the search has already failed at the first look. The two frame reads
  // that follow must both give 0 and add no second warning.
  player.searches_fail = true;
  pr8210::command(word(seek));
  pr8210::command(word(digit_code(3)));
  pr8210::command(word(seek));
  EXPECT_EQ(pr8210::get_current_frame(), 0);
  EXPECT_EQ(pr8210::get_current_frame(), 0);
  EXPECT_EQ(test_log::logged_count("SEARCH: if you're using VLDP then your framefile may be invalid!"), 1u);
}

TEST(Pr8210, TheBoardResetSwitchesBothChannels) {
  board_rig rig;
  recording_player player;
  // Switching audio 1 off first leaves the channels in different states. The reset then turns
  // audio 1 on and audio 2 off, which shows that it flips each channel and does not set both
  // alike. The board never runs here, so the lines carry cycle 0.
  pr8210::command(word(audio1));
  pr8210::reset();
  EXPECT_EQ(trace(), (std::vector<std::string>{"0 audio1 off", "0 audio1 on", "0 audio2 off"}));
}

}  // namespace
}  // namespace players_test
