// The game lamps' three routes in their order (USB scoreboard, annunciators, keyboard LEDs), the
// keyboard LEDs in a folder laid out like the kernel's LED class, and remembering and restoring
// the keyboard's own states.
#include "scoreboard/game_lamps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/paths.h"
#include "scoreboard/keyboard_leds.h"
#include "scoreboard/led_drawing.h"
#include "scoreboard/scoreboard_collection.h"
#include "unit/video/video_test_support.h"

namespace {

namespace fs = std::filesystem;

// The hooks are plain function pointers and cannot carry the fixture with them, so what they
// report and record lives at namespace scope and SetUp clears it for each test.
bool usb_connected = false;
std::vector<std::vector<Uint8>> usb_messages;

bool fake_connected() { return usb_connected; }
int fake_write3(const Uint8* m) {
  // The three bytes are copied out, so the record does not depend on the caller's buffer after the
  // call.
  usb_messages.push_back({m[0], m[1], m[2]});
  return 1;
}

// Swaps the USB hooks for fakes and points the keyboard route at a scratch folder, so no test
// touches a real device or the machine's own LEDs. Both are process-wide, which is why TearDown
// has to put them back.
class GameLampsTest : public video_test::VideoTest {
 protected:
  void SetUp() override {
    VideoTest::SetUp();
    // Taken before the fakes go in; saving afterwards would make TearDown restore the fakes.
    saved = get_hardware_scoreboard_hooks();
    set_hardware_scoreboard_hooks({nullptr, nullptr, fake_connected, fake_write3});
    usb_connected = false;
    usb_messages.clear();
    leds = test_paths::scratch_dir("keyboard_leds");
    // Two keyboards, and an LED of another kind that must keep its state.
    for (const char* name : {"input3::numlock", "input3::capslock", "input3::scrolllock", "input7::numlock",
                             "input7::capslock", "input7::scrolllock", "input3::kana", "phy0-led"})
      write(name, "0");
    // Lit on purpose: a route that darkened every LED in the folder would go unnoticed if this one
    // were dark already.
    write("input3::kana", "1");
    keyboard_leds::set_root(leds);
  }
  void TearDown() override {
    keyboard_leds::use_default_root();
    set_hardware_scoreboard_hooks(saved);
    VideoTest::TearDown();
  }
  // An existing folder is no error for create_directories, so the same call makes an LED or
  // changes its level.
  void write(const std::string& led, const std::string& level) {
    fs::create_directories(leds + "/" + led);
    std::ofstream(leds + "/" + led + "/brightness") << level << "\n";
  }
  int level(const std::string& led) const {
    // Stays -1 when the file cannot be opened, so a missing LED is not taken for a dark one.
    int value = -1;
    std::ifstream(leds + "/" + led + "/brightness") >> value;
    return value;
  }
  // num, caps and scroll of both keyboards, as "ncs" digits per keyboard.
  std::string keyboard_states() const {
    // input3 comes first, then input7: "101101" means num and scroll are lit on both keyboards and
    // caps is dark.
    std::string out;
    for (const char* kb : {"input3", "input7"})
      for (const char* led : {"::numlock", "::capslock", "::scrolllock"}) out += std::to_string(level(std::string(kb) + led));
    return out;
  }

