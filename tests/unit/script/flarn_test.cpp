// The scripted game class: its command-line options, the host slots that act on it, the joystick
// mouse and the score bezel.
#include <gtest/gtest.h>

#include <fstream>

#include "ground/quit_flag.h"
#include "ldp/ldp.h"
#include "machine/cmdline_link.h"
#include "machine/controls.h"
#include "machine/input.h"
#include "script/flarn.h"
#include "scoreboard/scoreboard_collection.h"
#include "startup/cmdline_words.h"
#include "support/log_capture.h"
#include "unit/startup/engine_parse_fixture.h"

namespace {

// Runs option words through the emulator's own command-line parser, so a test sees the game and
// the errors that a real start with these words would give.
class FlarnOptions : public engine_test::ParseTest {
 protected:
  void SetUp() override {
    ParseTest::SetUp();
    // Follows the base SetUp and gives the game's option code a way to take the next word, which
    // options with values such as "-js_range 7" need.
    cmdline_link::install(cmdline_next_word);
    // An empty script is enough: the script options check that the file exists, and parsing does
    // not run it.
    std::ofstream(root + "/game.flarn") << "";
  }
  // Looked up on every call, because the active game is whatever the latest parse left. The cast
  // gives null for another kind of game and is not checked here; the first test checks it.
  flarn& game() { return *dynamic_cast<flarn*>(active_game); }
  engine_test::parse_report options(const std::vector<std::string>& words) {
    return parse_options("flarn", "vldp", words);
  }
};

TEST_F(FlarnOptions, TheGameWordMakesTheScriptedGame) {
  ASSERT_TRUE(options({}).result);
  ASSERT_NE(dynamic_cast<flarn*>(active_game), nullptr);
  EXPECT_STREQ(active_game->get_short_name(), "flarn");
  EXPECT_EQ(active_game->get_game_type(), GAME_TYPE_SCRIPTED);
  EXPECT_TRUE(active_game->get_mouse_enabled());
  EXPECT_EQ(active_game->get_video_overlay_width(), 320u);
  // No option reached the game: the 8-bit overlay stays.
  EXPECT_EQ(game().get_overlay_depth_mode(), 0);
  EXPECT_EQ(active_game->get_overlay_bpp(), 8);
}

// The option used has nothing to do with the overlay, which shows that any accepted first option
// brings the change from 8 to 32 bits.
TEST_F(FlarnOptions, TheFirstOptionTurnsOnThe32BitOverlay) {
  ASSERT_TRUE(options({"-nocrosshair"}).result);
  EXPECT_EQ(game().get_overlay_depth_mode(), 1);
  EXPECT_EQ(active_game->get_overlay_bpp(), 32);
  EXPECT_TRUE(active_game->get_overlay_full_rect());
  EXPECT_FALSE(game().get_crosshair());
}

// Three parses: full alpha alone gives mode 2, and together with -8bit_overlay the mode is 0
// whichever of the two comes first.
TEST_F(FlarnOptions, FullAlphaOnlyOverThe32BitOverlay) {
  ASSERT_TRUE(options({"-fullalpha"}).result);
  EXPECT_EQ(game().get_overlay_depth_mode(), 2);
  EXPECT_TRUE(active_game->get_overlay_option(2));
  ASSERT_TRUE(options({"-8bit_overlay", "-fullalpha"}).result);
  EXPECT_EQ(game().get_overlay_depth_mode(), 0);
  EXPECT_EQ(active_game->get_overlay_bpp(), 8);
  ASSERT_TRUE(options({"-fullalpha", "-8bit_overlay"}).result);
  EXPECT_EQ(game().get_overlay_depth_mode(), 0);
}

struct option_case {
  std::vector<std::string> words;
  bool result;
  std::vector<std::string> errors;
};

// The rows sit on both sides of the limits: 20 is the last joystick range taken, while 0 and 21
// are refused with the same message. The -altscript row is refused with no message of the game's
// own.
TEST_F(FlarnOptions, ValuesAndTheirRefusals) {
  const std::string script = root + "/game.flarn";
  const option_case cases[] = {
      {{"-js_range", "20"}, true, {}},
      {{"-js_range", "0"}, false, {"FLARN: js_range out of scope: <1-20>"}},
      {{"-js_range", "21"}, false, {"FLARN: js_range out of scope: <1-20>"}},
      {{"-border", "11", "w"}, false, {"FLARN: border out of scope: <1-10>"}},
      {{"-border", "5", "white"}, false, {"FLARN: invalid border color: w, r, g, b or x"}},
      {{"-sinden", "5", "x"}, true, {}},
      {{"-xratio", "100"}, false, {"FLARN: ratio should be a float"}},
      {{"-yratio", "0"}, false, {"FLARN: ratio should be a float"}},
      {{"-fvalue", "100000"}, false, {"FLARN: -fvalue <value> out of range"}},
      {{"-script", script, "-zlua", script}, false, {"Only one game script or zip may be loaded at a time!"}},
      {{"-script", root + "/none.flarn"}, false, {"Game Data file: " + root + "/none.flarn does not exist."}},
      {{"-usealt", "good_name-1.0"}, true, {}},
      {{"-altscript", "bad/name"}, false, {}},
      {{"-flarndir", "/data/g;x"}, false, {"FLARN: Invalid path characters specified"}},
      {{"-blend_sprites", "-espath", "-retropath", "-nojoymouse", "-enable_trace"}, true, {}},
  };
  for (const option_case& c : cases) {
    const engine_test::parse_report r = options(c.words);
    EXPECT_EQ(r.result, c.result) << c.words[0];
    // The parser adds messages of its own after a refusal. Those starting with "Unknown command
    // line" or with a dash are left out (a find at position 0 tests for a prefix), so that the
    // game's messages can be compared exactly.
    std::vector<std::string> own_errors;
    for (const std::string& e : r.errors)
      if (e.rfind("Unknown command line", 0) != 0 && e.rfind("-", 0) != 0) own_errors.push_back(e);
    EXPECT_EQ(own_errors, c.errors) << c.words[0];
  }
}

// Shows what is stored from values that are changed on the way in. Ratios are cut to two decimals
// and -fvalue to three, not rounded; a leading x in a ratio is ignored; the folder gains a closing
// slash.
TEST_F(FlarnOptions, SettingsTheOptionsLeave) {
  const std::string script = root + "/game.flarn";
  ASSERT_TRUE(options({"-zlua", script, "-xratio", "1.237", "-yratio", "x2.5", "-fvalue", "12.34567", "-js_range",
                       "7", "-flarndir", "/data/games", "-usealt", "alt.lua", "-enable_trace", "-nojoymouse"})
                  .result);
  EXPECT_EQ(game().get_script_path(), script);
  EXPECT_TRUE(game().get_zip_mode());
  // The cut is made in float: 1.237 times 100 is 123.7, cut to 123, then divided to 1.23. The
  // expected value repeats that arithmetic because the float nearest 1.23 is not the double 1.23,
  // which is why the next line allows a tolerance.
  EXPECT_EQ(game().get_xratio(), double(std::trunc(1.237f * 100.0f) / 100.0f));
  EXPECT_NEAR(game().get_xratio(), 1.23, 1e-6);
  EXPECT_NEAR(game().get_yratio(), 2.5, 1e-6);
  // The tolerance is narrow enough to tell cutting from rounding: 12.346 would be 0.001 away and
  // fail.
  EXPECT_NEAR(game().get_fvalue(), 12.345, 1e-4);
  EXPECT_EQ(game().get_joystick().range, 7);
  EXPECT_EQ(game().get_flarn_dir(), "/data/games/");
  // The words hold no -retropath, so the flag was set by another of the options.
  EXPECT_TRUE(active_game->get_retropath());
  EXPECT_EQ(game().get_alt_script(), "alt.lua");
  EXPECT_TRUE(game().get_trace());
  EXPECT_FALSE(game().get_joystick().enabled);

  // With three decimals kept, 0.0005 becomes 0 and is still accepted. A border of 3 is stored as
  // 12.
  ASSERT_TRUE(options({"-fvalue", "0.0005", "-border", "3", "r"}).result);
  EXPECT_EQ(game().get_fvalue(), 0.0);
  EXPECT_EQ(active_game->get_border_size(), 12);
  EXPECT_EQ(active_game->get_border_color(), 'r');
  EXPECT_TRUE(active_game->get_manymouse());

  // The size is refused, the colour still taken.
  EXPECT_FALSE(options({"-border", "11", "b"}).result);
  EXPECT_EQ(active_game->get_border_color(), 'b');
}

// Calls the game object directly, with no parser, player or init behind it.
TEST(FlarnSlots, QuitKeyKeyboardModeAndFullAlpha) {
  flarn g;
  EXPECT_EQ(g.set_quit_key(true), 20);
  EXPECT_EQ(g.get_quit_key(), 0x4000004D);
  EXPECT_EQ(g.set_quit_key(false), 18);
  EXPECT_EQ(g.get_quit_key(), 27);
  g.set_keyboard_mode(1);
  EXPECT_EQ(g.get_keyboard_mode(), 1);
  g.set_keyboard_mode(2);
  EXPECT_EQ(g.get_keyboard_mode(), 0);
  EXPECT_FALSE(g.request_full_alpha());  // an 8-bit overlay
  // Overlay option 1 is what the refusal above was missing: with it set, full alpha is granted and
  // recorded as option 2.
  g.set_overlay_option(1, true);
  EXPECT_TRUE(g.request_full_alpha());
  EXPECT_TRUE(g.get_overlay_option(2));
}

// Starts from the middle of a 640 by 480 screen, 320,240, with a range of 5 per step. Directions
// are kept as counts that press and release change, and step answers whether there was anything to
// do.
TEST(FlarnJoystickMouse, MovesByItsRangeAndStopsAtTheEdges) {
  joystick_mouse m;
  EXPECT_FALSE(m.step(640, 480));
  m.press(SWITCH_RIGHT);
  m.press(SWITCH_UP);
  EXPECT_TRUE(m.step(640, 480));
  EXPECT_EQ(m.x(), 325);
  EXPECT_EQ(m.y(), 235);
  EXPECT_EQ(m.dir_x(), 1);
  EXPECT_EQ(m.dir_y(), -1);
  // Releasing takes the direction back, so the next step moves y alone, from 235 to 230.
  m.release(SWITCH_RIGHT);
  m.step(640, 480);
  EXPECT_EQ(m.x(), 325);
  EXPECT_EQ(m.y(), 230);
  // Up past the top: stopped at 0, the direction count with it, in the pass that stops.
  for (int i = 0; i < 45; ++i) m.step(640, 480);
  // 45 steps of 5 from 230 leave 5, one step short of the top.
  EXPECT_EQ(m.y(), 5);
  EXPECT_TRUE(m.step(640, 480));
  EXPECT_EQ(m.y(), 0);
  EXPECT_EQ(m.dir_y(), -1);
  // The mouse is already at 0, but this pass still answers true, since it is the one that clears
  // the direction count. The pass after it finds no direction and answers false.
  EXPECT_TRUE(m.step(640, 480));
  EXPECT_EQ(m.y(), 0);
  EXPECT_EQ(m.dir_y(), 0);
  EXPECT_FALSE(m.step(640, 480));
  // Right to exactly the screen's width, one past the last pixel.
  m.range = 20;
  m.press(SWITCH_RIGHT);
  // More steps than needed: from 325, fifteen steps of 20 reach 625, and the next would give 645,
  // so x is held at 640.
  for (int i = 0; i < 100; ++i) m.step(640, 480);
  EXPECT_EQ(m.x(), 640);
  EXPECT_EQ(m.dir_x(), 0);
  // Up and down together: the counts cancel, the mouse stands.
  m.press(SWITCH_UP);
  m.press(SWITCH_DOWN);
  EXPECT_EQ(m.dir_y(), 0);
  EXPECT_FALSE(m.step(640, 480));
  // Letting go of one direction does not bring the other back, so the step after it still answers
  // false.
  m.release(SWITCH_DOWN);
  EXPECT_FALSE(m.step(640, 480));
  // Switched off: directions do nothing.
  m.enabled = false;
  m.press(SWITCH_LEFT);
  EXPECT_FALSE(m.step(640, 480));
}

// A scoreboard that keeps the codes it is given.
class recording_scoreboard : public IScoreboard {
 public:
  recording_scoreboard() { Init(); }
  void Invalidate() override {}
  bool Repaint() override {
    ++repaints;
    return true;
  }
  bool ChangeVisibility(bool) override { return true; }
  bool IsRepaintNeeded() override { return false; }
  // Just notes the request and does not free the object, so that a test can still read it
  // afterwards. The test has to delete it.
  void DeleteInstance() override { deleted = true; }
  Uint32 digit(int position) const { return digits[position]; }
  int repaints = 0;
  bool deleted = false;

