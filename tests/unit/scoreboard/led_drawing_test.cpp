// LED digits on the scoreboard panel and LED cells on the overlay, against pictures worked out from
// the picture files; codes and slots outside the tables are refused.
#include "scoreboard/led_drawing.h"

#include <gtest/gtest.h>

#include <cstring>

#include "unit/video/drawing_fixture.h"
#include "ground/quit_flag.h"
#include "video/overlay.h"
#include "video/overlay_internal.h"
#include "video/pictures.h"
#include "video/video_flags.h"
#include "video/video_settings.h"

namespace {

using namespace video;

class LedDrawingTest : public video_test::DrawingTest {};

// The parameter is the original-overlay setting: false draws shadows under the cells, true leaves
// them out.
class OverlayLeds : public LedDrawingTest, public ::testing::WithParamInterface<bool> {};

// Cells 1 and 2 at (100, 50): shadows at (99, 51) and (107, 51), cells at (100, 50) and (108, 50).
TEST_P(OverlayLeds, CellsOverTheirShadowsUnlessOriginal) {
  const bool original = GetParam();
  set_original_overlay(original);
  set_up_display();
  const unsigned values[] = {1, 2};
  draw_overlay_leds(values, 2, 100, 50);

  golden::overlay expected(320, 240);
  golden::leds(expected, golden::recoloured_strip(golden::asset("overlayleds2.bmp"), false), {1, 2}, 100, 50, original);
  EXPECT_EQ(differs_from(expected), "");
  // Pixel (99, 51) lies inside the first shadow but left of the first cell, which starts at x =
  // 100, so it alone tells whether a shadow was drawn.
  EXPECT_EQ(overlay_words()[std::size_t(51 * pitch_words() + 99)] == golden::opaque({10, 10, 10}), !original);
  EXPECT_TRUE(video_flag(VF_OVERLAY_OWNED));
}

INSTANTIATE_TEST_SUITE_P(Layouts, OverlayLeds, ::testing::Values(false, true));

TEST_F(LedDrawingTest, NoCellsStillOwnTheOverlayAndMarkItChanged) {
  set_up_display();
  // Taking the marks left by the set-up makes sure that the count checked below comes from the
  // empty draw.
  overlay_take_dirty();
  draw_overlay_leds(nullptr, 0, 10, 10);
  EXPECT_EQ(differs_from(golden::overlay(320, 240)), "");
  EXPECT_GT(overlay_take_dirty().count, 0);
  EXPECT_TRUE(video_flag(VF_OVERLAY_OWNED));

  // From now on game surfaces no longer reach the overlay.
  SDL_Surface* src = game.add_surface(SDL_PIXELFORMAT_ABGR8888);
  // In ABGR8888 this is opaque red, which would show at once if the surface reached the blank
  // overlay.
  SDL_FillRect(src, nullptr, 0xFF0000FF);
  vid_blit(src);
  EXPECT_EQ(differs_from(golden::overlay(320, 240)), "");
}

TEST_F(LedDrawingTest, AValuePastTheStripDrawsOnlyItsShadow) {
  set_up_display();
  // The second value is above 2147483647, so it would turn negative in a signed comparison and
  // slip under an upper limit. The shadows sit one pixel left of and one below the cells at x = 20
  // and 28.
  const unsigned values[] = {17, 4000000000u};
  draw_overlay_leds(values, 2, 20, 20);
  golden::overlay expected(320, 240);
  expected.fill(19, 21, 8, 13, golden::opaque({10, 10, 10}));
  expected.fill(27, 21, 8, 13, golden::opaque({10, 10, 10}));
  EXPECT_EQ(differs_from(expected), "");
  EXPECT_FALSE(quit_flag_get());
}

TEST_F(LedDrawingTest, PanelLedsCountAgainstACompleteRedraw) {
  game.scoreboard = true;
  set_up_display();
  SDL_Surface* panel = scoreboard_panel_surface();
  ASSERT_NE(panel, nullptr);
  // Without a renderer the complete panel cannot be shown: the call that completes it says so.
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(draw_led(8, 40 * (i % 8), 60 * (i / 8), 15)) << i;
  EXPECT_FALSE(draw_led(8, 0, 200, 15));
  EXPECT_FALSE(draw_led(8, 0, 260, 15));
  // Each call still drew its digit: the picture's pixels are on the panel.
  SDL_Surface* digit = led_image(8);
  // The digit is converted to the panel's pixel format so that raw bytes can be compared, and row
  // by row because the two surfaces may have different pitches. The rows checked are those of the
  // first call and of the two that returned false.
  SDL_Surface* copy = SDL_ConvertSurface(digit, panel->format, 0);
  for (int y : {0, 200, 260})
    for (int r = 0; r < digit->h; ++r)
      ASSERT_EQ(std::memcmp(static_cast<uint8_t*>(panel->pixels) + (y + r) * panel->pitch,
                            static_cast<uint8_t*>(copy->pixels) + r * copy->pitch, std::size_t(digit->w) * 4),
                0)
          << y << " row " << r;
  SDL_DestroySurface(copy);
}

TEST_F(LedDrawingTest, CodesAndSlotsOutsideTheTablesAreRefused) {
  // With a panel present, a false result can only come from the code or slot. Such a refusal
  // neither logs a failed blit nor ends the run, unlike a missing panel.
  game.scoreboard = true;
  set_up_display();
  for (int code : {-1, 18, 1 << 20}) EXPECT_FALSE(draw_led(code, 0, 0, 15)) << code;
  for (int slot : {-1, 5, 12, 100}) EXPECT_FALSE(draw_score_image(slot, 0, 0)) << slot;
  EXPECT_TRUE(draw_score_image(PIC_TIME, 0, 0));
  EXPECT_FALSE(quit_flag_get());
  EXPECT_FALSE(logged("Could not Blit"));
}

TEST_F(LedDrawingTest, APanelLedWithoutAPanelFailsAndEndsTheRun) {
  set_up_display();
  EXPECT_FALSE(draw_led(3, 0, 0, 15));
  EXPECT_TRUE(logged("Could not Blit Scoreboard LED's"));
  EXPECT_TRUE(quit_flag_get());
}

TEST_F(LedDrawingTest, AnOverlayLedWithoutAnOverlayFailsAndEndsTheRun) {
  // Loads the pictures without creating a display, so the missing overlay is the only reason left
  // for the failure. The overlay must not count as owned afterwards.
  ASSERT_TRUE(load_bmps());
  const unsigned values[] = {3};
  draw_overlay_leds(values, 1, 0, 0);
  EXPECT_TRUE(logged("Could not Blit Overlay LED's: "));
  EXPECT_TRUE(quit_flag_get());
  EXPECT_FALSE(video_flag(VF_OVERLAY_OWNED));
}

// Zero counts as an update like any other, so two calls give 2, and the last lit lamp becomes 0.
TEST_F(LedDrawingTest, AnnunciatorsOnlyCountTheirUpdates) {
  EXPECT_TRUE(draw_annunciators(2));
  EXPECT_TRUE(draw_annunciators(0));
  EXPECT_EQ(annunciator_updates(), 2);
  EXPECT_EQ(last_annunciator_lit(), 0);
}

}  // namespace
