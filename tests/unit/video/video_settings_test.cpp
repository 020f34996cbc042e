/*
 * Sets video options one or a few at a time and reads them back through the getters and the shared
 * flag word, including what one option does to another's bits. The fixture resets the module
 * around each test, so a test may rely on the load-time flag word 0x1400 and scale 100. The last
 * test moves settings, picture buffers, overlay and palette off their defaults together, then
 * expects a single video_reset to bring them back.
 */
#include "video/video_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "fake_game.h"
#include "video/lr_frame.h"
#include "video/overlay.h"
#include "video/palette.h"
#include "video/video_flags.h"
#include "video/video_reset.h"
#include "video/yuv_buffers.h"
#include "video_test_support.h"

namespace {

using video_test::VideoTest;
using namespace video;

class VideoSettingsTest : public VideoTest {};

TEST_F(VideoSettingsTest, InitialWord) {
  EXPECT_EQ(video_flags(), 0x1400u);
  EXPECT_EQ(get_screen_width(), 640);
  EXPECT_EQ(get_screen_height(), 480);
  EXPECT_EQ(get_scale(), 100);
  EXPECT_EQ(get_bezel_path(), "bezels");
  EXPECT_EQ(get_scorescreen(), -1);
}

TEST_F(VideoSettingsTest, ForceAndIgnoreAspectExcludeEachOther) {
  // As the command line applies them: each option sets its bit and clears the other.
  set_force_aspect(true), set_ignore_aspect(false);
  set_ignore_aspect(true), set_force_aspect(false);
  EXPECT_TRUE(video_flag(VF_IGNORE_ASPECT));
  EXPECT_FALSE(video_flag(VF_FORCE_ASPECT));
  // The same pair in the other order: whichever option is given last wins.
  set_ignore_aspect(true), set_force_aspect(false);
  set_force_aspect(true), set_ignore_aspect(false);
  EXPECT_TRUE(video_flag(VF_FORCE_ASPECT));
  EXPECT_FALSE(video_flag(VF_IGNORE_ASPECT));
}

TEST_F(VideoSettingsTest, RotateZeroStillGoesFullScreen) {
  set_rotate_option(90.0f);
  EXPECT_TRUE(video_flag(VF_ROTATED));
  set_rotate_option(0.0f);
  EXPECT_FALSE(video_flag(VF_ROTATED));
  EXPECT_TRUE(video_flag(VF_FULLSCREEN));
  EXPECT_EQ(get_rotate(), 0.0f);
}

TEST_F(VideoSettingsTest, KeyboardLayoutShrinksOnlyAnUnscaledPicture) {
  video_test::fake_game game;
  set_game_link(&game);
  set_tq_keyboard(true);
  EXPECT_EQ(get_scale(), 75);
  EXPECT_TRUE(game.scoreboard);
  EXPECT_TRUE(video_flag(VF_FULLSCREEN | VF_TQ_KEYBOARD | VF_SCORE_DISPLAY));
  video_settings_reset();
  // A scale that was set explicitly stays at 80; the untouched default of 100 dropped to 75 above.
  set_scalefactor(80);
  set_tq_keyboard(true);
  EXPECT_EQ(get_scale(), 80);
  EXPECT_TRUE(video_flag(VF_SCALE_SET));
  // Turning the layout off clears its own bit but leaves on the score display that came with it.
  set_tq_keyboard(false);
  EXPECT_FALSE(video_flag(VF_TQ_KEYBOARD));
  EXPECT_TRUE(video_flag(VF_SCORE_DISPLAY));
}

TEST_F(VideoSettingsTest, AnnunciatorBezelOffClearsOnlyItsOwnBit) {
  set_annunbezel(true);
  set_annunbezel(false);
  EXPECT_TRUE(video_flag(VF_FULLSCREEN));
  EXPECT_TRUE(video_flag(VF_LINEAR_SCALE));
  EXPECT_TRUE(video_flag(VF_SCORE_DISPLAY));
  EXPECT_FALSE(video_flag(VF_ANNUN_BEZEL));
}

TEST_F(VideoSettingsTest, BezelFolderLosesOneTrailingSlash) {
  set_bezel_path("art/");
  EXPECT_EQ(get_bezel_path(), "art");
  set_bezel_path("art//");
  EXPECT_EQ(get_bezel_path(), "art/");
  set_bezel_file("");
  EXPECT_FALSE(video_flag(VF_FULLSCREEN));
  set_bezel_file("frame.png");
  EXPECT_TRUE(video_flag(VF_FULLSCREEN));
}

TEST_F(VideoSettingsTest, Titles) {
  set_window_title("lair");
  EXPECT_STREQ(get_window_title(), "Vantrel Flarn: [lair]");
  const std::string sixty(60, 'x');
  set_script_title(sixty.c_str());
  // Titles are cut to 41 characters. The name below has 39, so with 16 characters of prefix and
  // the closing bracket the full title would be 56.
  EXPECT_EQ(std::string(get_window_title()), sixty.substr(0, 41));
  set_window_title("a-very-long-short-name-for-a-game-board");
  EXPECT_EQ(std::string(get_window_title()).size(), 41u);
}

TEST_F(VideoSettingsTest, ScreenSizeKeepsTheLow16Bits) {
  // 0x10000 + 800 is 66336; dropping everything above bit 15 leaves 800.
  set_screen_width(0x10000 + 800);
  EXPECT_EQ(get_screen_width(), 800);
  EXPECT_TRUE(video_flag(VF_SCREEN_SIZE_SET));
}

TEST_F(VideoSettingsTest, OverlayOnTopNeedsAMainBezelUnlessFromTheCommandLine) {
  EXPECT_EQ(set_overlay_on_top(true, false), 0u);
  EXPECT_FALSE(video_flag(VF_OVERLAY_BEZEL));
  // With the second argument true the overlay bezel bit is set without a main bezel, yet the
  // on-top bit stays clear and an opacity of 128 is refused.
  set_overlay_on_top(true, true);
  EXPECT_TRUE(video_flag(VF_OVERLAY_BEZEL));
  EXPECT_FALSE(video_flag(VF_OVERLAY_ON_TOP));
  EXPECT_FALSE(set_overlay_opacity(128));
}

TEST_F(VideoSettingsTest, WindowedPresentationDoesNotExist) {
  EXPECT_EQ(get_window(), nullptr);
  EXPECT_EQ(get_renderer(), nullptr);
  EXPECT_EQ(get_font(), nullptr);
  // There is no result to compare: without a window these two calls only have to return.
  clear_renderer();
  cycle_score_screen();
}

// A second load in the same process starts from what the first found.
TEST_F(VideoSettingsTest, ResetRestoresTheLoadTimeState) {
  video_test::fake_game game;
  set_game_link(&game);
  set_scalefactor(50);
  set_force_aspect(true);
  set_yuv_width(720);
  set_yuv_luma(true, 0);
  set_yuv_mode(YUV_FLASH_ONCE);
  set_display_size(640, 480);
  ASSERT_TRUE(lr_init_display());
  yuv_alloc(720, 480);
  ASSERT_TRUE(palette::initialize(16));
  // A frame is described before the reset so that there is remembered frame state for it to clear.
  lr_frame f;
  lr_describe_frame(f);
  lr_release_frame();

  video_reset();
  EXPECT_EQ(current_game_link(), nullptr);
  EXPECT_EQ(video_flags(), 0x1400u);
  EXPECT_EQ(get_scale(), 100);
  EXPECT_FALSE(yuv_exists());
  EXPECT_EQ(get_yuv_width_setting(), 640);
  EXPECT_EQ(get_yuv_mode(), YUV_LIVE);
  EXPECT_EQ(get_yuv_copy_flags(), 0);
  EXPECT_EQ(get_yuv_display_width(), 0);
  EXPECT_EQ(overlay_surface(), nullptr);
  EXPECT_TRUE(palette::colors().empty());
  // With the buffers gone the description still gives a width of 640 and an aspect of 640 / 480,
  // about 1.333.
  lr_frame g;
  lr_describe_frame(g);
  lr_release_frame();
  EXPECT_EQ(g.w, 640);
  EXPECT_TRUE(g.changed);
  EXPECT_FLOAT_EQ(g.aspect, 640.0f / 480.0f);
}

}  // namespace