  hardware_scoreboard_hooks saved;
  std::string leds;
};

// All three routes are switched on, so the untouched annunciators and keyboards show that a
// connected USB scoreboard takes the lamps alone. The last byte of the message holds the lamps as
// bits: num and scroll together give 3, caps gives 4.
TEST_F(GameLampsTest, TheUsbScoreboardGetsTheLampMessageWhenConnected) {
  set_usb_leds(true);
  set_leds_enabled(true);
  set_annunbezel_leds(true);
  usb_connected = true;
  change_led(true, false, true);
  ASSERT_EQ(usb_messages.size(), 1u);
  EXPECT_EQ(usb_messages[0], (std::vector<Uint8>{1, 1, 3}));
  change_led(false, true, false);
  EXPECT_EQ(usb_messages[1], (std::vector<Uint8>{1, 1, 4}));
  EXPECT_EQ(video::annunciator_updates(), 0);
  EXPECT_EQ(keyboard_states(), "000000");
}

// The USB route is enabled here but the fake reports no connection; the setting by itself must not
// swallow the lamps.
TEST_F(GameLampsTest, AnUnconnectedUsbScoreboardLeavesTheLampsToTheNextRoute) {
  set_usb_leds(true);
  set_leds_enabled(true);
  change_led(true, false, true);
  EXPECT_TRUE(usb_messages.empty());
  EXPECT_EQ(keyboard_states(), "101101");
}

// What one call should leave behind: the number of updates, and the number of the lamp updated
// last, or 0 if there was none. With only num lit that is one update and lamp 3.
struct annunciator_case {
  bool num, caps, scroll;
  int updates, last_lit;
};

// One update per lit lamp, in the order scroll (lamp 1), caps (2), num (3); none for dark lamps.
TEST_F(GameLampsTest, AnnunciatorsGetOneUpdatePerLitLamp) {
  const annunciator_case cases[] = {{false, false, false, 0, 0}, {true, true, true, 3, 3}, {false, true, true, 2, 2},
                                    {false, false, true, 1, 1},  {true, false, false, 1, 3}};
  set_annunbezel_leds(true);
  set_leds_enabled(true);
  for (const annunciator_case& c : cases) {
    // The counters add up over calls, so they go back to zero before each row.
    video::led_drawing_reset();
    change_led(c.num, c.caps, c.scroll);
    EXPECT_EQ(video::annunciator_updates(), c.updates) << c.num << c.caps << c.scroll;
    EXPECT_EQ(video::last_annunciator_lit(), c.last_lit) << c.num << c.caps << c.scroll;
  }
  EXPECT_EQ(keyboard_states(), "000000") << "the keyboard route is not reached";
}

TEST_F(GameLampsTest, TheKeyboardRouteSetsEachIndicatorAndLeavesOtherLeds) {
  set_leds_enabled(true);
  change_led(true, true, false);
  EXPECT_EQ(keyboard_states(), "110110");
  // Num goes dark and scroll lights in one call: unlike the annunciators, this route also writes
  // the lamps that are off.
  change_led(false, true, true);
  EXPECT_EQ(keyboard_states(), "011011");
  EXPECT_EQ(level("input3::kana"), 1);
  EXPECT_EQ(level("phy0-led"), 0);
}

TEST_F(GameLampsTest, WithoutARouteNothingHappens) {
  change_led(true, true, true);
  EXPECT_EQ(keyboard_states(), "000000");
  EXPECT_EQ(video::annunciator_updates(), 0);
}

// A folder that does not exist must cost nothing: the lamp call returns, setting an indicator
// reports 0 and asking for one reads as off.
TEST_F(GameLampsTest, WithoutAnLedFolderTheKeyboardRouteIsSilent) {
  keyboard_leds::set_root(leds + "/nothing-here");
  set_leds_enabled(true);
  change_led(true, true, true);
  EXPECT_EQ(keyboard_leds::set_indicator(keyboard_leds::NUM_LOCK, true), 0u);
  EXPECT_FALSE(keyboard_leds::indicator_on(keyboard_leds::NUM_LOCK));
}

// States are kept per indicator and not per keyboard. The folder starts as 000010, the game makes
// it 101101, and the restore gives 010010.
TEST_F(GameLampsTest, RememberedStatesAreShownAgainOnRestore) {
  set_leds_enabled(true);
  write("input7::capslock", "1");
  remember_leds();
  change_led(true, false, true);  // what the game shows
  EXPECT_EQ(keyboard_states(), "101101");
  restore_leds();
  EXPECT_EQ(keyboard_states(), "010010") << "caps lit on a keyboard before: lit again on both; the rest dark";
}

// The route is enabled only after remembering, so the lit num lock was never noted and the restore
// writes it dark.
TEST_F(GameLampsTest, RememberingWithoutTheKeyboardRouteReadsNothing) {
  write("input3::numlock", "1");
  remember_leds();
  set_leds_enabled(true);
  restore_leds();
  EXPECT_EQ(level("input3::numlock"), 0);
}

}  // namespace
