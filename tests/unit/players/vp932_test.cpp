// The VP932 between a scripted board and a recording player: command lines in, what the player is
// asked and the reply bytes the board reads.
#include "players/vp932.h"

#include <gtest/gtest.h>

#include "player_trace.h"
#include "support/log_capture.h"

namespace players_test {
namespace {

// Sends the text as it stands, without a carriage return, so a case can spell out the whole line
// itself.
std::function<void()> bytes(std::string text) {
  return [text] {
    for (char c : text) vp932::write(uint8_t(c));
  };
}
// A command line and its carriage return.
std::function<void()> line(const std::string& text) { return bytes(text + "\r"); }
// What a polling board does: asks whether a reply may be read and reads all there is.
void poll() {
  // A reply held back by a running search gives "held", which keeps it apart from an empty read in
  // the trace.
  if (!vp932::result_ready()) {
    note("held");
    return;
  }
  // Reading goes on until nothing is ready, so replies queued one behind the other end up in a
  // single note, as in 41300D41300D for two of them.
  std::string read;
  while (vp932::result_ready()) read += hex(vp932::read());
  note("read " + read);
}

// Replies are noted in hex: 41300D is "A0" and a carriage return, 41310D is "A1", 4630303132330D
// is "F00123" and 530D is "S". A search ending in R answers A0 and one ending in N answers A1,
// even when the player refuses it or it fails; what differs then is that no play follows. Steps at
// 80 and 120 fall inside a running search, and the one at 44000 comes after its end.
const trace_case kTraces[] = {
    {"leading digits are dropped; the search reply waits for the search's end",
     [](recording_player& p, rig_game&) { p.search_ms = 10; },
     {{40, bytes("12F00100R\r")}, {80, poll}, {44000, poll}},
     12,
     {"40 search 100", "80 held", "44000 read 41300D"}},
    {"search and play: the channels wanted on come back and play starts when the search ends",
     [](recording_player& p, rig_game&) {
       // The player is running and A0 has turned channel 1 off before the search, so only channel
       // 2 is switched on when play starts; channel 1 must stay off.
       p.show(10, LDP_PLAYING);
       p.search_ms = 10;
     },
     {{40, line("A0")}, {80, line("F00100N")}, {120, poll}, {44000, poll}},
     12,
     {"40 audio1 off", "80 search 100", "120 held", "44000 audio2 on", "44000 play", "44000 read 41310D"}},
    {"a search refused by the player is answered at once",
     [](recording_player& p, rig_game&) { p.refuse_searches = true; },
     {{40, line("F00100N")}, {80, poll}},
     1,
     {"40 search 100", "80 read 41310D"}},
    {"a frame that is no number is not searched, and answered at once",
     nullptr,
     {{40, line("F0A100R")}, {80, line("F 1234R")}, {120, poll}},
     1,
     {"120 read 41300D41300D"}},
    {"a search that fails releases its reply and plays nothing",
     [](recording_player& p, rig_game&) {
       // The search has to run for a while before it fails, otherwise the poll at 80 could not
       // find the reply held. The failure then releases the same A1 as a success would, but
       // without audio or play notes.
       p.search_ms = 10;
       p.searches_fail = true;
     },
     {{40, line("F00100N")}, {80, poll}, {44000, poll}},
     12,
     {"40 search 100", "80 held", "44000 read 41310D"}},
    {"a frame query during a search waits behind the search reply",
     [](recording_player& p, rig_game&) {
       // The answer to the query carries 123, the frame set here, and not the search target 200.
       // It also has to stay behind the search reply, although it needs no search of its own.
       p.show(123, LDP_PAUSED);
       p.search_ms = 10;
     },
     {{40, line("F00200R")}, {80, line("?F")}, {120, poll}, {44000, poll}},
     12,
     {"40 search 200", "120 held", "44000 read 41300D4630303132330D"}},
    {"a second search while one runs is refused, its reply behind the first's; the first still plays",
     [](recording_player& p, rig_game&) { p.search_ms = 10; },
     {{40, line("F00200N")}, {80, line("F00100R")}, {44000, poll}},
     12,
     {"40 search 200", "44000 audio1 on", "44000 audio2 on", "44000 play", "44000 read 41310D41300D"}},
    {"U silences both channels and plays; N restores the channels that were on",
     nullptr,
     {{40, line("B0")}, {80, line("U")}, {120, line("N")}},
     1,
     {"40 audio2 off", "80 audio1 off", "80 audio2 off", "80 play", "120 audio1 on"}},
    {"N before any audio command turns both channels on", nullptr, {{40, line("N")}}, 1,
     {"40 audio1 on", "40 audio2 on", "40 play"}},
    {"the frame query and the standby answer",
     [](recording_player& p, rig_game&) { p.show(123, LDP_PAUSED); },
     {{40, line("?F")}, {80, line(",1")}, {120, poll}},
     1,
     {"120 read 4630303132330D530D"}},
    {"the last character picks S's meaning; pause commands",
     [](recording_player& p, rig_game&) { p.show(10, LDP_PLAYING); },
     {{40, line("SX2")}, {80, line("N")}, {120, line("S2")}, {160, line("N")}, {200, line("*")}, {240, line("N")},
      {280, line("/")}},
     1,
     {"40 pause", "80 audio1 on", "80 audio2 on", "80 play", "120 pause", "160 audio1 on", "160 audio2 on", "160 play",
      "200 pause", "240 audio1 on", "240 audio2 on", "240 play", "280 pause"}},
    {"a line longer than the buffer is dropped; the next line is carried out",
     nullptr,
     {{40, line(std::string(40, 'A') + '1')}, {80, line("A0")}},
     1,
     {"80 audio1 off"}},
};

TEST(Vp932, Traces) {
  for (const trace_case& c : kTraces) run_trace_case(c);
}

// Nothing is read while the forty queries go in, so the queue has to fill. Thirty-six replies take
// 36 * 7 = 252 bytes; a thirty-seventh would need 259, and the four bytes left over stay unused
// rather than take part of a reply.
TEST(Vp932, TheReplyQueueHoldsWholeRepliesUpToItsCap) {
  test_log::log_capture log;
  board_rig rig;
  recording_player player;
  player.show(123, LDP_PAUSED);
  for (int i = 0; i < 40; ++i) line("?F")();
  // 36 replies of seven bytes fit in 256; the rest are dropped whole.
  EXPECT_EQ(test_log::logged_count("VP932: reply queue full, reply dropped"), 4u);
  std::string all;
  while (vp932::result_ready()) all += char(vp932::read());
  // The size is settled first because the loop below steps by seven: one cut reply would shift all
  // those after it.
  ASSERT_EQ(all.size(), 36u * 7u);
  for (size_t i = 0; i < all.size(); i += 7) EXPECT_EQ(all.substr(i, 7), "F00123\r");
}

// Each line is sent and its message looked up in the same capture, which is never emptied, so the
// texts have to differ from one another for a check to mean anything.
TEST(Vp932, ErrorsAndIgnoredCommandsAreLogged) {
  test_log::log_capture log;
  board_rig rig;
  recording_player player;
  line("")();
  EXPECT_TRUE(test_log::logged("Error in command "));
  line("A2")();
  EXPECT_TRUE(test_log::logged("Error in 'A' command A2"));
  line("A")();
  EXPECT_TRUE(test_log::logged("Error in 'A' command A"));
  // Four digits where five are needed: the line is rejected before any search is asked for.
  line("F1234R")();
  EXPECT_TRUE(test_log::logged("Error in 'F' command"));
  line("Q")();
  EXPECT_TRUE(test_log::logged("Error in 'Q' command Q"));
  // An S with nothing before or after it is passed over without this error, unlike the bare A, Q
  // and T.
  line("S")();
  EXPECT_FALSE(test_log::logged("Error in 'S' command"));
  line("T")();
  EXPECT_TRUE(test_log::logged("Error in 'T' command T"));
  line("I5")();
  EXPECT_TRUE(test_log::logged("Error in 'I' command"));
  line("F00100X")();
  EXPECT_TRUE(test_log::logged("Error in 'FxxxxxX' command F00100X"));
  // The form with two frame numbers draws no such error, and the empty trace at the end shows that
  // it starts no search either.
  line("F00100N00200S")();
  EXPECT_FALSE(test_log::logged("Error in 'FxxxxxNyyyyyX' command"));
  // Thirty-two characters before the carriage return, one more than the limit named in the
  // message.
  line(std::string(32, 'E'))();
  EXPECT_TRUE(test_log::logged("VP932: command line longer than 31 characters dropped"));
  // The zero also shows that none of the lines above left a reply in the queue.
  EXPECT_EQ(vp932::read(), 0);
  EXPECT_TRUE(test_log::logged("Error, status read when empty!"));
  // Covers the whole test: no line above, logged or passed over, reached the player.
  EXPECT_TRUE(trace().empty());
}

}  // namespace
}  // namespace players_test