 protected:
  bool DoUpdateDigit(Uint32 value, int position) override {
    digits[position] = value;
    return true;
  }
};

// The board made last. The bezel creates its own board, so this is how a test gets hold of it; it
// belongs to the test.
recording_scoreboard* made = nullptr;
Uint32 made_kind = 0;
IScoreboard* make_recording(Uint32 kind) {
  made_kind = kind;
  return made = new recording_scoreboard;
}

// First the pure conversions to digit codes, where 15 is a blank, then a bezel drawing on the
// recording board. Its positions are 0 to 5 for player 1's score, 6 to 11 for player 2's, 12 for
// player 1's lives, and 14 and 15 for the credits.
TEST(ScoreBezel, DigitsOfScoresLivesAndCredits) {
  Uint32 codes[6];
  score_bezel::score_codes(1234, false, codes);
  EXPECT_EQ(std::vector<Uint32>(codes, codes + 6), (std::vector<Uint32>{0, 0, 1, 2, 3, 4}));
  // A negative score gives six blanks instead of digits.
  score_bezel::score_codes(-1, false, codes);
  EXPECT_EQ(std::vector<Uint32>(codes, codes + 6), std::vector<Uint32>(6, 15));
  struct negative_case {
    Sint8 value;
    bool usb;
    Uint32 code;
  };
  // From -2 down to -5 the code is 8 minus the value, so -3 gives 11, and -6 gives 0. With usb
  // set, -3 is a blank. Of a value with two digits the last one is shown: 12 gives 2.
  for (const negative_case c : {negative_case{-2, false, 10}, {-3, false, 11}, {-3, true, 15}, {-4, false, 12},
                                {-5, false, 13}, {-6, false, 0}, {7, false, 7}, {12, false, 2}})
    EXPECT_EQ(score_bezel::lives_code(c.value, c.usb), c.code) << int(c.value);

  score_bezel bezel(make_recording);
  bezel.set_type(score_bezel::bezel_type);
  bezel.enable(true);
  EXPECT_FALSE(bezel.repaint());  // made, nothing drawn yet
  ASSERT_NE(made, nullptr);
  recording_scoreboard& board = *made;
  EXPECT_EQ(made_kind, Uint32(SCOREBOARD_KIND_BEZEL));
  bezel.set_score(1, 987654);
  bezel.set_lives(1, 3);
  bezel.set_credits(44);
  bezel.set_score(2, 500);  // twin scores are off: not taken
  bezel.repaint();
  EXPECT_EQ(board.repaints, 1);
  // The digits of 987654 fall by one per position, so position d holds 9 - d.
  for (int d = 0; d < 6; ++d) EXPECT_EQ(board.digit(d), Uint32(9 - d)) << d;
  EXPECT_EQ(board.digit(12), 3u);
  EXPECT_EQ(board.digit(14), 4u);
  EXPECT_EQ(board.digit(15), 4u);
  // Player 2's first position is still blank, since the score sent without twin scores was not
  // taken.
  EXPECT_EQ(board.digit(6), 15u);
  bezel.twin_score(true);
  bezel.set_score(2, 500);
  bezel.repaint();
  // 500 is written as 000500 over positions 6 to 11, which puts the 5 at position 9.
  EXPECT_EQ(board.digit(11), 0u);
  EXPECT_EQ(board.digit(9), 5u);
  // Twin scores off asks for a clear: every digit blank.
  bezel.twin_score(false);
  bezel.repaint();
  for (int d = 0; d < 16; ++d) EXPECT_EQ(board.digit(d), 15u) << d;
  // Shutdown asks the board to delete itself, which this board merely notes, so reading it on the
  // next line is still valid and the delete after that is the only one.
  bezel.shutdown();
  EXPECT_TRUE(board.deleted);
  delete made;
  made = nullptr;
}

TEST(ScoreBezel, TheHalfWidthImageScoreboardAndAFailedOne) {
  score_bezel half(make_recording);
  half.set_type(score_bezel::half_width_image_type);
  half.enable(true);
  // Unlike the bezel type above, this type already answers true on the repaint that makes its
  // board.
  EXPECT_TRUE(half.repaint());
  EXPECT_EQ(made_kind, Uint32(SCOREBOARD_KIND_IMAGE));
  half.shutdown();
  delete made;
  made = nullptr;

  // A factory that cannot make a board: the repaint fails and the bezel switches itself off.
  score_bezel none([](Uint32) -> IScoreboard* { return nullptr; });
  none.enable(true);
  EXPECT_FALSE(none.repaint());
  EXPECT_FALSE(none.enabled());
}

}  // namespace

