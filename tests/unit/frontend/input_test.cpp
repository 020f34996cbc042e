/*
 * Follows input from the front end's callbacks to the game. Test functions put into
 * lr_cb.input_state answer from globals that each test sets; lr_read_controls and lr_read_pointer
 * turn those answers into switch events and summed motion held in lr_pointer(), and
 * lr_deliver_pending_input hands these to active_game. Keyboard events come in through
 * lr_keyboard_event instead and wait for the next lr_read_controls. The tests inspect either the
 * held state or the calls that recording games receive.
 */
#include <gtest/gtest.h>

#include "fake_frontend.h"
#include "frontend/callbacks.h"
#include "frontend/input.h"
#include "machine/game.h"
#include "machine/input.h"
#include "platform/sdl3.h"

namespace {

unsigned held_buttons = 0;  // bit per RetroPad button id
// Shifts first and masks second, so the button's id picks its bit. Other ports, indexes and
// devices read as released.
int16_t pad_state(unsigned port, unsigned device, unsigned index, unsigned id) {
  return port == 0 && index == 0 && device == RETRO_DEVICE_JOYPAD && (held_buttons >> id & 1) ? 1 : 0;
}

class FrontEndInput : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_core_state();
    // Set after the reset, which blanks lr_cb.
    lr_cb.input_state = &pad_state;
    held_buttons = 0;
  }
  void TearDown() override { reset_core_state(); }
};

// With the scripted game the events are queued, so the order and content can be read back.
TEST_F(FrontEndInput, PadRowsBecomeSwitchEventsInTableOrder) {
  lr_set_pointer_mode(true);
  held_buttons = 1u << RETRO_DEVICE_ID_JOYPAD_B | 1u << RETRO_DEVICE_ID_JOYPAD_UP | 1u << RETRO_DEVICE_ID_JOYPAD_R2;
  lr_read_controls(0, false);
  using ev = std::pair<uint8_t, bool>;
  // Each pair is a switch number and whether it went down. UP is switch 0, the one that gets no
  // release below while it stays held; B and R2 give 6 and 5 between them.
  EXPECT_EQ(lr_pointer().pending, (std::vector<ev>{{0, true}, {6, true}, {5, true}}));
  lr_read_controls(1, false);  // nothing changed: nothing new
  EXPECT_EQ(lr_pointer().pending.size(), 3u);
  held_buttons = 1u << RETRO_DEVICE_ID_JOYPAD_UP;
  lr_read_controls(2, false);
  EXPECT_EQ(lr_pointer().pending.size(), 5u);
  // Releases come in the same table order as the presses, 6 before 5.
  EXPECT_EQ(lr_pointer().pending[3], ev(6, false));
  EXPECT_EQ(lr_pointer().pending[4], ev(5, false));
}

TEST_F(FrontEndInput, ServiceAndTestOnlyWhenTheOptionIsOn) {
  lr_set_pointer_mode(true);
  held_buttons = 1u << RETRO_DEVICE_ID_JOYPAD_L3 | 1u << RETRO_DEVICE_ID_JOYPAD_R3;
  for (int i = 0; i < 5; ++i) lr_read_controls(uint64_t(i), false);
  EXPECT_TRUE(lr_pointer().pending.empty());
  // L3 and R3 have been held all along, yet the first read with the option on queues both as new
  // presses.
  lr_set_service_buttons(true);
  lr_read_controls(5, false);
  using ev = std::pair<uint8_t, bool>;
  EXPECT_EQ(lr_pointer().pending, (std::vector<ev>{{14, true}, {15, true}}));
}

TEST_F(FrontEndInput, ALoadForgetsThePointerButNotThePadRows) {
  lr_set_pointer_mode(true);
  held_buttons = 1u << RETRO_DEVICE_ID_JOYPAD_START;
  lr_read_controls(0, false);
  // Switches pointer mode off, empties the queue and puts x back to -1, so the mode has to be set
  // again after each load.
  lr_input_reset_for_load();
  EXPECT_FALSE(lr_pointer().mode);
  EXPECT_TRUE(lr_pointer().pending.empty());
  EXPECT_EQ(lr_pointer().x, -1);
  lr_set_pointer_mode(true);
  lr_input_clear_pad_state();  // once the engine has started: a held button counts as a new press
  lr_read_controls(0, false);
  EXPECT_EQ(lr_pointer().pending.size(), 1u);
}

}  // namespace

