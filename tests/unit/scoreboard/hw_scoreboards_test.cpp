// The scoreboards on the host's ports, made by the factory as drivers make them: the parallel-port
// scoreboard's bytes and strobes, and the USB scoreboard's messages on a pseudo-terminal together
// with the game lamps that share its line.
#include "scoreboard/hw_scoreboards.h"

#include <gtest/gtest.h>

#include "unit/video/fake_game.h"
#include "port_fakes.h"
#include "support/log_capture.h"
#include "scoreboard/game_lamps.h"
#include "video/game_link.h"
#include "scoreboard/parallel_digits.h"
#include "scoreboard/scoreboard_collection.h"
#include "scoreboard/usb_link.h"
#include "scoreboard/scoreboard_reset.h"
#include "video/video_reset.h"

namespace {

using port_test::modem_record;
using port_test::pty_pair;
using bytes = std::vector<Uint8>;
using strings = std::vector<std::string>;

// The three writes of one digit, as the recording port lists them.
strings digit_writes(Uint32 code, int position) {
  // The bytes come from parallel_digit_for itself, so a comparison with this list checks order and
  // completeness, not the encoding. Code 7 at position 9 gives C 00, D 37, C 08.
  const parallel_digit d = parallel_digit_for(code, position);
  return {"C 00", string_printf("D %02x", d.data), string_printf("C %02x", d.strobe)};
}

// Code 15 is the blank digit; sixteen positions of three writes each make the 48 that creation
// must send, in rising position order.
strings blank_writes() {
  strings out;
  for (int p = 0; p < 16; ++p) {
    const strings one = digit_writes(15, p);
    out.insert(out.end(), one.begin(), one.end());
  }
  return out;
}

// The port is handed over by address and has to outlive its use. It does, since gtest runs
// TearDown, with its resets, before it destroys the members.
class HwScoreboardTest : public ::testing::Test {
 protected:
  test_log::log_capture log{plog::info};
  port_test::fake_system_root root;
  port_test::recording_parallel_port port;
  void SetUp() override {
    video::video_reset();
    scoreboard_reset();
    par::set_system_root(root.path());
    par::set_backend(&port);
  }
  void TearDown() override {
    video::video_reset();
    scoreboard_reset();
  }
};

TEST_F(HwScoreboardTest, CreationBlanksEveryDigitWithFortyEightWrites) {
  // Device 2 is the only one listed, so opening parport2 shows that the address was looked up and
  // not used as an index.
  root.add_port(2, 0x3BC);
  IScoreboard* board = create_scoreboard(SCOREBOARD_KIND_PARALLEL, nullptr, false, 0, 0x3BC);
  ASSERT_NE(board, nullptr);
  EXPECT_NE(dynamic_cast<HwScoreboard*>(board), nullptr);
  EXPECT_EQ(port.events.front(), "open " + root.path() + "/dev/parport2");
  EXPECT_EQ(port.writes(), blank_writes());
  ASSERT_EQ(port.writes().size(), 48u);
  for (int p = 0; p < 16; ++p) {
    Uint32 v = 0;
    ASSERT_TRUE(board->GetDigit(&v, p));
    EXPECT_EQ(v, 15u) << p;
  }
  EXPECT_FALSE(board->Repaint());
  EXPECT_FALSE(board->IsRepaintNeeded());
  EXPECT_FALSE(board->ChangeVisibility(false));
  board->DeleteInstance();
  EXPECT_EQ(port.events.back(), "close");
}

TEST_F(HwScoreboardTest, DigitsGoOutAndAreKept) {
  HwScoreboard* board = HwScoreboard::Create(0);
  ASSERT_NE(board, nullptr);
  // Drops the opening and the blanking, so that the counts below begin with the first digit.
  port.events.clear();
  // Lives take the value first and the player second: 5 for player 1 goes to position 13 as 75
  // with strobe 02. Credits take them the other way round: digit 1 in place 0 goes to position 14
  // as 61 with strobe 08.
  EXPECT_TRUE(board->UpdateDigit(7, 9));
  EXPECT_TRUE(board->UpdatePlayerLives(5, 1));
  EXPECT_TRUE(board->UpdateCredits(0, 1));
  EXPECT_FALSE(board->UpdateDigit(16, 0));  // refused: nothing on the wire
  EXPECT_EQ(port.writes(), (strings{"C 00", "D 37", "C 08", "C 00", "D 75", "C 02", "C 00", "D 61", "C 08"}));
  Uint32 v = 0;
  ASSERT_TRUE(board->GetDigit(&v, 9));
  EXPECT_EQ(v, 7u);
  board->ClearAndDelete();
  // Nine writes for the three digits, 48 for the blanking and one close; the refused position adds
  // nothing.
  EXPECT_EQ(port.events.size(), 9u + 48u + 1u);
}

TEST_F(HwScoreboardTest, WithoutAPortNothingIsMadeAndTheGameGoesOn) {
  par::set_backend(nullptr);  // ppdev, on a root without /dev/parport0
  // The failed member is simply not added. The collection stays usable with the null scoreboard in
  // it, so the later digit update still succeeds.
  IScoreboard* collection = ScoreboardCollection::Create(nullptr, false, 0, 0);
  ASSERT_TRUE(ScoreboardCollection::AddType(collection, SCOREBOARD_KIND_NULL));
  EXPECT_FALSE(ScoreboardCollection::AddType(collection, SCOREBOARD_KIND_PARALLEL));
  EXPECT_EQ(test_log::logged_count("Cannot open parallel port"), 1u);
  EXPECT_TRUE(collection->UpdateDigit(3, 0));
  collection->ClearAndDelete();
}

// Runs the USB scoreboard against a pseudo-terminal: the test reads from the master side what the
// scoreboard writes to the named device. Modem line changes go to a recorder instead of the
// terminal.
class UsbScoreboardTest : public ::testing::Test {
 protected:
  test_log::log_capture log{plog::info};
  video_test::fake_game game;
  pty_pair pty;
  void SetUp() override {
    // A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_GE(pty.master, 0);
    video::video_reset();
    scoreboard_reset();
    video::set_game_link(&game);
    // The record is shared by the whole process, so calls left by an earlier test would spoil the
    // comparison.
    modem_record::calls().clear();
    usb_link::port().set_modem_ops(modem_record::ops());
    set_usb_device(pty.name);
    set_usb_baud(14400);
    set_usb_rts_on(true);
  }
  void TearDown() override {
    video::video_reset();
    scoreboard_reset();
  }
};

TEST_F(UsbScoreboardTest, TheLineCarriesTheLastTwoBlanksThenDigitsAndLampsAtAnExactRate) {
  IScoreboard* board = ScoreboardCollection::Create(nullptr, false, 0, 0);
  ASSERT_TRUE(ScoreboardCollection::AddType(board, SCOREBOARD_KIND_USB));
  // 14400 has no constant among the standard termios speeds, so it reaches the line only if the
  // rate is set as a plain number.
  EXPECT_EQ(port_test::tty_output_speed(pty.name), 14400u);
  EXPECT_EQ(modem_record::calls(), (strings{"DTR 0", "RTS 1"}));
  ASSERT_TRUE(board->UpdatePlayerScore(3, 7, 0));
  set_usb_leds(true);
  change_led(true, false, true);
  // Four messages of three bytes: blanks (a space, 20) for positions 14 and 15, then "7" (37) for
  // position 3, then the lamps. The blanks sent for positions 0 to 13 do not arrive. The digit and
  // the lamps share one line, so their order is part of the check.
  EXPECT_EQ(pty.read(12), (bytes{0x00, 0x0E, 0x20, 0x00, 0x0F, 0x20, 0x00, 0x03, 0x37, 0x01, 0x01, 0x03}));
  board->ClearAndDelete();
  EXPECT_EQ(pty.read(32 * 3).size(), 32u * 3) << "blanked through the collection, then by the member itself";
  EXPECT_TRUE(test_log::logged("Shutting down serial"));
  EXPECT_FALSE(usb_scoreboard_connected());
}

TEST_F(UsbScoreboardTest, DigitsStartBlankAndKeepWhatWasSent) {
  USBScoreboard* board = USBScoreboard::Create();
  ASSERT_NE(board, nullptr);
  Uint32 v = 0;
  for (int p = 0; p < 16; ++p) {
    ASSERT_TRUE(board->GetDigit(&v, p));
    EXPECT_EQ(v, 15u);
  }
  board->UpdateDigit(4, 2);
  board->GetDigit(&v, 2);
  EXPECT_EQ(v, 4u);
  board->DeleteInstance();
}

// The refusal must come before anything is sent: there is no object, the line is closed and the
// terminal has received no bytes.
TEST_F(UsbScoreboardTest, ARefusedRateMakesNoScoreboardAndLeavesTheLineClosed) {
  set_usb_baud(128000);
  EXPECT_EQ(create_scoreboard(SCOREBOARD_KIND_USB, nullptr, false, 0, 0), nullptr);
  EXPECT_TRUE(test_log::logged("Aborting: Unsupported BAUD rate: 128000"));
  EXPECT_FALSE(usb_link::port().is_open());
  EXPECT_TRUE(pty.drain().empty());
}

TEST_F(UsbScoreboardTest, GameSeventeenWithFastbootGetsNone) {
  // Both conditions count: with the same type but fast left unset, the next test does get a
  // scoreboard.
  game.type = 17;
  game.fast = true;
  EXPECT_EQ(USBScoreboard::Create(), nullptr);
  EXPECT_FALSE(usb_link::port().is_open());
}

TEST_F(UsbScoreboardTest, TheNextLoadStartsWithoutTheFilterAndWithTheWarmUpAgain) {
  game.type = 17;
  USBScoreboard* board = USBScoreboard::Create();
  ASSERT_NE(board, nullptr);
  board->DeleteInstance();
  // The resets drop the settings of the first load, so the game link, modem recorder, device and
  // rate are set again before the second one.
  video::video_reset();  // the engine's reset between loads
  scoreboard_reset();
  video::set_game_link(&game);
  game.type = 0;
  usb_link::port().set_modem_ops(modem_record::ops());
  set_usb_device(pty.name);
  set_usb_baud(115200);
  // Removes what the first scoreboard sent, so the nine bytes read below belong to the second
  // load.
  pty.drain();
  board = USBScoreboard::Create();
  ASSERT_NE(board, nullptr);
  // Code 12 at position 7 goes out as "h". The two blanks in front of it, for positions 14 and 15
  // only, show that the start of the second load is held back like the first.
  board->UpdateDigit(12, 7);  // no "a" without the filter
  EXPECT_EQ(pty.read(9), (bytes{0, 14, ' ', 0, 15, ' ', 0, 7, 'h'}));
  board->DeleteInstance();
}

}  // namespace
