// The engine's input entries and the input host functions. Under the libretro front end no game
// controller is ever opened, so every controller query finds none.
#include <gtest/gtest.h>

#include "engine_rig.h"
#include "machine/controls.h"

namespace {

using script_test::engine_rig;

// Feeds key, mouse and controller events into the engine through its function table, then reads
// the resulting state back with Lua calls. Key codes are turned into scancodes on the way in, and
// scripts see the scancodes. Mouse positions are scaled to the overlay and passed to the script's
// onMouseMoved. Refused calls are checked by their printed report and by how many values they
// return.
TEST(ScriptInput, KeyCodesBecomeScancodesOfTheDefaultKeymap) {
  struct key_case {
    SDL_Keycode key;
    SDL_Scancode scancode;
  };
  // The keymap holds unshifted keys, so 'a' is found and 'A' is not. The last case carries the
  // scancode mask with 512, one past the highest scancode, and must not be used as an index.
  for (const key_case c : {key_case{'a', SDL_SCANCODE_A}, {'z', SDL_SCANCODE_Z}, {'1', SDL_SCANCODE_1},
                           {'0', SDL_SCANCODE_0}, {'\r', SDL_SCANCODE_RETURN}, {27, SDL_SCANCODE_ESCAPE},
                           {' ', SDL_SCANCODE_SPACE}, {'/', SDL_SCANCODE_SLASH}, {127, SDL_SCANCODE_DELETE},
                           {SDLK_UP, SDL_SCANCODE_UP}, {SDLK_F1, SDL_SCANCODE_F1}, {SDLK_LALT, SDL_SCANCODE_LALT},
                           {'A', SDL_SCANCODE_UNKNOWN}, {0, SDL_SCANCODE_UNKNOWN}, {-1, SDL_SCANCODE_UNKNOWN},
                           {SDLK_SCANCODE_MASK | 512, SDL_SCANCODE_UNKNOWN}})
    EXPECT_EQ(SDL_GetScancodeFromKey(c.key, nullptr), c.scancode) << c.key;
}

TEST(ScriptInput, ReadingEitherLastKeyForgetsBoth) {
  engine_rig rig;
  rig.start("");
  rig.table->key_event(rig.table, 'a', true);
  EXPECT_EQ(rig.run("return keyboardIsDown(4)"), "true");
  rig.table->key_event(rig.table, 'a', false);
  EXPECT_EQ(rig.run("return keyboardIsDown(4)"), "false");
  // The 'a' key was both pressed and released, but reading the last key down gives 4 and wipes the
  // last key up as well, so the next line reads 0. The same is shown below the other way round
  // with SDLK_UP, scancode 82.
  EXPECT_EQ(rig.run("return keyboardGetLastDown()"), "4");
  EXPECT_EQ(rig.run("return keyboardGetLastUp()"), "0");
  rig.table->key_event(rig.table, SDLK_UP, true);
  rig.table->key_event(rig.table, SDLK_UP, false);
  EXPECT_EQ(rig.run("return keyboardGetLastUp()"), "82");
  EXPECT_EQ(rig.run("return keyboardGetLastDown()"), "0");
  EXPECT_EQ(rig.run("return keyboardIsDown(0)"), "false");
  EXPECT_EQ(rig.run("return keyboardGetModifiers()"), "0");
  EXPECT_TRUE(rig.printed.empty());
  // 512 is out of range and yields no value at all, whereas 0 is in range and yields false.
  // select('#') is needed to see that difference.
  EXPECT_EQ(rig.run("return select('#', keyboardIsDown(512))"), "0");
  EXPECT_EQ(rig.run("return select('#', keyboardIsDown())"), "0");
  EXPECT_EQ(rig.printed, (std::vector<std::string>{"FLARN: keyboardIsDown received invalid value",
                                                   "FLARN: Failed on keyboardIsDown"}));
}

TEST(ScriptInput, TheFirstMotionIsOnlyRecorded) {
  engine_rig rig;
  rig.start("moves = {} function onMouseMoved(x, y, dx, dy, m) moves[#moves + 1] = table.concat({x, y, dx, dy, m}, ',') end");
  // An overlay half the screen's size: screen pixels count half.
  rig.table->set_surface(rig.table, 320, 240);
  // Halved, 300,100 is 150,50. The position is stored, but the script's handler is not called,
  // since there is no earlier position to move from.
  rig.table->mouse_moved(rig.table, 300, 100, 0, 0, 0);
  EXPECT_EQ(rig.run("return table.concat({mouseGetPosition(0)}, ',')"), "150,50");
  EXPECT_EQ(rig.run("return #moves"), "0");
  // Halving drops the fraction towards zero: 301 gives 150, 103 gives 51, and the movement 5,-3
  // becomes 2,-1. The handler gets the mouse number -1 unchanged, though the position is kept
  // under mouse 0.
  rig.table->mouse_moved(rig.table, 301, 103, 5, -3, -1);
  rig.table->mouse_moved(rig.table, 10, 10, 0, 0, 3);
  // Mouse 16 and mouse -2 lie outside the accepted range, so these two events add nothing to
  // `moves`.
  rig.table->mouse_moved(rig.table, 10, 10, 0, 0, 16);
  rig.table->mouse_moved(rig.table, 10, 10, 0, 0, -2);
  EXPECT_EQ(rig.run("return table.concat(moves, ' ')"), "150,51,2,-1,-1 5,5,0,0,3");
  EXPECT_EQ(rig.run("return table.concat({mouseGetPosition(0)}, ',')"), "150,51") << "mouse -1 is mouse 0";
  EXPECT_EQ(rig.run("return table.concat({mouseGetPosition(3)}, ',')"), "5,5");
  EXPECT_TRUE(rig.printed.empty());
  EXPECT_EQ(rig.run("return select('#', mouseGetPosition(16))"), "0");
  // Leaving out the mouse number gives 0,0 and a report, while a number out of range gives no
  // values.
  EXPECT_EQ(rig.run("return table.concat({mouseGetPosition()}, ',')"), "0,0");
  EXPECT_EQ(rig.printed,
            (std::vector<std::string>{"FLARN: Invalid mouse specified", "FLARN: Failed on mouseGetPosition"}));
  EXPECT_EQ(rig.run("return mouseHowMany() .. ' ' .. mouseHowManyReal() .. ' ' .. mouseGetPadding()"), "-1 -1 0");
}

struct controller_case {
  const char* code;
  std::string result;
  // The one line the call is expected to print; empty when it must print nothing.
  std::string report;
};

TEST(ScriptInput, ControllerCallsFindNoController) {
  // A result of "0" has two meanings here. With select('#') it counts the values, so the call
  // returned none; without it, the call returned the number 0. The "Invalid" reports go with no
  // value, the "Failed" ones with 0 or false.
  const controller_case cases[] = {
      {"return select('#', controllerGetAxis(5))", "0", "FLARN: Invalid controller axis specified"},
      {"return select('#', controllerGetAxis(6))", "0", "FLARN: Invalid controller axis specified"},
      {"return select('#', controllerGetAxis(1, 2))", "0", "FLARN: Invalid controller axis specified"},
      {"return controllerGetAxis()", "0", "FLARN: Failed on controllerGetAxis"},
      {"return controllerGetAxis('x')", "0", "FLARN: Failed on controllerGetAxis"},
      {"return controllerGetButton(0, 518, true)", "false", "FLARN: Failed on controllerGetButton"},
      {"return select('#', controllerGetButton(0, 518, false))", "0", "FLARN: Invalid controller button specified"},
      {"return select('#', controllerGetButton(26))", "0", "FLARN: Invalid controller button specified"},
      {"return controllerGetButton(9, 0)", "false", "FLARN: Failed on controllerGetButton"},
      {"return controllerGetButton()", "false", "FLARN: Failed on controllerGetButton"},
      {"return controllerIsValid(0)", "false", ""},
      {"return controllerIsValid()", "false", ""},
      {"return controllerHowMany()", "0", ""},
  };
  for (const controller_case& c : cases) {
    engine_rig rig;
    rig.start("");
    EXPECT_EQ(rig.run(c.code), c.result) << c.code;
    EXPECT_EQ(rig.printed, c.report.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.report}) << c.code;
  }
}

