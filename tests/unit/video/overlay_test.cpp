/*
 * Checks how a game's surface reaches the RGBA overlay and when the overlay counts as changed.
 * Tests set the fake game's properties first, create the overlay with lr_init_display, pass a
 * surface to vid_blit, and then read the overlay's pixels or the change mark of a described frame.
 * The overlay, flags and palette are shared module state, so the fixture sets up the base and
 * links a new game before each test.
 */
#include "video/overlay.h"

#include <gtest/gtest.h>

#include "fake_game.h"
#include "video/lr_frame.h"
#include "video/palette.h"
#include "video/video_flags.h"
#include "video/yuv_buffers.h"
#include "video_test_support.h"

namespace {

using video_test::fake_game;
using video_test::VideoTest;

class OverlayTest : public VideoTest {
 protected:
  fake_game game;
  void SetUp() override {
    VideoTest::SetUp();
    video::set_game_link(&game);
  }
  // Describes a frame and releases it at once, as a renderer would, and returns its change mark.
  // Doing so uses the mark up: a second call without a new change gives false. Tests therefore
  // also call it just to clear a mark left by earlier steps.
  bool overlay_changed() {
    lr_frame f;
    video::lr_describe_frame(f);
    video::lr_release_frame();
    return f.overlay_changed;
  }
  // The pitch is in bytes and may exceed the row, so it is divided by 4 to step in pixels. This
  // holds for 32-bit surfaces only. A value reads as alpha, blue, green, red from the top byte
  // down.
  static uint32_t pixel(SDL_Surface* s, int x, int y) {
    return static_cast<const uint32_t*>(s->pixels)[std::size_t(y) * (s->pitch / 4) + x];
  }
};

// Bit 1 of the options selects the border clip and leaves the full-rectangle flag clear. The
// game's depth, options and scoreboard are read during set-up, so they are given before it.
TEST_F(OverlayTest, SetUpCreatesTheOverlayAndSetsTheFlags) {
  game.bpp = 8;
  game.options = 1u << 1;
  game.scoreboard = true;
  video::set_yuv_width(200);
  ASSERT_TRUE(video::lr_init_display());
  SDL_Surface* ov = video::overlay_surface();
  ASSERT_NE(ov, nullptr);
  EXPECT_EQ(ov->w, 320);
  EXPECT_EQ(ov->format->format, Uint32(SDL_PIXELFORMAT_ABGR8888));
  EXPECT_TRUE(video::video_flag(video::VF_OVERLAY_8BIT));
  EXPECT_TRUE(video::video_flag(video::VF_OVERLAY_BORDER_CLIP));
  EXPECT_FALSE(video::video_flag(video::VF_OVERLAY_FULL_RECT));
  EXPECT_TRUE(video::video_flag(video::VF_DISPLAY_READY));
  EXPECT_EQ(video::get_yuv_width_setting(), 320) << "raised to at least 320 x 240";
  EXPECT_EQ(video::get_display_width(), 320);
  ASSERT_NE(video::scoreboard_panel_surface(), nullptr);
  EXPECT_EQ(video::scoreboard_panel_surface()->w, 340);
  // Shutting down also drops the overlay, so a pointer taken earlier, such as ov, must not be used
  // after this.
  EXPECT_TRUE(video::shutdown_display());
  EXPECT_EQ(video::overlay_surface(), nullptr);
}

TEST_F(OverlayTest, StatisticsLine) {
  video::set_yuv_width(720);
  video::set_yuv_height(480);
  ASSERT_TRUE(video::lr_init_display());
  // The arguments appear as the o: size and the final letter; the picture and viewport sizes come
  // from the module's own state.
  video::notify_stats(320, 240, "o");
  EXPECT_TRUE(logged("Viewport Stats:|w:720x480|v:720x480|o:320x240[s]|l:720x480|o"));
}

TEST_F(OverlayTest, OnlyChangedRowsAreCopied) {
  ASSERT_TRUE(video::lr_init_display());
  // Clears any mark left by set-up, so the next check answers for the blit alone.
  overlay_changed();
  SDL_Surface* src = game.add_surface(SDL_PIXELFORMAT_ABGR8888);
  SDL_FillRect(src, nullptr, 0xFF112233);
  video::vid_blit(src);
  EXPECT_TRUE(overlay_changed());
  EXPECT_EQ(pixel(video::overlay_surface(), 5, 5), 0xFF112233u);

  // Scribble on the overlay where the source did not change: an unchanged row is not copied again.
  static_cast<uint32_t*>(video::overlay_surface()->pixels)[3] = 0x01020304;
  // Rows are 320 pixels, so this index is x 4 on row 9.
  static_cast<uint32_t*>(src->pixels)[320 * 9 + 4] = 0xFF445566;
  video::vid_blit(src);
  EXPECT_TRUE(overlay_changed());
  EXPECT_EQ(pixel(video::overlay_surface(), 4, 9), 0xFF445566u);
  // The source's row 0 did not change, yet the scribbled pixel is put right: rows are compared
  // with what the overlay holds now.
  EXPECT_EQ(pixel(video::overlay_surface(), 3, 0), 0xFF112233u) << "row 0 differed, so it was copied";
  // Source and overlay now agree, so another blit copies nothing and leaves no mark.
  video::vid_blit(src);
  EXPECT_FALSE(overlay_changed());
}

TEST_F(OverlayTest, CleanDeclarationSkipsTheComparisonOnlyForAKnownSource) {
  ASSERT_TRUE(video::lr_init_display());
  SDL_Surface* src = game.add_surface(SDL_PIXELFORMAT_ABGR8888);
  // Opaque black differs from the overlay's initial zero, which makes the first copy visible.
  SDL_FillRect(src, nullptr, 0xFF000000);
  // Never blitted before: still compared and copied.
  video::set_overlay_clean(src);
  video::vid_blit(src);
  EXPECT_EQ(pixel(video::overlay_surface(), 0, 0), 0xFF000000u);
  overlay_changed();
  // Known now: the declaration is trusted (the change below is not seen).
  static_cast<uint32_t*>(src->pixels)[0] = 0xFFFFFFFF;
  // The declaration is repeated before this blit. The white pixel then stays in the source only,
  // and no change is marked.
  video::set_overlay_clean(src);
  video::vid_blit(src);
  EXPECT_EQ(pixel(video::overlay_surface(), 0, 0), 0xFF000000u);
  EXPECT_FALSE(overlay_changed());
}

// A source of 360 columns does not fit the 320 wide overlay, so vid_blit replaces the overlay. The
// surface has to be fetched again afterwards, and column 359 exists only in the new one.
TEST_F(OverlayTest, NewSourceSizeRecreatesTheOverlay) {
  ASSERT_TRUE(video::lr_init_display());
  SDL_Surface* wide = SDL_CreateSurface(360, 240, SDL_PIXELFORMAT_ABGR8888);
  SDL_FillRect(wide, nullptr, 0xFF0000FF);
  video::vid_blit(wide);
  EXPECT_EQ(video::overlay_surface()->w, 360);
  const SDL_Rect clip = video::overlay_clip_rect();
  EXPECT_EQ(clip.w, 360);
  EXPECT_EQ(clip.h, 240);
  EXPECT_EQ(pixel(video::overlay_surface(), 359, 0), 0xFF0000FFu);
  // This surface was not added to the game, so the test frees it.
  SDL_DestroySurface(wide);
}

TEST_F(OverlayTest, BorderClipPlacesTheSurfaceAtTheOrigin) {
  game.options = 1u << 1;
  ASSERT_TRUE(video::lr_init_display());
  // The origin is taken off both sides: 320 - 2 x 8 = 304 columns and 240 - 2 x 4 = 232 rows. The
  // pixel just left of the origin stays empty.
  video::set_overlay_clip_origin(8, 4);
  SDL_Surface* src = game.add_surface(SDL_PIXELFORMAT_ABGR8888);
  SDL_FillRect(src, nullptr, 0xFFABCDEF);
  video::vid_blit(src);
  const SDL_Rect clip = video::overlay_clip_rect();
  EXPECT_EQ(clip.x, 8);
  EXPECT_EQ(clip.y, 4);
  EXPECT_EQ(clip.w, 304);
  EXPECT_EQ(clip.h, 232);
  EXPECT_EQ(pixel(video::overlay_surface(), 8, 4), 0xFFABCDEFu);
  EXPECT_EQ(pixel(video::overlay_surface(), 7, 4), 0u);
}

TEST_F(OverlayTest, OwnedOverlayIgnoresGameSurfaces) {
  ASSERT_TRUE(video::lr_init_display());
  // While this flag is set, vid_blit leaves the overlay alone, so it keeps its initial zeros.
  video::set_video_flag(video::VF_OVERLAY_OWNED, true);
  SDL_Surface* src = game.add_surface(SDL_PIXELFORMAT_ABGR8888);
  SDL_FillRect(src, nullptr, 0xFFFFFFFF);
  video::vid_blit(src);
  EXPECT_EQ(pixel(video::overlay_surface(), 0, 0), 0u);
}

TEST_F(OverlayTest, EightBitSurfaceTakesPaletteColoursAndTransparency) {
  game.bpp = 8;
  SDL_Surface* src = game.add_surface(SDL_PIXELFORMAT_INDEX8);
  ASSERT_TRUE(video::lr_init_display());
  ASSERT_TRUE(palette::initialize(4));
  // Both colours are given alpha 0, yet index 2 comes out opaque below: transparency belongs to
  // the palette entry, not to the colour passed in.
  palette::set_color(0, SDL_Color{10, 20, 30, 0});
  palette::set_color(2, SDL_Color{200, 100, 50, 0});
  palette::finalize();
  static_cast<uint8_t*>(src->pixels)[0] = 2;
  static_cast<uint8_t*>(src->pixels)[1] = 0;
  video::vid_blit(src);
  // Read as bytes, a pixel is red, green, blue, alpha, so 4 + 3 is the alpha of the second pixel.
  const auto* px = static_cast<const uint8_t*>(video::overlay_surface()->pixels);
  EXPECT_EQ(px[0], 200);
  EXPECT_EQ(px[1], 100);
  EXPECT_EQ(px[2], 50);
  EXPECT_EQ(px[3], 255);
  EXPECT_EQ(px[4 + 3], 0) << "index 0 is transparent";
  EXPECT_TRUE(overlay_changed()) << "8-bit overlays are followed by byte comparison";
  EXPECT_FALSE(overlay_changed());
}

}  // namespace