namespace {

struct pointer_reading {
  // The gun gives an absolute position from -32767 to 32767, the mouse a movement. Nothing clears
  // the movement after a read, so each further read repeats it until the test changes it.
  int16_t gun_x = 0, gun_y = 0, off_screen = 0, mouse_dx = 0, mouse_dy = 0;
  bool trigger = false, mouse_left = false;
};
pointer_reading reading;

int16_t pointer_state(unsigned, unsigned device, unsigned, unsigned id) {
  if (device == RETRO_DEVICE_LIGHTGUN) {
    if (id == RETRO_DEVICE_ID_LIGHTGUN_SCREEN_X) return reading.gun_x;
    if (id == RETRO_DEVICE_ID_LIGHTGUN_SCREEN_Y) return reading.gun_y;
    if (id == RETRO_DEVICE_ID_LIGHTGUN_IS_OFFSCREEN) return reading.off_screen;
    if (id == RETRO_DEVICE_ID_LIGHTGUN_TRIGGER) return reading.trigger;
  }
  if (device == RETRO_DEVICE_MOUSE) {
    if (id == RETRO_DEVICE_ID_MOUSE_X) return reading.mouse_dx;
    if (id == RETRO_DEVICE_ID_MOUSE_Y) return reading.mouse_dy;
    if (id == RETRO_DEVICE_ID_MOUSE_LEFT) return reading.mouse_left;
  }
  // Pad buttons end up here and read as released, so switch events in these tests come from the
  // gun or the mouse.
  return 0;
}

class Pointer : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_core_state();
    lr_cb.input_state = &pointer_state;
    // The global keeps the previous test's values otherwise.
    reading = {};
    lr_set_pointer_mode(true);
  }
  void TearDown() override { reset_core_state(); }
};

TEST_F(Pointer, LightGunCornersClampToTheScreen) {
  lr_read_pointer(640, 480);
  EXPECT_EQ(lr_pointer().x, 320);  // placed at the centre first
  reading.gun_x = reading.gun_y = -32767;
  lr_read_pointer(640, 480);
  EXPECT_EQ(lr_pointer().x, 0);
  EXPECT_EQ(lr_pointer().y, 0);
  reading.gun_x = reading.gun_y = 32767;
  lr_read_pointer(640, 480);
  // The far corner is the last pixel, 639,479, and not 640,480.
  EXPECT_EQ(lr_pointer().x, 639);
  EXPECT_EQ(lr_pointer().y, 479);
  // The two jumps add up with their signs: 320 to 0 is -320 and 0 to 639 is +639, together 319.
  // For y it is -240 + 479 = 239.
  EXPECT_EQ(lr_pointer().dx, 319);  // motion summed until delivered
  EXPECT_EQ(lr_pointer().dy, 239);
}

TEST_F(Pointer, UnchangedGunLeavesTheMouseInCharge) {
  lr_read_pointer(640, 480);
  reading.mouse_dx = 5;
  reading.mouse_dy = -3;
  lr_read_pointer(640, 480);
  // The gun still reads 0,0, so only the mouse counts: 320 + 5 = 325 and 240 - 3 = 237.
  EXPECT_EQ(lr_pointer().x, 325);
  EXPECT_EQ(lr_pointer().y, 237);
}

TEST_F(Pointer, OffScreenGunKeepsThePositionButStoresTheReading) {
  lr_set_port_device(RETRO_DEVICE_LIGHTGUN);
  lr_read_pointer(640, 480);
  reading.gun_x = 1000;
  reading.off_screen = 1;
  lr_read_pointer(640, 480);
  // On screen, a reading of 1000 would lie a little right of the centre; off screen it changes
  // only gun_last_x.
  EXPECT_EQ(lr_pointer().x, 320);
  EXPECT_EQ(lr_pointer().gun_last_x, 1000);
}

TEST_F(Pointer, ButtonsAndAZeroScreen) {
  lr_read_pointer(0, 480);
  EXPECT_EQ(lr_pointer().x, -1);  // no video yet: the pointer is off for the frame
  reading.mouse_left = true;
  lr_read_pointer(640, 480);
  reading.mouse_left = false;
  reading.trigger = true;  // RetroPad device: the gun's button is read first
  lr_read_pointer(640, 480);
  using ev = std::pair<uint8_t, bool>;
  // Mouse button and trigger both drive switch 6. Going from one to the other between two reads
  // leaves it held, so there is one press, no release and no second press.
  EXPECT_EQ(lr_pointer().pending, (std::vector<ev>{{6, true}}));
}

}  // namespace