namespace {

// Keys reach the scripted game through the emulator's event dispatcher, with the key map.
class FlarnKeys : public ::testing::Test {
 protected:
  // The dispatcher finds the game through this pointer. Init is not called, as the key handling
  // tested here works without it.
  void SetUp() override { active_game = &game; }
  void TearDown() override { active_game = nullptr; }
  flarn game;
  test_log::log_capture log;
};

// Up counts as -1 and right as 1; releasing the key brings its count back to 0.
TEST_F(FlarnKeys, MappedKeysPressAndReleaseTheirSwitches) {
  process_keydown(SDLK_UP);
  EXPECT_EQ(game.get_joystick().dir_y(), -1);
  process_keyup(SDLK_UP);
  EXPECT_EQ(game.get_joystick().dir_y(), 0);
  process_keydown(SDLK_RIGHT);
  EXPECT_EQ(game.get_joystick().dir_x(), 1);
}

// The request is made when the key is released, so no press is needed first.
TEST_F(FlarnKeys, TheScreenshotKeyAsksForAScreenshot) {
  process_keyup(SDLK_F12);
  EXPECT_TRUE(test_log::logged("Screenshot requested!"));
  // Without this the first message would still be in the log and the check for the second key
  // would fail.
  log.clear();
  // Only the row's first key.
  process_keyup(SDLK_F11);
  EXPECT_FALSE(test_log::logged("Screenshot requested!"));
}

// No game loop is running in this test, so the quit key's release leaves the flag down.
TEST_F(FlarnKeys, TheQuitKeyQuitsOnlyWhileTheLoopRuns) {
  process_keyup(SDLK_ESCAPE);
  EXPECT_FALSE(quit_flag_get());
}

// While Alt is down the game remembers the key pressed with it. Releasing that key sets it back to
// 0, and Alt itself stays held until its own release.
TEST_F(FlarnKeys, AltIsHeldBetweenItsPressAndRelease) {
  process_keydown(SDLK_LALT);
  EXPECT_TRUE(game.get_alt_held());
  process_keydown(SDLK_a);
  EXPECT_EQ(game.get_alt_last_key(), Uint32(SDLK_a));
  process_keyup(SDLK_a);
  EXPECT_EQ(game.get_alt_last_key(), 0u);
  process_keyup(SDLK_LALT);
  EXPECT_FALSE(game.get_alt_held());
}

}  // namespace

namespace {

// Init fails with a player that is not VLDP, but by then both tables exist: the host table has its
// version and instance, its player record stays null, and the engine is connected.
TEST(FlarnInit, OnlyWithTheVirtualLaserdiscPlayer) {
  test_log::log_capture log;
  active_player = new fast_noldp;
  flarn game;
  EXPECT_FALSE(game.init());
  EXPECT_TRUE(test_log::logged("You must use VLDP when using Flarn."));
  EXPECT_EQ(game.host_table().version, 30u);
  EXPECT_EQ(game.host_table().instance, &game);
  EXPECT_EQ(game.host_table().vldp_player, nullptr);
  // Stops the test when null, because the next line reads through the pointer.
  ASSERT_NE(game.engine_table(), nullptr);
  EXPECT_EQ(game.engine_table()->version, 30u);
  // The game is a local and outlives the player here, so the global pointer is cleared before the
  // game is destroyed at the end of the test.
  delete active_player;
  active_player = nullptr;
}

}  // namespace
