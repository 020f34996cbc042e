/*
 * Checks what the video module reports about each frame: its size and aspect, whether the picture
 * or the overlay is new, and whether the frame merely repeats the last one. Describing a frame
 * also moves the module's memory of what was reported, so the number and order of describe() calls
 * matter in these tests. The first call after a change should report it, and the next should be a
 * repeat. The overlay tests add a fake game and also check which rows are reported changed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "fake_game.h"
#include "video/lr_frame.h"
#include "video/overlay.h"
#include "video/video_flags.h"
#include "video/video_settings.h"
#include "video/yuv_buffers.h"
#include "video_test_support.h"

namespace {

using video_test::VideoTest;

class FrameDescriptionTest : public VideoTest {
 protected:
  // Releases the frame before returning the copy, so the tests only compare its pointers with null
  // and never read pixels through them.
  lr_frame describe() {
    lr_frame f;
    video::lr_describe_frame(f);
    video::lr_release_frame();
    return f;
  }
  void TearDown() override {
    // The environment belongs to the whole process, so the variable would otherwise reach later
    // tests.
    unsetenv("LORVEK_LR_VERIFY_DUPES");
    VideoTest::TearDown();
  }
};

TEST_F(FrameDescriptionTest, NothingSetUpGivesTheDisplaySizeThenRepeats) {
  const lr_frame first = describe();
  EXPECT_EQ(first.w, 640);
  EXPECT_EQ(first.h, 480);
  EXPECT_FALSE(first.has_video);
  EXPECT_TRUE(first.changed);
  EXPECT_FALSE(first.repeat);
  EXPECT_EQ(first.y, nullptr);
  EXPECT_EQ(first.overlay, nullptr);
  EXPECT_FLOAT_EQ(first.aspect, 640.0f / 480.0f);
  const lr_frame second = describe();
  EXPECT_TRUE(second.repeat);
  EXPECT_FALSE(second.changed);
  EXPECT_FALSE(second.verify_repeat);
}

// Allocating the buffers already counts as a new picture, before yuv_display_frame() is called.
TEST_F(FrameDescriptionTest, NewPictureIsReportedOnce) {
  video::yuv_alloc(32, 16);
  const lr_frame first = describe();
  EXPECT_TRUE(first.video_new);
  EXPECT_TRUE(first.has_video);
  EXPECT_EQ(first.w, 32);
  EXPECT_EQ(first.h, 16);
  EXPECT_NE(first.y, nullptr);
  EXPECT_TRUE(describe().repeat);
  video::yuv_display_frame();
  const lr_frame shown = describe();
  EXPECT_TRUE(shown.video_new);
  EXPECT_TRUE(shown.changed);
  const lr_frame again = describe();
  EXPECT_FALSE(again.video_new);
  EXPECT_TRUE(again.repeat);
}

// The size must be described once before the buffers go; afterwards the frame keeps 32 and
// has_video, but has no pixel pointer.
TEST_F(FrameDescriptionTest, RememberedVideoSizeOutlivesTheBuffers) {
  video::yuv_alloc(32, 16);
  describe();
  video::yuv_free();
  const lr_frame f = describe();
  EXPECT_TRUE(f.has_video);
  EXPECT_EQ(f.y, nullptr);
  EXPECT_EQ(f.w, 32);
  EXPECT_TRUE(f.repeat);
}

// One combination of aspect settings, picture size and display size, with the ratio expected from
// it.
struct aspect_case {
  bool force, ignore;
  int w, h, display_w, display_h;
  float aspect;
};

TEST_F(FrameDescriptionTest, Aspect) {
  const aspect_case cases[] = {
      {false, false, 720, 480, 640, 480, 1.3333334f},  // the MPEG display size
      {false, true, 720, 480, 640, 480, 1.5f},         // the picture size
      {true, false, 720, 480, 854, 480, 1.3333334f},   // forced 4:3 wins
      {false, false, 720, 480, 0, 0, 1.5f},            // no display size
  };
  for (const aspect_case& c : cases) {
    // Starts each case afresh, so that the settings and buffers of the case before cannot decide
    // the result.
    video_test::reset_video();
    video::set_force_aspect(c.force);
    video::set_ignore_aspect(c.ignore);
    video::set_display_size(c.display_w, c.display_h);
    video::yuv_alloc(c.w, c.h);
    lr_frame f;
    const float returned = video::lr_describe_frame(f);
    video::lr_release_frame();
    // Compared exactly, not within a tolerance: 720 / 480 is exactly 1.5, and 1.3333334f is the
    // float nearest to 4/3.
    EXPECT_EQ(f.aspect, c.aspect);
    EXPECT_EQ(returned, f.aspect);
  }
  uint32_t bits;
  const float four_thirds = 4.0f / 3.0f;
  std::memcpy(&bits, &four_thirds, 4);
  EXPECT_EQ(bits, 0x3FAAAAABu);
}

TEST_F(FrameDescriptionTest, VerifyDupesMarksRepeatsForRecomposition) {
  setenv("LORVEK_LR_VERIFY_DUPES", "", 1);
  video::lr_compose_reset();  // the variable is read at the first description after load
  describe();
  // An unchanged second frame is still a repeat here, but is also marked changed, unlike in the
  // test without the variable.
  const lr_frame f = describe();
  EXPECT_TRUE(f.repeat);
  EXPECT_TRUE(f.changed);
  EXPECT_TRUE(f.verify_repeat);
}

// Adds a linked 320 x 240 game and a display, so that there is an overlay to track.
class OverlayTrackingTest : public FrameDescriptionTest {
 protected:
  video_test::fake_game game;
  void SetUp() override {
    FrameDescriptionTest::SetUp();
    video::set_game_link(&game);
    ASSERT_TRUE(video::lr_init_display());
  }
};

TEST_F(OverlayTrackingTest, ClipRectangleBoundsTheShownOverlay) {
  const lr_frame f = describe();
  ASSERT_NE(f.overlay, nullptr);
  EXPECT_EQ(f.overlay_w, 320);
  EXPECT_EQ(f.overlay_pitch, 320 * 4);
  EXPECT_EQ(f.overlay_src.w, 320);
  EXPECT_EQ(f.overlay_src.h, 240);
  EXPECT_TRUE(f.overlay_changed);
  EXPECT_TRUE(describe().repeat);
  // The clip origin cuts from the left and top: 320 - 10 leaves 310 columns and 240 - 20 leaves
  // 220 rows.
  video::set_overlay_clip_origin(10, 20);
  const lr_frame moved = describe();
  EXPECT_TRUE(moved.overlay_changed);
  EXPECT_EQ(moved.overlay_src.x, 10);
  EXPECT_EQ(moved.overlay_src.w, 310);
  EXPECT_EQ(moved.overlay_src.h, 220);
  video::set_overlay_clip_origin(400, 0);
  EXPECT_EQ(describe().overlay, nullptr) << "a clip outside the surface shows no overlay";
}

TEST_F(OverlayTrackingTest, ForcedFullFrameReportsVideoAndOverlay) {
  video::yuv_alloc(32, 16);
  describe();
  // The describe() before this used up the new picture and overlay, so both flags below come from
  // the forced frame alone.
  video::lr_force_full_frame();
  const lr_frame f = describe();
  EXPECT_TRUE(f.video_new);
  EXPECT_TRUE(f.overlay_changed);
  EXPECT_TRUE(f.changed);
}

TEST_F(OverlayTrackingTest, ByteComparisonSeesDirectDrawing) {
  describe();
  SDL_Surface* ov = video::overlay_surface();
  // Byte 5 belongs to the second pixel of the first row; no call announces the write, so only
  // comparing the pixels can find it.
  static_cast<uint8_t*>(ov->pixels)[5] = 9;  // drawn without telling anyone
  const lr_frame f = describe();
  EXPECT_TRUE(f.overlay_changed);
  EXPECT_TRUE(describe().repeat);
}

TEST_F(OverlayTrackingTest, BlitOfSamePixelsIsARepeat) {
  SDL_Surface* surface = game.add_surface(SDL_PIXELFORMAT_ABGR8888);
  SDL_FillRect(surface, nullptr, 0x80FF0000);
  video::vid_blit(surface);
  EXPECT_TRUE(describe().overlay_changed);
  video::vid_blit(surface);
  EXPECT_TRUE(describe().repeat);
  // Changes the first pixel of row 7, counting 320 words to a row. One differing pixel is enough
  // to end the repeats.
  static_cast<uint32_t*>(surface->pixels)[320 * 7] = 0xFF00FF00;
  video::vid_blit(surface);
  EXPECT_TRUE(describe().overlay_changed);
}

// The rows of the overlay a frame reports changed, after the game's 320x240 surface was blitted,
// described, changed as each case says and blitted again.
TEST_F(OverlayTrackingTest, ChangedRowsAreReported) {
  SDL_Surface* surface = game.add_surface(SDL_PIXELFORMAT_ABGR8888);
  auto paint = [&](int x0, int y0, int w, int h, uint32_t colour) {
    const SDL_Rect r = {x0, y0, w, h};
    SDL_FillRect(surface, &r, colour);
  };
  // The change to make before the second blit and the rows expected from it; a count of 0 means no
  // change, and then first is not checked.
  struct rows_case {
    const char* name;
    std::function<void()> change;
    int first, count;
  };
  // The report is one span from the first to the last differing row. Moving the sprite clears rows
  // 50 to 65 and paints 53 to 68, giving 50 to 68, or 19 rows; rows 20 and 200 alone give 181,
  // with the untouched rows between them included. The last four cases expect all 240 rows
  // although the game's own pixels stay the same.
  const rows_case cases[] = {
      {"one row", [&] { paint(100, 7, 1, 1, 0xFF00FF00); }, 7, 1},
      {"a sprite", [&] { paint(100, 50, 16, 16, 0xFF0000FF); }, 50, 16},
      {"the first row", [&] { paint(0, 0, 320, 1, 0x80FFFFFF); }, 0, 1},
      {"the last row", [&] { paint(319, 239, 1, 1, 0xFFFFFFFF); }, 239, 1},
      {"a sprite moved down", [&] { paint(100, 50, 16, 16, 0), paint(102, 53, 16, 16, 0xFF0000FF); }, 50, 19},
      {"two rows far apart", [&] { paint(0, 20, 1, 1, 0xFF123456), paint(5, 200, 3, 1, 0xFF123456); }, 20, 181},
      {"nothing", [] {}, 0, 0},
      {"a new surface", [] {
         // Another surface of another size replaces the overlay, then the game's comes back.
         SDL_Surface* other = SDL_CreateSurface(100, 100, SDL_PIXELFORMAT_ABGR8888);
         video::vid_blit(other);
         SDL_DestroySurface(other);
       }, 0, 240},
      {"a moved source", [] { video::set_overlay_clip_origin(4, 2); }, 0, 240},
      {"a forced frame", [] { video::lr_force_full_frame(); }, 0, 240},
      {"drawing", [] { video::get_overlay_for_drawing(); }, 0, 240},
  };
  // Blitting and describing a blank surface gives the first case a known picture to differ from.
  SDL_FillRect(surface, nullptr, 0);
  video::vid_blit(surface);
  describe();
  // The cases build on each other: each is compared with the picture the one before left, and the
  // moved sprite needs the one painted earlier at row 50. Reordering them can change the expected
  // rows.
  for (const rows_case& c : cases) {
    c.change();
    video::vid_blit(surface);
    const lr_frame f = describe();
    EXPECT_EQ(f.overlay_changed, c.count > 0) << c.name;
    if (c.count == 0) continue;
    EXPECT_EQ(f.overlay_changed_first, c.first) << c.name;
    EXPECT_EQ(f.overlay_changed_count, c.count) << c.name;
  }
}

// Drawn without telling anyone, the overlay is compared byte by byte with what it was.
TEST_F(OverlayTrackingTest, ByteComparisonReportsTheRowsThatDiffer) {
  describe();
  SDL_Surface* ov = video::overlay_surface();
  // Flips the lowest bit of the pixel's fourth byte. Flipping, unlike storing a fixed value,
  // guarantees a difference even where an earlier case drew on the same pixel, as with rows 0 and
  // 239.
  auto poke = [&](int x, int y) { static_cast<uint8_t*>(ov->pixels)[std::size_t(y) * ov->pitch + x * 4 + 3] ^= 1; };
  struct rows_case {
    int rows[2];  // rows drawn on
    int first, count;
  };
  // Rows 9 and 30 give 30 - 9 + 1 = 22 rows.
  const rows_case cases[] = {{{5, 5}, 5, 1}, {{9, 30}, 9, 22}, {{0, 0}, 0, 1}, {{239, 239}, 239, 1}, {{0, 239}, 0, 240}};
  for (const rows_case& c : cases) {
    poke(17, c.rows[0]);
    // A second flip of the same pixel would restore it and leave nothing to report, so equal rows
    // are drawn on once.
    if (c.rows[1] != c.rows[0]) poke(17, c.rows[1]);
    const lr_frame f = describe();
    EXPECT_TRUE(f.overlay_changed) << c.first;
    EXPECT_EQ(f.overlay_changed_first, c.first);
    EXPECT_EQ(f.overlay_changed_count, c.count) << c.first;
  }
  EXPECT_TRUE(describe().repeat);
  // No pixel changes here, and the count stays 240 although the clip leaves only 239 rows to show.
  video::set_overlay_clip_origin(1, 1);
  const lr_frame moved = describe();
  EXPECT_EQ(moved.overlay_changed_first, 0);
  EXPECT_EQ(moved.overlay_changed_count, 240) << "a moved source changes the whole overlay";
}

}  // namespace
