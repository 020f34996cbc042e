// The layers' arithmetic: fullscreen and windowed layouts, the keypad table and the scanline cycle,
// and the operations that apply them to the video settings.
#include "video/layout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "fake_game.h"
#include "support/log_capture.h"
#include "video/layer_controls.h"
#include "video/overlay.h"
#include "video/video_flags.h"
#include "video/video_settings.h"
#include "video/yuv_buffers.h"
#include "video_test_support.h"

// Found by argument-dependent lookup, so beside SDL_Rect in the global namespace.
static bool operator==(const SDL_Rect& a, const SDL_Rect& b) {
  // All four fields have to match, so a viewport of the right size in the wrong place fails a
  // test.
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
// googletest prints both rectangles with this operator when a comparison fails; without it the
// message would show only raw bytes.
static std::ostream& operator<<(std::ostream& o, const SDL_Rect& r) {
  return o << "{" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "}";
}

namespace {

using namespace video;

// One row of the fullscreen table: the inputs and the display go into fullscreen_layout, and
// viewport is the rectangle expected back. The name becomes part of the test's name, so it must be
// unique in the table and hold only letters, digits and underscores.
struct fullscreen_case {
  const char* name;
  layout_inputs in;
  SDL_Rect display;
  SDL_Rect viewport;
};

// googletest finds this by argument-dependent lookup and prints the case's name for the parameter
// instead of its bytes, so it must stay in the namespace of fullscreen_case.
void PrintTo(const fullscreen_case& c, std::ostream* os) { *os << c.name; }

// Builds inputs that differ from a default layout_inputs only in the values a case is about. The
// default arguments are the neutral ones: scale 100 is full size and a shift of 100 is centred.
// Fields not set here, such as the bezel's, keep what layout_inputs gives them, and tests that
// need them set them afterwards.
layout_inputs with(uint64_t flags, int aspect, int scale = 100, int shift_x = 100, int shift_y = 100) {
  layout_inputs in;
  in.flags = flags;
  in.aspect_x100 = aspect;
  in.video_scale = scale;
  in.shift_x = shift_x;
  in.shift_y = shift_y;
  return in;
}

class Fullscreen : public ::testing::TestWithParam<fullscreen_case> {};

// The output rectangle is the whole display in each case, however small or shifted the viewport
// is. No case passes VF_FULLSCREEN in, so finding it in the result shows that the layout adds the
// flag itself.
TEST_P(Fullscreen, PlacesTheVideoLayer) {
  const fullscreen_case& c = GetParam();
  const layer_layout l = fullscreen_layout(c.in, c.display);
  EXPECT_EQ(l.viewport, c.viewport);
  EXPECT_EQ(l.output, c.display);
  EXPECT_TRUE(l.flags & VF_FULLSCREEN);
}

// A 16:9 display at the origin. The keypad tests also pass it as the output rectangle, which is
// where their limit of 1080 for moving a bezel down comes from.
constexpr SDL_Rect kHd = {0, 0, 1920, 1080};

// At 4:3, 1080 rows need 1440 columns, and the 480 left over put the video at x 240. Half scale
// gives 720 x 540, centred at 600, 270. A shift is a percentage of that centred offset: 0 moves x
// to 0, and 200 doubles y to 540, where the picture just touches the bottom edge (540 + 540 =
// 1080). Offsets may be negative: an 800 wide picture on a 600 wide vertical display starts at
// -100.
INSTANTIATE_TEST_SUITE_P(
    Examples, Fullscreen,
    ::testing::Values(
        fullscreen_case{"FourThirds", with(0, 133), kHd, {240, 0, 1440, 1080}},
        fullscreen_case{"SixteenNinths", with(0, 178), kHd, {0, 0, 1920, 1080}},
        fullscreen_case{"ThreeQuarters", with(0, 75), kHd, {555, 0, 810, 1080}},
        fullscreen_case{"OtherAspectUsesTheWindowShape", with(0, 150), kHd, {240, 0, 1440, 1080}},
        fullscreen_case{"HalfScale", with(0, 133, 50), kHd, {600, 270, 720, 540}},
        fullscreen_case{"ShiftedLeftAndDown", with(0, 133, 50, 0, 200), kHd, {0, 540, 720, 540}},
        fullscreen_case{"ScreenSizeSet", with(VF_SCREEN_SIZE_SET, 133), kHd, {640, 300, 640, 480}},
        fullscreen_case{"ForcedFourThirds", with(VF_FORCE_ASPECT, 178), kHd, {240, 0, 1440, 1080}},
        fullscreen_case{"IgnoredAspect", with(VF_IGNORE_ASPECT, 178), kHd, {240, 0, 1440, 1080}},
        // 3413 x 1920 kept in shape within 1080 x 1920: 1080 x 607.
        fullscreen_case{"PreservedOnATallDisplay", with(VF_PRESERVE_ASPECT, 178), SDL_Rect{0, 0, 1080, 1920},
                        {0, 656, 1080, 607}},
        fullscreen_case{"PreservedOnASquareDisplay", with(VF_PRESERVE_ASPECT, 133), SDL_Rect{0, 0, 1000, 1000},
                        {0, 125, 1000, 750}},
        fullscreen_case{"VerticalFourThirds", with(VF_VERTICAL_SCREEN, 133), SDL_Rect{0, 0, 600, 800},
                        {-100, 100, 800, 600}},
        fullscreen_case{"VerticalThreeQuarters", with(VF_VERTICAL_SCREEN, 75), SDL_Rect{0, 0, 600, 800},
                        {1, 1, 598, 798}},
        fullscreen_case{"KeyboardLiftsTheVideo", with(VF_TQ_KEYBOARD, 133, 75), kHd, {420, 33, 1080, 810}},
        fullscreen_case{"KeyboardAfterAScaleKeepsTheShift", with(VF_TQ_KEYBOARD | VF_SCALE_SET, 133, 75), kHd,
                        {420, 135, 1080, 810}}),
    [](const ::testing::TestParamInfo<fullscreen_case>& info) { return std::string(info.param.name); });

// The bezel's width comes from the video's width and its own scale, its height from the 340 x 480
// panel shape, and both are cut to whole pixels. Its position is passed through as given.
TEST(Layout, TheScoreBezelTakesThePanelShapeBesideTheVideo) {
  layout_inputs in = with(VF_SCORE_DISPLAY, 133);
  in.score_bezel_scale = 14, in.score_bezel_x = 12, in.score_bezel_y = 34;
  const layer_layout l = fullscreen_layout(in, kHd);
  // 1440 / (9 - 2.8) = 232.25...; 232 * 480 / 340 = 327.5...
  EXPECT_EQ(l.score_bezel, (SDL_Rect{12, 34, 232, 327}));
  // The base is the width of the 4:3 video, not the 1920 of the display.
  EXPECT_EQ(l.bezel_base_width, 1440);
  EXPECT_TRUE(l.flags & VF_BEZEL_SHOWN);
  // The same inputs are changed step by step: a preserved 178 aspect on display 1 hides the score
  // bezel, then a bezel picture alone brings the flag back. The last check therefore depends on
  // the settings made before it.
  in.flags |= VF_PRESERVE_ASPECT;
  in.aspect_x100 = 178;
  in.current_display = 1;
  EXPECT_FALSE(fullscreen_layout(in, kHd).flags & VF_BEZEL_SHOWN);
  in.bezel_file = true;
  EXPECT_TRUE(fullscreen_layout(in, kHd).flags & VF_BEZEL_SHOWN) << "a bezel picture is shown in any case";
}

// Both calls ask for a vertical shift of 150 and differ only in the keyboard flag, so the flag
// alone accounts for the 0. The second call shows that the shift otherwise passes through to the
// result unchanged.
TEST(Layout, TheKeyboardLayoutClearsTheVerticalShift) {
  EXPECT_EQ(fullscreen_layout(with(VF_TQ_KEYBOARD, 133, 75, 100, 150), kHd).shift_y, 0);
  EXPECT_EQ(fullscreen_layout(with(0, 133, 75, 100, 150), kHd).shift_y, 150);
}

// 9 - 0.2 scale is 0 at 45 and negative beyond: the scale is kept to the options' 1..25.
TEST(Layout, TheBezelScaleNeverDividesByZero) {
  // By the formula above, 14 gives 1440 / 6.2, cut to 232. Scales of 45 and 100 are both treated
  // as 25, where the divisor is 4 and the width 360; 0 is treated as 1.
  EXPECT_EQ(bezel_width(1440, 14), 232);
  EXPECT_EQ(bezel_width(1440, 45), bezel_width(1440, 25));
  EXPECT_EQ(bezel_width(1440, 100), bezel_width(1440, 25));
  EXPECT_EQ(bezel_width(1440, 0), bezel_width(1440, 1));
  EXPECT_GT(bezel_width(1440, 45), 0);
}

// The result has to be tested before it is dereferenced. Valid indices run from 0 to the list's
// size less one, so with one display both 1 and -1 give no bounds, and an empty list gives none
// even for index 0.
TEST(Layout, AnEmptyDisplayListHasNoDisplay) {
  const std::vector<SDL_Rect> none;
  EXPECT_FALSE(display_bounds(none, 0));
  const std::vector<SDL_Rect> one = {kHd};
  EXPECT_EQ(*display_bounds(one, 0), kHd);
  EXPECT_FALSE(display_bounds(one, 1));
  EXPECT_FALSE(display_bounds(one, -1));
}

// Half of 640 x 480 is 320 x 240, whose centred x is 160. A shift of 150 percent makes that 240,
// and a vertical shift of 0 puts the picture at the top.
TEST(Layout, TheWindowedLayoutScalesAndShiftsInTheWindow) {
  layout_inputs in = with(VF_FULLSCREEN | VF_OVERLAY_BEZEL | VF_OVERLAY_ON_TOP, 133, 50, 150, 0);
  in.display_width = 640, in.display_height = 480;
  const layer_layout l = windowed_layout(in);
  EXPECT_EQ(l.viewport, (SDL_Rect{240, 0, 320, 240}));
  EXPECT_EQ(l.output, (SDL_Rect{0, 0, 320, 240}));
  // The mask is false only when both bits are clear, so the windowed layout has to drop fullscreen
  // and overlay-on-top even though both were passed in.
  EXPECT_FALSE(l.flags & (VF_FULLSCREEN | VF_OVERLAY_ON_TOP));
}

// The keypad table.
struct keypad_case {
  const char* name;
  int key, previous;
  bool thayers;
  keypad_state state;
  layer_values values;
  float angle;
  keypad_op op;
  int value;
};

void PrintTo(const keypad_case& c, std::ostream* os) { *os << c.name; }

class Keypad : public ::testing::TestWithParam<keypad_case> {};

// keypad_command_for gets all it needs as arguments and returns a command, so the table needs no
// video set-up. Only the field that belongs to the operation is compared. For none just the
// operation counts, while plain operations such as bezel or centre must still carry a value of 0.
TEST_P(Keypad, KeysGiveTheirAdjustment) {
  const keypad_case& c = GetParam();
  const keypad_command cmd = keypad_command_for(c.key, c.previous, c.thayers, c.state, c.values, c.angle, kHd);
  EXPECT_EQ(cmd.op, c.op);
  if (c.op == keypad_op::rotate) {
    EXPECT_FLOAT_EQ(cmd.angle, float(c.value));
  } else if (c.op == keypad_op::next_layer) {
    EXPECT_EQ(cmd.layer, c.value);
  } else if (c.op != keypad_op::none) {
    EXPECT_EQ(cmd.value, c.value);
  }
}

// Each state is a layer and a step: layer 0 is the video, 1 the score bezel and 2 the aux bezel.
// The step is 10 for coarse and 1 for fine moves.
constexpr keypad_state kVideo = {0, 10}, kScore = {1, 10}, kAux = {2, 10}, kAuxFine = {2, 1};

// The video moves by 1 even though its step is 10 (50 becomes 49), while a bezel moves by the
// step: 30 becomes 20. Results are then held to their limits: -595 less 10 would be -605 and stops
// at -600, and 1080 plus 1 stays at the output's height. Rotation goes by one degree and returns
// to 0 on reaching 360 either way. Cases whose previous key equals the key tell operations that
// ignore a repeat, such as scanlines, from those that accept it, such as linear scale.
INSTANTIATE_TEST_SUITE_P(
    Table, Keypad,
    ::testing::Values(
        keypad_case{"NextLayer", SDLK_KP_0, 0, false, kAux, {}, 0, keypad_op::next_layer, 0},
        keypad_case{"Stepping", SDLK_KP_PERIOD, SDLK_KP_PERIOD, false, kVideo, {}, 0, keypad_op::toggle_stepping, 0},
        keypad_case{"PriorityOnce", SDLK_KP_DIVIDE, 0, false, kVideo, {}, 0, keypad_op::bezel_priority, 0},
        keypad_case{"PriorityNotRepeated", SDLK_KP_DIVIDE, SDLK_KP_DIVIDE, false, kVideo, {}, 0, keypad_op::none, 0},
        keypad_case{"Bezel", SDLK_KP_MULTIPLY, 0, false, kVideo, {}, 0, keypad_op::bezel, 0},
        keypad_case{"Positions", SDLK_KP_ENTER, 0, false, kVideo, {}, 0, keypad_op::positions, 0},
        keypad_case{"VideoSmaller", SDLK_KP_MINUS, 0, false, kVideo, {60, 0, 0}, 0, keypad_op::scale, 59},
        keypad_case{"VideoNotBelow25", SDLK_KP_MINUS, 0, false, kVideo, {25, 0, 0}, 0, keypad_op::scale, 25},
        keypad_case{"VideoNotAbove100", SDLK_KP_PLUS, 0, false, kVideo, {100, 0, 0}, 0, keypad_op::scale, 100},
        keypad_case{"ScoreNotBelow1", SDLK_KP_MINUS, 0, false, kScore, {1, 0, 0}, 0, keypad_op::scale, 1},
        keypad_case{"ScoreNotAbove25", SDLK_KP_PLUS, 0, false, kScore, {25, 0, 0}, 0, keypad_op::scale, 25},
        keypad_case{"AuxWithKeyboard", SDLK_KP_PLUS, 0, true, kAux, {12, 0, 0}, 0, keypad_op::aux_scale, 13},
        keypad_case{"AuxWithoutKeyboard", SDLK_KP_PLUS, 0, false, kAux, {12, 0, 0}, 0, keypad_op::scale, 13},
        keypad_case{"VideoRightStopsAt200", SDLK_KP_6, 0, false, kVideo, {100, 200, 0}, 0, keypad_op::move, 200},
        keypad_case{"VideoLeftStopsAt0", SDLK_KP_4, 0, false, kVideo, {100, 0, 0}, 0, keypad_op::move, 0},
        keypad_case{"VideoUpOneStep", SDLK_KP_8, 0, false, kVideo, {100, 0, 50}, 0, keypad_op::move, 49},
        keypad_case{"BezelLeftByTheStep", SDLK_KP_4, 0, false, kScore, {14, 30, 0}, 0, keypad_op::move, 20},
        keypad_case{"BezelLeftNotPast600", SDLK_KP_4, 0, false, kScore, {14, -595, 0}, 0, keypad_op::move, -600},
        keypad_case{"BezelDownToTheOutputHeight", SDLK_KP_2, 0, false, kAuxFine, {14, 0, 1080}, 0, keypad_op::move, 1080},
        keypad_case{"BezelRightFine", SDLK_KP_6, 0, false, kAuxFine, {14, 7, 0}, 0, keypad_op::move, 8},
        keypad_case{"Centre", SDLK_KP_5, 0, false, kVideo, {}, 0, keypad_op::centre, 0},
        keypad_case{"CentreOnlyTheVideo", SDLK_KP_5, 0, false, kScore, {}, 0, keypad_op::none, 0},
        keypad_case{"RotateLeft", SDLK_KP_7, 0, false, kVideo, {}, 0.0f, keypad_op::rotate, -1},
        keypad_case{"RotateWrapsAt360", SDLK_KP_9, 0, false, kVideo, {}, 359.0f, keypad_op::rotate, 0},
        keypad_case{"RotateWrapsAtMinus360", SDLK_KP_7, 0, false, kVideo, {}, -359.0f, keypad_op::rotate, 0},
        keypad_case{"KeypadOneNothing", SDLK_KP_1, 0, false, kVideo, {}, 0, keypad_op::none, 0},
        keypad_case{"Scanlines", SDLK_BACKSPACE, 0, false, kVideo, {}, 0, keypad_op::scanlines, 0},
        keypad_case{"ScanlinesNotRepeated", SDLK_BACKSPACE, SDLK_BACKSPACE, false, kVideo, {}, 0, keypad_op::none, 0},
        keypad_case{"Fullscreen", SDLK_RETURN, 0, false, kVideo, {}, 0, keypad_op::fullscreen, 0},
        keypad_case{"NoFullscreenFromTheKeyboardGame", SDLK_RETURN, 0, true, kVideo, {}, 0, keypad_op::none, 0},
        keypad_case{"LinearScale", SDLK_B, SDLK_B, false, kVideo, {}, 0, keypad_op::linear_scale, 0},
        keypad_case{"MouseGrab", SDLK_M, 0, false, kVideo, {}, 0, keypad_op::mouse_grab, 0},
        keypad_case{"OtherKey", SDLK_x, 0, false, kVideo, {}, 0, keypad_op::none, 0}),
    [](const ::testing::TestParamInfo<keypad_case>& info) { return std::string(info.param.name); });

// Each step's result is fed into the next, as repeated key presses would do. The first press turns
// scanlines on at shunt 2, the ninth reports 10, and the tenth turns them off and puts the shunt
// back to 2, so another round would start the same way.
TEST(Layout, TenScanlineTogglesComeBackToOffAtTwo) {
  bool on = false;
  uint8_t shunt = 2;
  std::vector<std::string> notices;
  for (int i = 0; i < 10; ++i) {
    const scanline_step next = next_scanline_step(on, shunt);
    on = next.on, shunt = next.shunt;
    // Kept as std::string so that the checks below compare the text and not pointers.
    notices.emplace_back(next.notice);
  }
  EXPECT_FALSE(on);
  EXPECT_EQ(shunt, 2);
  EXPECT_EQ(notices.front(), "shunt: 2");
  EXPECT_EQ(notices[8], "shunt: 10");
  EXPECT_EQ(notices.back(), "scanlines off");
}

// The operations on the video module's settings.
class LayerControlsTest : public video_test::VideoTest {
 protected:
  video_test::fake_game game;
  // The base class is set up first and the game linked after it, so the link is made on top of the
  // base's state.
  void SetUp() override {
    VideoTest::SetUp();
    set_game_link(&game);
  }
};

TEST_F(LayerControlsTest, ScoreDisplayWithAPictureAsksForFullscreenOnce) {
  set_scoreboard_display(true);
  EXPECT_FALSE(logged("Toggle fullscreen failed")) << "from the command line, before any picture";
  // Both settings and flags go back to their defaults, so the second half differs from the first
  // only in having a picture, which yuv_alloc provides.
  video_settings_reset(), video_flags_reset();
  yuv_alloc(64, 48);
  set_scoreboard_display(true);
  // The switch itself fails here, and the log shows that it was attempted. The flags are expected
  // to be set all the same.
  EXPECT_TRUE(logged("Toggle fullscreen failed: "));
  EXPECT_TRUE(video_flag(VF_FULLSCREEN | VF_SCORE_DISPLAY));
  // The earlier line would still be found by logged(), so the capture is emptied before checking
  // that a second call does not ask again.
  test_log::captured_lines().clear();
  set_scoreboard_display(true);
  EXPECT_FALSE(logged("Toggle fullscreen failed"));
  // Turning the scoreboard off does not undo the fullscreen flag that turning it on brought.
  set_scoreboard_display(false);
  EXPECT_FALSE(video_flag(VF_SCORE_DISPLAY));
  EXPECT_TRUE(video_flag(VF_FULLSCREEN));
}

// The adjusted mark records the mode in which a change was made: 2 for a window, 1 once fullscreen
// is set. The flag for a set scale comes with the scale change.
TEST_F(LayerControlsTest, ScalingTheVideoLayerMarksAWindowedAdjustment) {
  set_layer_scale(50, 0, false);
  EXPECT_EQ(get_scale(), 50);
  EXPECT_TRUE(video_flag(VF_SCALE_SET));
  EXPECT_EQ(get_layout_adjusted(), 2);
  set_fullscreen(true);
  // The second argument picks the axis: true moves the layer vertically, which is why shifty
  // changes here.
  set_layer_position(150, true, 0);
  EXPECT_EQ(get_shifty(), 150);
  EXPECT_EQ(get_layout_adjusted(), 1);
}

// In this windowed state, requests for layers 1 and 2 leave the defaults in place: score bezel
// scale 14 and aux position 0. The adjusted mark also stays 0, so a refused request does not count
// as an adjustment.
TEST_F(LayerControlsTest, BezelLayersAndBorderedGamesCannotBeMoved) {
  set_layer_scale(20, 1, true);
  set_layer_position(30, false, 2);
  EXPECT_EQ(get_score_bezel_scale(), 14);
  EXPECT_EQ(get_aux_bezel_position().x, 0);
  EXPECT_EQ(get_layout_adjusted(), 0);
  // With a border, even the video layer, which could be moved otherwise, keeps its centred shift
  // of 100.
  game.border = 4;
  set_layer_position(30, false, 0);
  EXPECT_EQ(get_shiftx(), 100);
  EXPECT_EQ(get_layout_adjusted(), 0);
}

TEST_F(LayerControlsTest, RotationSetsItsFlagFromTheAngle) {
  set_rotate(0.0f, false);
  EXPECT_FALSE(video_flag(VF_ROTATED));
  set_rotate(359.5f, false);
  EXPECT_TRUE(video_flag(VF_ROTATED));
  EXPECT_FALSE(video_flag(VF_FULLSCREEN)) << "unlike the option";
}

// Runs keys through the whole path, from table to command to stored setting. Each key acts on what
// the earlier ones left, so the order matters: the video is scaled and moved before keypad 0
// selects layer 1.
TEST_F(LayerControlsTest, TheKeypadDrivesTheSettings) {
  handle_keypad(SDLK_KP_MINUS, 0, false);
  EXPECT_EQ(get_scale(), 99);
  handle_keypad(SDLK_KP_6, 0, false);
  EXPECT_EQ(get_shiftx(), 101);
  handle_keypad(SDLK_KP_PERIOD, 0, false);
  handle_keypad(SDLK_KP_PERIOD, SDLK_KP_PERIOD, false);
  EXPECT_EQ(get_keypad_state().step, 10);
  handle_keypad(SDLK_KP_0, 0, false);
  EXPECT_EQ(get_keypad_state().layer, 1);
  // The previous key is passed as 0 each time, because a backspace following a backspace would be
  // taken for a repeat and ignored. Ten presses complete the cycle.
  for (int i = 0; i < 10; ++i) handle_keypad(SDLK_BACKSPACE, 0, false);
  EXPECT_FALSE(video_flag(VF_SCANLINES));
  EXPECT_EQ(get_scanline_shunt(), 2);
  handle_keypad(SDLK_KP_9, 0, false);
  EXPECT_FLOAT_EQ(get_rotate(), 1.0f);
  // The log gives the shift as its distance from the centred 100, so the stored 101 is reported as
  // x:1 and the untouched vertical shift as y:0.
  handle_keypad(SDLK_KP_ENTER, 0, false);
  EXPECT_TRUE(logged("Scale video (0): 99"));
  EXPECT_TRUE(logged("Shift video (0): x:1, y:0"));
  EXPECT_TRUE(logged("Rotation: 1\u00b0"));
}

// Applying a layout writes the viewport, output and flags only when the display exists. With an
// empty list the call returns false and the 640 x 480 set-up stays in force, fullscreen flag
// included.
TEST_F(LayerControlsTest, AFullscreenLayoutNeedsItsDisplay) {
  set_yuv_width(640), set_yuv_height(480);
  ASSERT_TRUE(lr_init_display());
  set_aspect_ratio(133);
  EXPECT_FALSE(apply_fullscreen_layout({}));
  EXPECT_EQ(get_viewport_rect(), (SDL_Rect{0, 0, 640, 480}));
  EXPECT_FALSE(video_flag(VF_FULLSCREEN));
  const std::vector<SDL_Rect> displays = {kHd};
  EXPECT_TRUE(apply_fullscreen_layout(displays));
  EXPECT_EQ(get_viewport_rect(), (SDL_Rect{240, 0, 1440, 1080}));
  EXPECT_EQ(get_output_rect(), kHd);
  EXPECT_TRUE(video_flag(VF_FULLSCREEN));
  // The statistics keep the 640 x 480 picture size beside the 1440 x 1080 it is laid out at, so
  // the line shows that layout changes do not alter the source dimensions.
  EXPECT_TRUE(logged("Viewport Stats:|w:640x480|v:640x480|o:320x240[s]|l:1440x1080|u"));
  // Going back to a window has to restore the viewport and clear the flag, so nothing of the
  // fullscreen layout is left.
  apply_windowed_layout();
  EXPECT_EQ(get_viewport_rect(), (SDL_Rect{0, 0, 640, 480}));
  EXPECT_FALSE(video_flag(VF_FULLSCREEN));
}

}  // namespace