namespace {

// A game that records what the input pump hands it, in order.
class pointer_game : public game {
 public:
  // Motion and switches share one list, so their order relative to each other can be checked.
  std::vector<std::string> calls;
  void OnMouseMotion(Uint16 x, Uint16 y, Sint16 xrel, Sint16 yrel, Sint8 mouse) override {
    calls.push_back("motion " + std::to_string(x) + "," + std::to_string(y) + " by " + std::to_string(xrel) + "," +
                    std::to_string(yrel) + " mouse " + std::to_string(mouse));
  }
  void input_enable(Uint8 input, Sint8) override { calls.push_back("down " + std::to_string(input)); }
  void input_disable(Uint8 input, Sint8) override { calls.push_back("up " + std::to_string(input)); }
};

class PendingInput : public Pointer {
 protected:
  pointer_game the_game;
  void SetUp() override {
    Pointer::SetUp();
    active_game = &the_game;
  }
  void TearDown() override {
    // the_game dies with the fixture, so the global must not go on pointing at it.
    active_game = nullptr;
    Pointer::TearDown();
  }
};

TEST_F(PendingInput, SummedMotionReachesTheGameBeforeTheSwitches) {
  lr_read_pointer(640, 480);  // placed at 320,240: not a motion
  reading.mouse_dx = 5;
  reading.mouse_dy = -3;
  lr_read_pointer(640, 480);
  reading.mouse_left = true;
  lr_read_pointer(640, 480);
  lr_deliver_pending_input();
  // The mouse reading stays at 5,-3 for two reads, so x is 320 + 5 + 5 = 330 and y is 240 - 3 - 3
  // = 234. The game gets them as one motion of 10,-6.
  EXPECT_EQ(the_game.calls, (std::vector<std::string>{"motion 330,234 by 10,-6 mouse -1", "down 6"}));
  EXPECT_FALSE(lr_pointer().moved);
  EXPECT_EQ(lr_pointer().dx, 0);
  EXPECT_EQ(lr_pointer().dy, 0);
  EXPECT_TRUE(lr_pointer().pending.empty());

  the_game.calls.clear();
  // Clears the movement along with the button; otherwise the next read would add 5,-3 again and a
  // motion would precede the release.
  reading = {};
  lr_read_pointer(640, 480);  // button up, no motion
  lr_deliver_pending_input();
  EXPECT_EQ(the_game.calls, (std::vector<std::string>{"up 6"}));
}

TEST_F(PendingInput, WithoutAGameNothingIsDeliveredOrLost) {
  lr_read_pointer(640, 480);
  reading.mouse_dx = 7;
  reading.mouse_left = true;
  lr_read_pointer(640, 480);
  active_game = nullptr;
  lr_deliver_pending_input();
  // The call without a game leaves both the motion and the press waiting, and the later call
  // delivers them: 320 + 7 = 327.
  EXPECT_TRUE(lr_pointer().moved);
  EXPECT_EQ(lr_pointer().pending.size(), 1u);
  active_game = &the_game;
  lr_deliver_pending_input();
  EXPECT_EQ(the_game.calls, (std::vector<std::string>{"motion 327,240 by 7,0 mouse -1", "down 6"}));
}

// A board with a keyboard of its own records the host keys it is handed.
class keyboard_board : public game {
 public:
  explicit keyboard_board(Uint8 type) { game_type = type; }
  void process_keydown(Sint32 key) override { keys.emplace_back(key, true); }
  // Presses and releases go into one list, which keeps their order.
  void process_keyup(Sint32 key) override { keys.emplace_back(key, false); }
  std::vector<std::pair<Sint32, bool>> keys;
};

class FrontEndKeyboard : public FrontEndInput {
 protected:
  void TearDown() override {
    // Tests point this at boards local to their own bodies.
    active_game = nullptr;
    FrontEndInput::TearDown();
  }
};

TEST_F(FrontEndKeyboard, LibretroKeyCodesBecomeSdlKeyCodes) {
  // Letters and digits have the same code on both sides, but function and navigation keys do not:
  // SDL sets a high flag bit in theirs. A result of 0, as for RETROK_UP, means the key is not
  // passed on.
  const std::pair<unsigned, Sint32> table[] = {
      {RETROK_a, SDLK_a},           {RETROK_z, SDLK_z},           {RETROK_0, SDLK_0},
      {RETROK_ESCAPE, SDLK_ESCAPE}, {RETROK_F1, SDLK_F1},         {RETROK_F12, SDLK_F12},
      {RETROK_HOME, SDLK_HOME},     {RETROK_PAGEUP, SDLK_PAGEUP}, {RETROK_PAGEDOWN, SDLK_PAGEDOWN},
      {RETROK_LALT, SDLK_LALT},     {RETROK_RALT, SDLK_RALT},     {RETROK_UP, 0},
  };
  for (const auto& [retro, sdl] : table) EXPECT_EQ(lr_sdl_keycode(retro), sdl) << retro;
}

TEST_F(FrontEndKeyboard, KeysReachOnlyABoardWithItsOwnKeyboard) {
  // The two boards differ only in game_type: 8 is given keys and 11 is not.
  keyboard_board tq(8), other(11);
  active_game = &other;
  lr_keyboard_event(true, RETROK_a, 'a', 0);
  lr_read_controls(0, false);
  EXPECT_TRUE(other.keys.empty());

  // The `a` sent while `other` was active is gone; it does not turn up in tq's list later.
  active_game = &tq;
  lr_keyboard_event(true, RETROK_F5, 0, 0);
  lr_keyboard_event(false, RETROK_F5, 0, 0);
  lr_keyboard_event(true, RETROK_UP, 0, 0);  // no board reads it
  EXPECT_TRUE(tq.keys.empty()) << "queued until the controls are read";
  lr_read_controls(1, false);
  using key = std::pair<Sint32, bool>;
  // A press and release between two reads both arrive, in order, so a quick tap is not lost.
  EXPECT_EQ(tq.keys, (std::vector<key>{{SDLK_F5, true}, {SDLK_F5, false}}));

  lr_keyboard_event(true, RETROK_b, 'b', 0);
  lr_input_reset_for_load();  // a load forgets keys not yet delivered
  lr_read_controls(2, false);
  // Still the two F5 entries: the press of `b` was dropped by the load reset.
  EXPECT_EQ(tq.keys.size(), 2u);
}

}  // namespace