TEST(ScriptInput, ARefusedRumbleStopsTheController) {
  engine_rig rig;
  rig.start("");
  rig.run("controllerDoRumble(5, 1)");
  rig.run("controllerDoRumble(2, 4, 4)");
  rig.run("controllerDoRumble(4, 4)");
  rig.run("controllerDoRumble(1)");
  // Every refused call still reaches the host with zero strength and length, as well as printing
  // its report. The three-argument call is the one whose last number is not 0.
  EXPECT_EQ(rig.calls, (std::vector<std::string>{"do_rumble 0 0 0", "do_rumble 0 0 2", "do_rumble 0 0 0",
                                                 "do_rumble 0 0 0"}));
  EXPECT_EQ(rig.printed, std::vector<std::string>(4, "FLARN: Failed on controllerDoRumble"));
}

TEST(ScriptInput, ModesPaddingAndTheJoystickMouse) {
  engine_rig rig;
  rig.start("");
  rig.run("keyboardSetMode(1)");
  EXPECT_EQ(rig.run("return keyboardGetMode()"), "1");
  // Mode 2 is not ignored: it takes the mode from 1 back to 0.
  rig.run("keyboardSetMode(2)");
  EXPECT_EQ(rig.run("return keyboardGetMode()"), "0");
  // 4294967297 would become 1 if cut to 32 bits; the mode must stay 0.
  rig.run("keyboardSetMode(4294967297) keyboardSetMode()");
  EXPECT_EQ(rig.run("return keyboardGetMode()"), "0");
  // Just true and false are accepted. The 1 and the 'no' are dropped, so two calls are recorded
  // and not four.
  rig.run("keyboardCatchQuit(true) keyboardCatchQuit(1) joyMouseEnable(false) joyMouseEnable('no')");
  EXPECT_EQ(rig.calls, (std::vector<std::string>{"set_quit_key on", "set_joystick_mouse off"}));
  rig.run("controllerSetPadding(true)");
  EXPECT_EQ(rig.run("return controllerGetPadding()"), "100");
  // The 1 is ignored rather than taken as true, so the padding stays 0 instead of going back to
  // 100.
  rig.run("controllerSetPadding(false) controllerSetPadding(1)");
  EXPECT_EQ(rig.run("return controllerGetPadding()"), "0");
  EXPECT_TRUE(rig.printed.empty());
}

