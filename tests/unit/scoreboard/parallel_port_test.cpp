// The parallel port: which device each "-scoreport" choice reaches, what goes out, and how a
// machine without ppdev or without a port is told.
#include "scoreboard/parallel_port.h"

#include <gtest/gtest.h>

#include "port_fakes.h"
#include "support/log_capture.h"

namespace {

using port_test::fake_system_root;
using port_test::recording_parallel_port;
using strings = std::vector<std::string>;

// Each test gets an empty system root and a port that records instead of writing, and par is reset
// on both sides because its state outlives a test.
class ParallelPortTest : public ::testing::Test {
 protected:
  test_log::log_capture log{plog::info};
  fake_system_root root;
  recording_parallel_port port;
  void SetUp() override {
    par::reset();
    par::set_system_root(root.path());
    par::set_backend(&port);
  }
  void TearDown() override { par::reset(); }
};

TEST_F(ParallelPortTest, TheTwoStandardChoicesOpenTheFirstTwoPorts) {
  // Choices 0 and 1 need no entry in the root, which lists no port here. The second init closes
  // the first device before it opens the next, so two are never open together.
  ASSERT_TRUE(par::init(0));
  EXPECT_TRUE(test_log::logged("Opening parallel port at address 0x0378"));
  ASSERT_TRUE(par::init(1));
  EXPECT_TRUE(test_log::logged("Opening parallel port at address 0x0278"));
  EXPECT_EQ(port.events, (strings{"open " + root.path() + "/dev/parport0", "close", "open " + root.path() + "/dev/parport1"}));
}

TEST_F(ParallelPortTest, AnAddressOpensThePortListedAtThatBase) {
  // Two ports are listed, so the base address has to decide; taking the first entry would open
  // parport0.
  root.add_port(0, 0x378);
  root.add_port(2, 0x3BC);
  ASSERT_TRUE(par::init(0x3BC));
  EXPECT_TRUE(test_log::logged("Opening parallel port at address 0x03bc"));
  EXPECT_EQ(port.events, strings{"open " + root.path() + "/dev/parport2"});
}

TEST_F(ParallelPortTest, AnAddressNoPortHasIsRefusedWithoutOpeningAnything) {
  // A port does exist, at another base. It must not be opened as a substitute.
  root.add_port(0, 0x378);
  EXPECT_FALSE(par::init(0x3BC));
  EXPECT_EQ(test_log::logged_count(
                "No parallel port on this machine is at address 0x03bc: the game runs without the hardware scoreboard"),
            1u);
  EXPECT_TRUE(port.events.empty());
  EXPECT_FALSE(par::is_open());
}

TEST_F(ParallelPortTest, WritesGoToTheOpenPortInOrderAndAreDroppedWhileClosed) {
  // These two writes come before any open and leave no trace, just like the one after close: the
  // record holds the three in between.
  par::write_data(0x11);
  par::write_control(2);
  ASSERT_TRUE(par::init(0));
  par::write_control(0);
  par::write_data(0x37);
  par::write_control(8);
  par::close();
  par::write_data(0x12);
  EXPECT_EQ(port.writes(), (strings{"C 00", "D 37", "C 08"}));
  EXPECT_EQ(port.events.back(), "close");
  EXPECT_TRUE(test_log::logged("Closing parallel port"));
}

TEST_F(ParallelPortTest, AFailedOpenLeavesThePortClosed) {
  // The attempt itself is recorded, but since it failed, the later write and close must not reach
  // the backend.
  port.refuse_open = true;
  EXPECT_FALSE(par::init(0));
  EXPECT_FALSE(par::is_open());
  par::write_data(1);
  par::close();
  EXPECT_EQ(port.events, strings{"open " + root.path() + "/dev/parport0"});  // nothing to close
}

TEST_F(ParallelPortTest, WithoutPpdevOpeningFailsWithOneClearLine) {
  par::set_backend(nullptr);  // the real ppdev path, on a root without /dev/parport0
  EXPECT_FALSE(par::init(0));
  EXPECT_EQ(test_log::logged_count("Cannot open parallel port " + root.path() + "/dev/parport0: No such file or directory"), 1u);
  // A looser search for the device path, which also matches the line above: a count of one shows
  // that no second message names the device.
  EXPECT_EQ(test_log::logged_count("parallel port " + root.path()), 1u);
  par::write_data(0x42);  // nothing to write to, nothing happens
  EXPECT_FALSE(par::is_open());
}

TEST_F(ParallelPortTest, ADeviceThatIsNoPortCannotBeClaimed) {
  par::set_backend(nullptr);
  // An ordinary file opens without trouble, so the failure has to come at the claiming step, with
  // its own message.
  root.add_plain_device(0);
  EXPECT_FALSE(par::init(0));
  EXPECT_TRUE(test_log::logged("Cannot claim parallel port " + root.path() + "/dev/parport0"));
  EXPECT_FALSE(par::is_open());
}

TEST_F(ParallelPortTest, ScoreportTakesPortNamesAndEveryOtherValueAsAHexadecimalAddress) {
  // The two exact port names are matched first. Otherwise the hex digits are collected and other
  // characters skipped: "parport3" leaves a and 3, giving A3, and "/dev/parport0" leaves d, e, a
  // and 0, giving DEA0. Nine digits overflow 32 bits and lose the first, so 123456789 becomes
  // 23456789.
  const std::pair<const char*, Uint32> cases[] = {
      {"parport0", 0},   {"parport1", 1},     {"0", 0},        {"1", 1},  {"3bc", 0x3BC}, {"3BC", 0x3BC},
      {"2f8", 0x2F8},    {"parport3", 0xA3},  {"0x378", 0x378}, {"", 0}, {"/dev/parport0", 0xDEA0},
      {"123456789", 0x23456789},
  };
  // Inside the loop, port is the expected number and hides the fixture's recording port.
  for (const auto& [text, port] : cases) EXPECT_EQ(par::parse_port_choice(text), port) << text;
}

TEST_F(ParallelPortTest, ResetClosesTheOpenPort) {
  ASSERT_TRUE(par::init(0));
  par::reset();
  EXPECT_FALSE(par::is_open());
  EXPECT_EQ(port.events.back(), "close");
}

}  // namespace
