// The USB scoreboard's serial line on a pseudo-terminal: the warm-up, the digit characters, the
// lamp message, the start-up filter of game type 17 on slow and fast links, and a fresh line at
// every load.
#include "scoreboard/usb_link.h"

#include <gtest/gtest.h>

#include "port_fakes.h"
#include "support/log_capture.h"

namespace {

using port_test::modem_record;
using port_test::pty_pair;
using bytes = std::vector<Uint8>;

class UsbLinkTest : public ::testing::Test {
 protected:
  test_log::log_capture log{plog::info};
  pty_pair pty;
  Uint8 message[3] = {};

  void SetUp() override {
    ASSERT_GE(pty.master, 0);
    usb_link::reset();
    modem_record::calls().clear();
    usb_link::port().set_modem_ops(modem_record::ops());
  }
  void TearDown() override { usb_link::reset(); }

  bool open(Uint32 baud, Uint8 game_type = 0, bool fastboot = false, bool rts_on = true) {
    usb_link_settings s;
    s.baud = baud;
    s.device = pty.name;
    s.rts_on = rts_on;
    s.game_type = game_type;
    s.fastboot = fastboot;
    return usb_link::open(s);
  }
  void digit(Uint32 code, int position) { usb_link::send_digit(message, code, position); }
  // What a fresh scoreboard's initialisation sends: a blank at every position.
  void blanks() {
    for (int p = 0; p < 16; ++p) digit(15, p);
  }
  static bytes msg(std::initializer_list<bytes> parts) {
    bytes out;
    for (const bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
  }
};

TEST_F(UsbLinkTest, TheLineStartsWithTheLastTwoBlanksThenDigitsAndLampsAtAnExactRate) {
  ASSERT_TRUE(open(14400));
  EXPECT_EQ(port_test::tty_output_speed(pty.name), 14400u);
  EXPECT_EQ(modem_record::calls(), (std::vector<std::string>{"DTR 0", "RTS 1"}));
  EXPECT_TRUE(usb_scoreboard_connected());
  EXPECT_TRUE(test_log::logged("Setting BAUD rate: 14400"));
  EXPECT_TRUE(test_log::logged("Opened: " + pty.name));
  blanks();
  digit(7, 3);
  const Uint8 lamps[3] = {1, 1, 3};
  EXPECT_EQ(usb_scoreboard_write3(lamps), 1);
  EXPECT_EQ(pty.read(12), msg({{0x00, 0x0E, 0x20}, {0x00, 0x0F, 0x20}, {0x00, 0x03, 0x37}, {0x01, 0x01, 0x03}}));
  EXPECT_TRUE(pty.drain().empty());
  EXPECT_EQ(message[0], 0);
  EXPECT_EQ(message[1], 3);
  EXPECT_EQ(message[2], '7');
}

TEST_F(UsbLinkTest, RtsFollowsItsSettingAndModemLinesThatFailDoNotStopTheLink) {
  usb_link::port().set_modem_ops({});  // the pseudo-terminal's own answer: no modem lines
  ASSERT_TRUE(open(9600, 0, false, false));
  EXPECT_FALSE(usb_link::port().IsDTR());
  EXPECT_FALSE(usb_link::port().IsRTS());
  EXPECT_TRUE(usb_scoreboard_connected());
}

TEST_F(UsbLinkTest, GlyphsGoOutAfterTheWarmUpAndUpdatesBeforeItAreLost) {
  ASSERT_TRUE(open(115200));
  for (Uint32 code = 10; code <= 14; ++code) digit(code, 1);  // not counted: lost for good
  for (int i = 0; i < 14; ++i) digit(3, 0);                    // fourteen counted updates: still silent
  EXPECT_TRUE(pty.drain().empty());
  digit(4, 5);
  for (Uint32 code = 10; code <= 14; ++code) digit(code, 12);
  EXPECT_EQ(pty.read(18), msg({{0, 5, '4'}, {0, 12, '-'}, {0, 12, 'e'}, {0, 12, 'h'}, {0, 12, 'l'}, {0, 12, 'p'}}));
}

TEST_F(UsbLinkTest, LampMessagesNeedNoWarmUp) {
  ASSERT_TRUE(open(9600, 17));  // even while the start-up filter runs
  const Uint8 lamps[3] = {1, 1, 5};
  EXPECT_EQ(usb_scoreboard_write3(lamps), 1);
  EXPECT_EQ(pty.read(3), (bytes{1, 1, 5}));
}

TEST_F(UsbLinkTest, ARefusedRateOrAMissingDeviceFailsWithItsLine) {
  EXPECT_FALSE(open(128000));
  EXPECT_TRUE(test_log::logged("Aborting: Unsupported BAUD rate: 128000"));
  usb_link_settings s;
  s.baud = 9600;
  s.device = "/nonexistent/ttyUSB7";
  EXPECT_FALSE(usb_link::open(s));
  EXPECT_TRUE(test_log::logged("Failed to open USB device: /nonexistent/ttyUSB7"));
  EXPECT_FALSE(usb_scoreboard_connected());
  const Uint8 lamps[3] = {1, 1, 1};
  EXPECT_EQ(usb_scoreboard_write3(lamps), -1);
}

TEST_F(UsbLinkTest, ComPortsNameTheirSerialDevice) {
  usb_link_settings s;
  s.com_port = 200;  // /dev/ttyS199: no such port
  s.baud = 9600;
  EXPECT_FALSE(usb_link::open(s));
  EXPECT_TRUE(test_log::logged("Failed to open USB device: COM200"));
}

TEST_F(UsbLinkTest, GameSeventeenWithFastbootIsRefusedSilently) {
  EXPECT_FALSE(open(9600, 17, true));
  EXPECT_TRUE(log.lines().empty());
  EXPECT_FALSE(usb_scoreboard_connected());
}

TEST_F(UsbLinkTest, ASlowFilteredLinkDropsItsFirstUpdatesThenEndsAtACodeAboveElevenAtPositionEleven) {
  ASSERT_TRUE(open(9600, 17));
  blanks();
  for (int i = 16; i < 247400; ++i) digit(Uint32(i % 10), i % 16);
  EXPECT_TRUE(pty.drain().empty());
  digit(3, 2);   // late rules: sent
  digit(12, 11);  // the end: six blanks for the second score, then the update itself
  digit(12, 11);  // afterwards, updates go out as they come
  EXPECT_EQ(pty.read(30), msg({{0, 2, '3'}, {0, 6, ' '}, {0, 7, ' '}, {0, 8, ' '}, {0, 9, ' '}, {0, 10, ' '},
                               {0, 11, ' '}, {0, 11, 'h'}, {0, 11, 'h'}}));
}

TEST_F(UsbLinkTest, AFastFilteredLinkHoldsOutputFromCodeFiveAtElevenUntilZeroThere) {
  ASSERT_TRUE(open(115200, 17));
  blanks();
  EXPECT_EQ(pty.read(6), msg({{0, 14, ' '}, {0, 15, ' '}}));
  digit(5, 11);  // hold
  digit(3, 2);
  digit(12, 11);
  EXPECT_TRUE(pty.drain().empty());
  digit(0, 11);   // released, sent as "0"
  digit(12, 7);   // 12 or 14 at position 7 early on: "a"
  digit(14, 7);
  digit(13, 7);
  EXPECT_EQ(pty.read(12), msg({{0, 11, '0'}, {0, 7, 'a'}, {0, 7, 'a'}, {0, 7, 'l'}}));
}

TEST_F(UsbLinkTest, AFastFilteredLinkEndsInItsLatePhase) {
  ASSERT_TRUE(open(115200, 17));
  for (int i = 0; i < 45; ++i) digit(1, 0);  // counted up to 45: the late phase
  pty.drain();
  digit(5, 11);  // no hold any more
  digit(14, 7);  // no "a" any more
  digit(13, 11);
  digit(8, 8);
  EXPECT_EQ(pty.read(33), msg({{0, 11, '5'}, {0, 7, 'p'}, {0, 6, ' '}, {0, 7, ' '}, {0, 8, ' '}, {0, 9, ' '},
                               {0, 10, ' '}, {0, 11, ' '}, {0, 11, 'l'}, {0, 8, '8'}}));
}

TEST_F(UsbLinkTest, ShuttingDownFlushesAndClosesOnce) {
  ASSERT_TRUE(open(9600));
  usb_link::close();
  usb_link::close();
  EXPECT_EQ(test_log::logged_count("Shutting down serial"), 1u);
  EXPECT_FALSE(usb_link::port().is_open());
  EXPECT_FALSE(usb_scoreboard_connected());
}

TEST_F(UsbLinkTest, EveryLoadStartsWithAColdLineAndNoFilter) {
  ASSERT_TRUE(open(115200, 17));
  blanks();
  set_usb_device("/dev/ttyUSB0");
  usb_link::reset();
  EXPECT_FALSE(usb_scoreboard_connected());
  EXPECT_FALSE(usb_link::port().is_open());
  EXPECT_EQ(get_usb_device(), "");
  pty.drain();
  ASSERT_TRUE(open(115200));
  digit(7, 11);  // the counters start again: held back by the warm-up, and counted
  blanks();
  EXPECT_EQ(pty.read(9), msg({{0, 13, ' '}, {0, 14, ' '}, {0, 15, ' '}}));
  digit(12, 7);  // no filter: no "a"
  EXPECT_EQ(pty.read(3), (bytes{0, 7, 'h'}));
}

}  // namespace