TEST(ScriptInput, AxesAreKeptPerControllerAndRun) {
  {
    // The inner block ends this rig before the next one starts, so that the second half of the
    // test sees a new run.
    engine_rig rig;
    rig.start("");
    // The arguments are axis, value and controller, so this lands in axes[1][2]. Axis 6 and
    // controller 8 in the next two events are out of range and must be dropped without touching
    // the rows checked below.
    rig.table->controller_axis(rig.table, 2, -1234, 1);
    rig.table->controller_axis(rig.table, 6, 99, 0);
    rig.table->controller_axis(rig.table, 0, 99, 8);
    const script_input& input = rig.engine().input;
    EXPECT_EQ(input.axes[1][2], -1234);
    for (const auto& row : {input.axes[0], input.axes[7]})
      for (Sint16 axis : row) EXPECT_EQ(axis, 0);
    // These two events leave a key down and a motion recorded, so the checks on the next run would
    // fail if either were carried over. 'q' is scancode 20.
    rig.table->key_event(rig.table, 'q', true);
    rig.table->mouse_moved(rig.table, 1, 1, 0, 0, 0);
  }
  // The next run of the engine starts with no key down and its first motion only recorded again.
  engine_rig next;
  next.start("");
  EXPECT_EQ(next.run("return keyboardIsDown(20)"), "false");
  EXPECT_FALSE(next.engine().input.moved_before);
}

}  // namespace
