/*
 * Feeds switches, coins, controller options and hand-made SDL events to the input layer and checks
 * what reaches the game. Switch presses go through input_enable and releases through
 * input_disable; the recording game logs those it receives as pairs of pressed flag and switch
 * number. Coins take a detour when CPU 0 exists: they wait in a queue timed by its cycle count
 * until check_input delivers them. Input options and the queue outlive a single game, so the
 * fixture resets the options and input_game_start begins each run. Time moves only when a test
 * sets the cycle count or the fake clock.
 */
#include <gtest/gtest.h>

#include "machine/controls.h"
#include "machine/input.h"
#include "machine/input_pump.h"
#include "machine_fakes.h"
#include "ground/quit_flag.h"

using namespace machine_fakes;

namespace {

class MachineInput : public ::testing::Test {
 protected:
  recording_game g;
  // The options belong to the process and not to the game, so they are reset both before and after
  // each test.
  void SetUp() override {
    install(g);
    input_reset_options();
  }
  void TearDown() override {
    input_reset_options();
    uninstall();
  }
  // Call this before input_enable in a test of coin timing; without a CPU 0, coins skip the queue.
  void with_cpu0(uint32_t hz) {
    core().add(fake_cpu(hz));
    cpu_init();
  }
  // Moves coin time without executing anything. It needs with_cpu0 first, because the result of
  // cpu_find is used unchecked.
  void set_cycles(uint64_t cycles) { cpu_find(0)->total_cycles = cycles; }
};

// What a press and a release of each switch lead to on an emulated board without CPU 0 coins.
struct routing_case {
  uint8_t sw;
  bool press_reaches_game;
  bool release_reaches_game;
};

// A press and a release can go different ways: the console switch keeps its press from the game
// but lets its release through. Numbers without a named switch, such as 22 and 255, are passed on
// both ways.
TEST_F(MachineInput, PressAndReleaseGoWhereTheRoutingTableSays) {
  const routing_case cases[] = {
      {SWITCH_UP, true, true},         {SWITCH_START1, true, true},      {SWITCH_BUTTON3, true, true},
      {SWITCH_COIN1, true, true},      {SWITCH_SKILL2, true, true},      {SWITCH_TEST, true, true},
      {SWITCH_RESET, false, false},    {SWITCH_SCREENSHOT, false, false}, {SWITCH_PAUSE, false, false},
      {SWITCH_CONSOLE, false, true},   {SWITCH_TILT, true, true},        {22, true, true},
      {200, true, true},               {255, true, true}};
  input_game_start();
  for (const routing_case& c : cases) {
    SCOPED_TRACE(int(c.sw));
    g.switches.clear();
    input_enable(c.sw, -1);
    input_disable(c.sw, -1);
    std::vector<std::pair<bool, uint8_t>> expected;
    if (c.press_reaches_game) expected.push_back({true, c.sw});
    if (c.release_reaches_game) expected.push_back({false, c.sw});
    EXPECT_EQ(g.switches, expected);
  }
}

// Each release is sent before its press, so an action wrongly tied to the release would show up
// before the press could hide it.
TEST_F(MachineInput, SystemSwitchesActOnPressOnly) {
  input_game_start();
  input_disable(SWITCH_QUIT, -1);
  EXPECT_FALSE(quit_flag_get());
  input_disable(SWITCH_RESET, -1);
  EXPECT_EQ(g.resets, 0);
  input_enable(SWITCH_RESET, -1);
  EXPECT_EQ(g.resets, 1);
  input_enable(SWITCH_QUIT, -1);
  EXPECT_TRUE(quit_flag_get());
}

// The start press is used up by the quit and does not reach the game as well.
TEST_F(MachineInput, StartOneQuitsWhileCoinIsHeldOnAJoystick) {
  input_game_start();
  input_set_coin_held_on_joystick(true);
  input_enable(SWITCH_START1, -1);
  EXPECT_TRUE(quit_flag_get());
  EXPECT_TRUE(g.switches.empty());
}

// On other games neither half of the pause switch arrives, as the routing table above expects;
// this game type gets both.
TEST_F(MachineInput, PauseOnTheScriptedGameIsSeenByTheGameFirst) {
  g.set_game_type(GAME_TYPE_SCRIPTED);
  input_game_start();
  input_enable(SWITCH_PAUSE, -1);
  input_disable(SWITCH_PAUSE, -1);
  EXPECT_EQ(g.switches, (std::vector<std::pair<bool, uint8_t>>{{true, SWITCH_PAUSE}, {false, SWITCH_PAUSE}}));
}

// At 3,072,000 Hz, 125 ms is 384,000 cycles, so a coin pressed at cycle 1000 is due at 385,000 and
// delivered once the count is past that, at 385,001. The release, though made in the same cycle,
// is spaced another 384,000 behind the press and arrives at 769,001.
TEST_F(MachineInput, ACoinPressAndReleaseReachTheBoard125MsOfCpu0Apart) {
  with_cpu0(3072000);
  input_game_start();
  set_cycles(1000);
  input_enable(SWITCH_COIN1, -1);
  input_disable(SWITCH_COIN1, -1);
  EXPECT_TRUE(g.switches.empty());
  set_cycles(1000 + 384000);  // due, but not yet passed
  check_input();
  EXPECT_TRUE(g.switches.empty());
  set_cycles(1000 + 384001);
  check_input();
  ASSERT_EQ(g.switches.size(), 1u);
  EXPECT_EQ(g.switches[0], std::make_pair(true, uint8_t(SWITCH_COIN1)));
  set_cycles(1000 + 2 * 384000);
  check_input();
  EXPECT_EQ(g.switches.size(), 1u);
  set_cycles(1000 + 2 * 384000 + 1);
  check_input();
  ASSERT_EQ(g.switches.size(), 2u);
  EXPECT_EQ(g.switches[1], std::make_pair(false, uint8_t(SWITCH_COIN1)));
}

// At 1 MHz the coins are spaced 125,000 cycles apart, so ten million cycles put all five past due.
// Even so each check_input delivers just one, and a sixth call finds nothing left.
TEST_F(MachineInput, ABurstOfCoinsDrainsOnePerCall) {
  with_cpu0(1000000);
  input_game_start();
  for (int i = 0; i < 5; ++i) input_enable(SWITCH_COIN2, -1);
  set_cycles(10'000'000);  // all due at once
  for (size_t calls = 1; calls <= 5; ++calls) {
    check_input();
    EXPECT_EQ(g.switches.size(), calls);
  }
  check_input();
  EXPECT_EQ(g.switches.size(), 5u);
}

TEST_F(MachineInput, WithoutCpu0CoinsReachTheGameAtOnce) {
  input_game_start();
  input_enable(SWITCH_COIN1, -1);
  input_disable(SWITCH_COIN1, -1);
  EXPECT_EQ(g.switches.size(), 2u);
}

// The first coin would be due at cycle 50,125,000, far beyond the second run's count. Were it
// still queued, the new coin would wait behind it; with the queue emptied, the new one is due at
// 125,000 and arrives at 125,001.
TEST_F(MachineInput, ASecondRunStartsWithAnEmptyCoinQueue) {
  with_cpu0(1000000);
  input_game_start();
  set_cycles(50'000'000);
  input_enable(SWITCH_COIN1, -1);
  // The next run's CPU 0 starts from 0 cycles again; its coins are not held behind the old ones.
  input_game_start();
  set_cycles(0);
  input_enable(SWITCH_COIN1, -1);
  set_cycles(125001);
  check_input();
  EXPECT_EQ(g.switches.size(), 1u);
}

// Presses 20,000 ms apart keep restarting the 30,000 ms limit, so 100,000 ms pass without a quit.
// The last press is at 100,000, and the limit must be exceeded: 130,000 does not quit, 130,001
// does.
TEST_F(MachineInput, IdleExitQuitsOnlyAfterTheWholeIdleTime) {
  input_set_idleexit(30000);
  test_clock().now = 0;
  input_game_start();
  for (int i = 1; i <= 5; ++i) {
    test_clock().now = uint64_t(i) * 20000;
    input_enable(SWITCH_BUTTON1, -1);
    check_input();
  }
  EXPECT_FALSE(quit_flag_get());
  test_clock().now = 100000 + 30000;
  check_input();
  EXPECT_FALSE(quit_flag_get());
  test_clock().now = 100000 + 30001;
  check_input();
  EXPECT_TRUE(quit_flag_get());
}

TEST_F(MachineInput, NoIdleExitByDefault) {
  test_clock().now = 0;
  input_game_start();
  test_clock().now = 10'000'000;
  check_input();
  EXPECT_FALSE(quit_flag_get());
}

TEST_F(MachineInput, SwitchNames) {
  EXPECT_STREQ(input_switch_name(SWITCH_UP), "KEY_UP");
  EXPECT_STREQ(input_switch_name(SWITCH_TILT), "KEY_TILT");
  EXPECT_EQ(input_switch_name(22), nullptr);
}

// The controller layer's options and queries.
TEST_F(MachineInput, ControllerQueriesWithNoOptions) {
  // The mouse count is -1 until relative mice are set up and 0 afterwards, so these queries must
  // come before the setters below.
  EXPECT_EQ(input_get_mouse_padding(), 0);
  EXPECT_EQ(input_get_mice_count(), -1);
  EXPECT_EQ(input_get_controller_padding(), 0);
  EXPECT_EQ(input_count_controllers(), 0);
  EXPECT_EQ(input_get_gamepad(0), nullptr);
  // No controller is open here, so the call only has to return.
  input_do_rumble(4, 2, 0);
  input_set_relative_mice();
  EXPECT_EQ(input_get_mouse_padding(), 16);
  EXPECT_EQ(input_get_mice_count(), 0);
  input_set_controller_padding(true);
  EXPECT_EQ(input_get_controller_padding(), 100);
}

// The trigger threshold is a percentage of 32767 with the fraction dropped: 90 gives 29490.3, kept
// as 29490, and 99.9 gives 32734. Haptic level 3 stores 49151, which is three quarters of 65535,
// rounded down.
TEST_F(MachineInput, ControllerOptionValues) {
  input_set_trigger_threshold(90);
  EXPECT_EQ(input_get_options().trigger_threshold, 29490);
  input_set_trigger_threshold(99.9);
  EXPECT_EQ(input_get_options().trigger_threshold, 32734);
  input_set_haptic(3);
  EXPECT_EQ(input_get_options().rumble_strength, 49151);
  EXPECT_EQ(input_get_options().rumble_duration_ms, 150);
  // Switching haptics off clears only the flag; the strength and the trigger threshold keep their
  // values.
  input_disable_haptic();
  EXPECT_FALSE(input_get_options().haptics_on);
  EXPECT_EQ(input_get_options().rumble_strength, 49151);
  EXPECT_EQ(input_get_options().trigger_threshold, 32734);
}

TEST_F(MachineInput, GamepadModeChoosesItsKeymapUnlessOneWasNamed) {
  EXPECT_EQ(input_get_options().trigger_threshold, 32603);
  input_set_gamepad(true);
  EXPECT_EQ(input_get_options().keymap_file, "vaninput_gamepad.ini");
  EXPECT_TRUE(input_get_options().gamepad_mode);
  EXPECT_FALSE(input_get_options().joystick_mode);
  // Gamepad mode has already replaced the keymap name, so the options go back to their defaults
  // before the case where the user names one first.
  input_reset_options();
  input_set_keymap_file("mine.ini");
  input_set_gamepad(true);
  EXPECT_EQ(input_get_options().keymap_file, "mine.ini");
}

TEST_F(MachineInput, ClosingControllersLeavesEverySlotEmpty) {
  input_close_controllers();
  EXPECT_EQ(input_count_controllers(), 0);
  for (int row = 0; row < 8; ++row) EXPECT_EQ(input_get_gamepad(row), nullptr);
}

// The SDL event path, fed by hand.
SDL_Event key_event(Uint32 type, SDL_Keycode key) {
  // Zeroes the whole event, so fields a test does not set have a known value.
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  return e;
}

TEST_F(MachineInput, KeysFollowTheDefaultKeymap) {
  input_game_start();
  SDL_Event down = key_event(SDL_KEYDOWN, SDLK_LCTRL);
  SDL_Event up = key_event(SDL_KEYUP, SDLK_LCTRL);
  process_event(&down);
  process_event(&up);
  // This event carries the Q key, which the default keymap ties to quit. It raises the quit flag
  // and adds nothing to the game's switches.
  SDL_Event esc = key_event(SDL_KEYDOWN, SDLK_q);
  process_event(&esc);
  EXPECT_EQ(g.switches, (std::vector<std::pair<bool, uint8_t>>{{true, SWITCH_BUTTON1}, {false, SWITCH_BUTTON1}}));
  EXPECT_TRUE(quit_flag_get());
}

// The last key is held only while it is down: its release sets it back to 0 even though Alt is
// still pressed.
TEST_F(MachineInput, AltHeldRecordsTheLastKey) {
  input_game_start();
  SDL_Event alt = key_event(SDL_KEYDOWN, SDLK_RALT);
  process_event(&alt);
  EXPECT_TRUE(g.get_alt_held());
  SDL_Event k = key_event(SDL_KEYDOWN, SDLK_KP_4);
  process_event(&k);
  EXPECT_EQ(g.get_alt_last_key(), Uint32(SDLK_KP_4));
  SDL_Event k_up = key_event(SDL_KEYUP, SDLK_KP_4);
  process_event(&k_up);
  EXPECT_EQ(g.get_alt_last_key(), 0u);
  SDL_Event alt_up = key_event(SDL_KEYUP, SDLK_RALT);
  process_event(&alt_up);
  EXPECT_FALSE(g.get_alt_held());
}

// The same click is sent twice, and only the one after set_mouse_enabled is recorded. SDL button 1
// arrives as a press of SWITCH_BUTTON3, and a wheel step of -1 arrives as a lone release of
// SWITCH_WHEEL_DOWN.
TEST_F(MachineInput, MouseEventsReachOnlyAGameThatTakesThem) {
  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = 1;
  process_event(&click);
  EXPECT_TRUE(g.switches.empty());
  g.set_mouse_enabled(true);
  process_event(&click);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = -1;
  process_event(&wheel);
  EXPECT_EQ(g.switches, (std::vector<std::pair<bool, uint8_t>>{{true, SWITCH_BUTTON3}, {false, SWITCH_WHEEL_DOWN}}));
}

// No controller was opened, so device 42 matches no slot and neither its button nor its axis event
// may turn into a switch.
TEST_F(MachineInput, EventsFromDevicesInNoSlotAreIgnored) {
  SDL_Event b{};
  b.type = SDL_JOYBUTTONDOWN;
  b.jbutton.which = 42;
  process_event(&b);
  SDL_Event a{};
  a.type = SDL_CONTROLLERAXISMOTION;
  a.caxis.which = 42;
  input_set_gamepad(true);
  process_event(&a);
  EXPECT_TRUE(g.switches.empty());
}

}  // namespace
