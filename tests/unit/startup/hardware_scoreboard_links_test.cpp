// The scoreboards on the host's ports as a game gets them: the engine registers them with the
// scoreboard factory when it starts, the command line chooses them, and a driver's collection then
// drives the chosen port.
#include <gtest/gtest.h>

#include "engine_parse_fixture.h"
#include "startup/layer_links.h"
#include "unit/scoreboard/port_fakes.h"
#include "scoreboard/parallel_port.h"
#include "scoreboard/scoreboard.h"
#include "scoreboard/scoreboard_collection.h"
#include "scoreboard/usb_link.h"
#include "scoreboard/scoreboard_reset.h"
#include "video/video_reset.h"

namespace {

using bytes = std::vector<Uint8>;

// Adds a recording parallel port and a fake system root to the parse fixture, so a test can parse
// options, build the collection a driver would build and compare what reached the port. The hooks
// are shared by the whole process, so they are saved first and put back at the end.
class HardwareScoreboardLinks : public engine_test::ParseTest {
 protected:
  void SetUp() override {
    ParseTest::SetUp();
    saved = get_hardware_scoreboard_hooks();
    video::video_reset();
    scoreboard_reset();
    // Emptied so that whatever hooks a test finds come from install_layer_links and not from an
    // earlier test.
    set_hardware_scoreboard_hooks({});
    install_layer_links();  // as the engine does after its reset
    par::set_system_root(system_root.path());
    par::set_backend(&port);
  }
  void TearDown() override {
    // The board goes first, while the port it may write to still exists. It is null when a test
    // built no collection or has already deleted it.
    if (board) board->ClearAndDelete();
    video::video_reset();
    scoreboard_reset();
    set_hardware_scoreboard_hooks(saved);
    ParseTest::TearDown();
  }

  // What the lair-family drivers make: a screen scoreboard, then the host-port scoreboard chosen.
  void make_driver_collection() {
    board = ScoreboardCollection::Create(nullptr, false, 0, get_scoreboard_port());
    // A failed ASSERT leaves only this helper, not the test that called it. The null kind takes
    // the screen scoreboard's place.
    ASSERT_TRUE(ScoreboardCollection::AddType(board, SCOREBOARD_KIND_NULL));
    // The result is not checked because a port that fails to open must leave the collection
    // usable. If both bits were set, the parallel port would win.
    if (get_scoreboard_type() & SCOREBOARD_PARALLEL) ScoreboardCollection::AddType(board, SCOREBOARD_KIND_PARALLEL);
    else if (get_scoreboard_type() & SCOREBOARD_USB) ScoreboardCollection::AddType(board, SCOREBOARD_KIND_USB);
  }

  hardware_scoreboard_hooks saved;
  port_test::fake_system_root system_root;
  port_test::recording_parallel_port port;
  IScoreboard* board = nullptr;
};

TEST_F(HardwareScoreboardLinks, TheEngineRegistersBothKindsAndTheUsbLine) {
  const hardware_scoreboard_hooks& hooks = get_hardware_scoreboard_hooks();
  EXPECT_NE(hooks.create_parallel, nullptr);
  EXPECT_NE(hooks.create_usb, nullptr);
  EXPECT_NE(hooks.usb_connected, nullptr);
  EXPECT_NE(hooks.usb_write3, nullptr);
}

TEST_F(HardwareScoreboardLinks, ScoreboardAndScoreportReachTheParallelPort) {
  ASSERT_TRUE(parse_options("lair", "vldp", {"-scoreboard", "-scoreport", "parport1"}).result);
  make_driver_collection();
  ASSERT_EQ(static_cast<ScoreboardCollection*>(board)->size(), 2u);
  ASSERT_FALSE(port.events.empty());
  EXPECT_EQ(port.events.front(), "open " + system_root.path() + "/dev/parport1");
  // 48 is sixteen times the three writes that a single digit update makes below.
  EXPECT_EQ(port.writes().size(), 48u);
  port.events.clear();
  EXPECT_TRUE(board->UpdateDigit(7, 9));
  EXPECT_EQ(port.writes(), (std::vector<std::string>{"C 00", "D 37", "C 08"}));
}

TEST_F(HardwareScoreboardLinks, WithoutAParallelPortTheGameGoesOnWithItsScreenScoreboard) {
  // The root has no ports added, so opening fails and only the null scoreboard remains.
  par::set_backend(nullptr);  // ppdev, on a root without /dev/parport0
  ASSERT_TRUE(parse_options("lair", "vldp", {"-scoreboard"}).result);
  log.clear();
  make_driver_collection();
  EXPECT_EQ(static_cast<ScoreboardCollection*>(board)->size(), 1u);
  EXPECT_EQ(test_log::logged_count("Cannot open parallel port"), 1u);
  EXPECT_TRUE(board->UpdateDigit(3, 0));
}

TEST_F(HardwareScoreboardLinks, AScoreportAddressOfNoPortStartsTheGameWithoutTheHardwareScoreboard) {
  // The only port sits at 0x378, so "3bc", read as hexadecimal, matches none.
  system_root.add_port(0, 0x378);
  ASSERT_TRUE(parse_options("lair", "vldp", {"-scoreboard", "-scoreport", "3bc"}).result);
  log.clear();
  make_driver_collection();
  EXPECT_EQ(static_cast<ScoreboardCollection*>(board)->size(), 1u);
  EXPECT_TRUE(port.events.empty());
  size_t warnings = 0;
  for (const test_log::log_line& line : log.lines()) warnings += line.level == LR_LOG_WARN;
  EXPECT_EQ(warnings, 1u);
  EXPECT_EQ(test_log::logged_count("No parallel port on this machine is at address 0x03bc"), 1u);
  EXPECT_TRUE(board->UpdateDigit(3, 0));
}

TEST_F(HardwareScoreboardLinks, UsbScoreboardReachesTheSerialDevice) {
  port_test::pty_pair pty;
  ASSERT_GE(pty.master, 0);
  // A pseudo-terminal has no real modem lines, so those calls go to a recorder.
  usb_link::port().set_modem_ops(port_test::modem_record::ops());
  ASSERT_TRUE(parse_options("lair", "vldp", {"-usbscoreboard", pty.name, "14400"}).result);
  make_driver_collection();
  ASSERT_EQ(static_cast<ScoreboardCollection*>(board)->size(), 2u);
  EXPECT_EQ(port_test::tty_output_speed(pty.name), 14400u);
  EXPECT_TRUE(board->UpdateDigit(4, 2));
  EXPECT_EQ(pty.read(9), (bytes{0x00, 0x0E, 0x20, 0x00, 0x0F, 0x20, 0x00, 0x02, 0x34}));
  board->ClearAndDelete();
  // Without this, TearDown would delete the board a second time.
  board = nullptr;
  EXPECT_FALSE(usb_scoreboard_connected());
}

}  // namespace
