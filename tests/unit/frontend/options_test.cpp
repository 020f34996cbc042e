/*
 * Checks how the core announces its options to a libretro front end, reads their values back and
 * follows the controller type chosen for a port. The fake front end plays the other side: a test
 * sets the options version or the variables it reports, calls install, then reads what the core
 * sent. Core state outlives a test, so the fixture resets it on both sides of each one.
 */
#include <gtest/gtest.h>

#include "fake_frontend.h"
#include "frontend/input.h"
#include "frontend/options.h"

// Declared with C linkage, as libretro entry points are, so that the call links to the unmangled
// name.
extern "C" void retro_set_controller_port_device(unsigned, unsigned);

namespace {

// The order counts: both announcements are compared with this list as whole vectors.
const std::vector<std::string> keys = {"lorvek_cpu_fallback", "lorvek_blank_searches", "lorvek_fastboot",
                                        "lorvek_prefer_samples", "lorvek_service_buttons"};

class Options : public ::testing::Test {
 protected:
  void SetUp() override { reset_core_state(); }
  void TearDown() override { reset_core_state(); }
  fake_frontend front;
};

TEST_F(Options, AnnouncedInTheRichestFormTheFrontEndKnows) {
  struct {
    int version;
    unsigned command;
  } const cases[] = {
      {2, RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2},
      {3, RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2},
      {1, RETRO_ENVIRONMENT_SET_CORE_OPTIONS},
      {0, RETRO_ENVIRONMENT_SET_VARIABLES},
      {-1, RETRO_ENVIRONMENT_SET_VARIABLES},
  };
  for (const auto& c : cases) {
    // The counts below must cover a single install, so the records of the row before are dropped
    // first.
    front.clear_records();
    front.options_version = c.version;
    front.install();
    // The sum proves that one form alone is sent; the next check tells which.
    EXPECT_EQ(front.count(RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2) + front.count(RETRO_ENVIRONMENT_SET_CORE_OPTIONS) +
                  front.count(RETRO_ENVIRONMENT_SET_VARIABLES),
              1u)
        << c.version;
    EXPECT_EQ(front.count(c.command), 1u) << c.version;
    EXPECT_EQ(front.count(RETRO_ENVIRONMENT_SET_CONTROLLER_INFO), 1u);
    EXPECT_EQ(front.count(RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME), 1u);
    EXPECT_EQ(front.count(RETRO_ENVIRONMENT_GET_LOG_INTERFACE), 1u);
  }
}

TEST_F(Options, VersionOneAndTwoCarryTheSameKeys) {
  front.options_version = 2;
  front.install();
  EXPECT_EQ(front.v2_keys, keys);
  front.options_version = 1;
  front.install();
  EXPECT_EQ(front.v1_keys, keys);
}

// The plain form has no field for a default: a front end takes the first value listed. Options
// that start switched off therefore read "disabled|enabled" and the others the reverse.
TEST_F(Options, PlainVariablesListTheDefaultFirst) {
  front.options_version = 0;
  front.install();
  EXPECT_EQ(front.variable_texts,
            (std::vector<std::string>{"lorvek_cpu_fallback=CPU Fallback; disabled|enabled",
                                      "lorvek_blank_searches=Blank Video During Searches; enabled|disabled",
                                      "lorvek_fastboot=Fast Boot; enabled|disabled",
                                      "lorvek_prefer_samples=Prefer Sound Samples; enabled|disabled",
                                      "lorvek_service_buttons=Service and Test on L3/R3; disabled|enabled"}));
}

TEST_F(Options, OptionReaderFallsBackOnUnknownKeys) {
  front.variables = {{"lorvek_fastboot", "disabled"}, {"lorvek_cpu_fallback", "enabled"}};
  front.install();
  EXPECT_FALSE(lr_option_enabled("lorvek_fastboot", true));
  EXPECT_TRUE(lr_option_enabled("lorvek_cpu_fallback", false));
  EXPECT_TRUE(lr_option_enabled("unknown", true));
  EXPECT_FALSE(lr_option_enabled("unknown", false));
  // This key is not among the variables set above, and the strict reader takes no fallback, so a
  // missing answer counts as off.
  EXPECT_FALSE(lr_option_is_enabled_strict("lorvek_service_buttons"));
}

// The rows run in order on one core, so each expectation depends on the rows before it: port 1
// leaves the mouse in place in the second row and the joypad in the last. Device 513 on port 0
// ends up as the joypad.
TEST_F(Options, ControllerPortDevice) {
  struct {
    unsigned port, device, expect;
  } const cases[] = {{0, RETRO_DEVICE_MOUSE, RETRO_DEVICE_MOUSE},
                     {1, RETRO_DEVICE_JOYPAD, RETRO_DEVICE_MOUSE},  // other ports change nothing
                     {0, RETRO_DEVICE_LIGHTGUN, RETRO_DEVICE_LIGHTGUN},
                     {0, 513, RETRO_DEVICE_JOYPAD},
                     {1, RETRO_DEVICE_MOUSE, RETRO_DEVICE_JOYPAD}};
  for (const auto& c : cases) {
    retro_set_controller_port_device(c.port, c.device);
    EXPECT_EQ(lr_get_port_device(), c.expect) << c.port << "/" << c.device;
  }
}

}  // namespace
