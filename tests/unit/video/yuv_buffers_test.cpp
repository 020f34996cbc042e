/*
 * Checks the pair of picture buffers between the decoder and the front end: a picture is prepared
 * into the back buffer, yuv_display_frame brings it to the front, and lr_describe_frame offers
 * that front picture until lr_release_frame. Tests drive this path with small flat-coloured
 * pictures and compare the planes that come out, with and without options that alter the picture.
 * Lent pictures take the same path without a copy, tracked by a hold count. Two tests run a
 * decoder thread against the front end to show that no half-changed picture is seen.
 */
#include "video/yuv_buffers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "video/lr_frame.h"
#include "video/video_flags.h"
#include "video_test_support.h"

namespace {

using video_test::VideoTest;

// Helpers for both ends of the path: show() plays the decoder with one flat picture, and shown()
// plays the front end, returning copies that stay valid after the frame is released.
class YuvBuffersTest : public VideoTest {
 protected:
  // The front picture as the next description offers it.
  struct front {
    int w = 0, h = 0;
    std::vector<uint8_t> y, u, v;
    bool video_new = false;
  };
  // Drops the padding at the end of each row, so planes of different pitch compare equal: width 16
  // at pitch 24 keeps bytes 0 to 15, then 24 to 39.
  static std::vector<uint8_t> rows(const uint8_t* plane, int width, int height, int pitch) {
    std::vector<uint8_t> out;
    for (int r = 0; r < height; ++r) {
      const uint8_t* row = plane + std::size_t(r) * pitch;
      out.insert(out.end(), row, row + width);
    }
    return out;
  }
  // The planes belong to the buffers, so they are copied before the release. Describing also uses
  // up the new-picture mark: a second call with nothing shown in between reports video_new as
  // false. Without buffers the vectors stay empty.
  front shown() {
    lr_frame f;
    video::lr_describe_frame(f);
    front out;
    out.w = f.w, out.h = f.h, out.video_new = f.video_new;
    if (f.y) {
      out.y = rows(f.y, f.w, f.h, f.y_pitch);
      out.u = rows(f.u, f.w / 2, f.h / 2, f.u_pitch);
      out.v = rows(f.v, f.w / 2, f.h / 2, f.v_pitch);
    }
    video::lr_release_frame();
    return out;
  }
  static bool all(const std::vector<uint8_t>& plane, uint8_t value) {
    for (uint8_t b : plane)
      if (b != value) return false;
    // An empty plane counts as a failure; otherwise a missing picture would pass every colour
    // check.
    return !plane.empty();
  }
  // Runs `show_picture` (0 to 299) on a thread of its own, as the decoder thread would, while this
  // one describes and composes: a whole picture is one grey, never half of one and half of another.
  static void expect_whole_pictures_while(const std::function<void(int)>& show_picture) {
    std::atomic<bool> done{false};
    std::thread decoder([&] {
      for (int i = 0; i < 300; ++i) show_picture(i);
      done = true;
    });
    bool whole = true;
    // Ends at the first mixed picture or once the decoder has shown its 300.
    while (!done && whole) {
      lr_frame f;
      video::lr_describe_frame(f);
      const uint32_t* px = video::lr_compose_cpu(f);
      whole = px != nullptr;
      // Each source picture is flat in all three planes, so one pixel that differs from the first
      // means two pictures were mixed. The pixels are read before the release.
      for (int i = 1; whole && i < f.w * f.h; ++i) whole = px[i] == px[0];
      video::lr_release_frame();
    }
    // Joined before the check and on both ways out of the loop: a thread destroyed while joinable
    // ends the program, and this one uses locals by reference.
    decoder.join();
    EXPECT_TRUE(whole);
  }
  // Prepares and shows a planar picture of the current buffer size.
  void show(uint8_t y, uint8_t u, uint8_t v) {
    const int w = video::yuv_get_width(), h = video::yuv_get_height();
    // Chroma has half the width and half the height: a 16 x 8 picture has 8 x 4 bytes each of U
    // and V.
    std::vector<uint8_t> py(std::size_t(w) * h, y), pu(std::size_t(w / 2) * (h / 2), u), pv(pu.size(), v);
    video::yuv_prepare_frame(py.data(), pu.data(), pv.data(), w, w / 2, w / 2);
    video::yuv_display_frame();
  }
};

TEST_F(YuvBuffersTest, AllocationGivesTwoBlackBuffersAndANewFrame) {
  video::yuv_alloc(720, 480);
  EXPECT_TRUE(video::yuv_exists());
  EXPECT_EQ(video::yuv_get_width(), 720);
  EXPECT_EQ(video::yuv_get_height(), 480);
  lr_frame f;
  video::lr_describe_frame(f);
  EXPECT_TRUE(f.video_new);
  EXPECT_EQ(f.y_pitch, 720);
  EXPECT_EQ(f.u_pitch, 360);
  EXPECT_EQ(f.v_pitch, 360);
  video::lr_release_frame();
  const front a = shown();
  // 720 x 480 is 345600 bytes of luma, and 360 x 240 is 86400 for each chroma plane. Black is Y 16
  // with U and V at 128.
  EXPECT_EQ(a.y.size(), 345600u);
  EXPECT_EQ(a.u.size(), 86400u);
  EXPECT_TRUE(all(a.y, 16) && all(a.u, 128) && all(a.v, 128));
  video::yuv_display_frame();  // the back buffer is black too
  const front b = shown();
  EXPECT_TRUE(all(b.y, 16) && all(b.u, 128) && all(b.v, 128));
}

TEST_F(YuvBuffersTest, PreparedPictureReachesTheFrontOnlyWhenShown) {
  video::yuv_alloc(16, 8);
  // Uses up the new-picture mark left by the allocation, so that video_new below can only come
  // from yuv_display_frame.
  shown();
  std::vector<uint8_t> py(16 * 8, 100), pu(8 * 4, 90), pv(8 * 4, 80);
  video::yuv_prepare_frame(py.data(), pu.data(), pv.data(), 16, 8, 8);
  front before = shown();
  EXPECT_FALSE(before.video_new);
  EXPECT_TRUE(all(before.y, 16));
  video::yuv_display_frame();
  front after = shown();
  EXPECT_TRUE(after.video_new);
  EXPECT_TRUE(all(after.y, 100) && all(after.u, 90) && all(after.v, 80));
}

TEST_F(YuvBuffersTest, PitchedSourceIsCopiedRowByRow) {
  video::yuv_alloc(4, 2);
  // Two rows of four with two filler bytes after each. A straight copy of eight bytes would put
  // the zeros into the second row.
  const uint8_t y[] = {1, 2, 3, 4, 0, 0, 5, 6, 7, 8, 0, 0};  // pitch 6
  const uint8_t u[] = {9, 10, 0}, v[] = {11, 12, 0};         // pitch 3, one row
  video::yuv_prepare_frame(y, u, v, 6, 3, 3);
  video::yuv_display_frame();
  const front f = shown();
  EXPECT_EQ(f.y, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(f.u, (std::vector<uint8_t>{9, 10}));
  EXPECT_EQ(f.v, (std::vector<uint8_t>{11, 12}));
}

TEST_F(YuvBuffersTest, FlashThenLive) {
  video::yuv_alloc(8, 4);
  video::yuv_flash();
  show(50, 60, 70);
  const front first = shown();
  // The flash replaces one whole picture with Y 212 and neutral chroma; the next one comes through
  // unchanged.
  EXPECT_TRUE(all(first.y, 212) && all(first.u, 128) && all(first.v, 128));
  show(50, 60, 70);
  const front second = shown();
  EXPECT_TRUE(all(second.y, 50) && all(second.u, 60) && all(second.v, 70));
}

TEST_F(YuvBuffersTest, BlankOnceUsesTheBlueBlankWhenAsked) {
  video::yuv_alloc(8, 4);
  video::set_blank_blue(true);
  video::set_yuv_mode(video::YUV_BLANK_ONCE);
  show(50, 60, 70);
  const front blank = shown();
  EXPECT_TRUE(all(blank.y, 29) && all(blank.u, 235) && all(blank.v, 107));
  show(50, 60, 70);
  EXPECT_TRUE(all(shown().y, 50));
}

TEST_F(YuvBuffersTest, DisablingVideoBlanksAtOnceAndStaysBlank) {
  video::yuv_alloc(8, 4);
  show(50, 60, 70);
  shown();
  // No picture is prepared or shown here: disabling blanks the front by itself and marks it as
  // new.
  set_yuv_enabled(false);
  const front now = shown();
  EXPECT_TRUE(now.video_new);
  EXPECT_TRUE(all(now.y, 16));
  show(50, 60, 70);
  EXPECT_TRUE(all(shown().y, 16));
  set_yuv_enabled(true);
  // Enabling is followed by a fresh picture, because those sent while disabled came out blank.
  show(50, 60, 70);
  EXPECT_TRUE(all(shown().y, 50));
}

TEST_F(YuvBuffersTest, DisablingWithoutBuffersDoesNothing) {
  set_yuv_enabled(false);
  EXPECT_FALSE(has_yuv_buffer());
  EXPECT_EQ(video::get_yuv_mode(), video::YUV_LIVE);
  video::yuv_free();  // harmless without buffers
  video::yuv_display_frame();
  EXPECT_EQ(video::yuv_prepare_frame(nullptr, nullptr, nullptr, 0, 0, 0), 0);
}

TEST_F(YuvBuffersTest, BlendAveragesThreeRows) {
  video::yuv_alloc(2, 4);
  video::set_yuv_blend(true);
  // Rows 0, 0, 255, 255 (two columns each).
  const uint8_t y[] = {0, 0, 0, 0, 255, 255, 255, 255};
  const uint8_t u[] = {255, 255}, v[] = {0, 0};  // one column, two rows
  video::yuv_prepare_frame(y, u, v, 2, 1, 1);
  video::yuv_display_frame();
  // The added 1 makes up for 341 / 1024 being just under a third: 766 x 341 >> 10 is 255, where
  // 765 x 341 >> 10 would be 254.
  const front f = shown();
  // Row 0: (0 + 0 + 0 + 1) x 341 >> 10; row 1: (0 + 0 + 255 + 1); row 2: (0 + 255 + 255 + 1);
  // last row: (2 x 255 + 255 + 1).
  EXPECT_EQ(f.y, (std::vector<uint8_t>{0, 0, 85, 85, 170, 170, 255, 255}));
  EXPECT_EQ(f.u, (std::vector<uint8_t>{255, 255}));
  EXPECT_EQ(f.v, (std::vector<uint8_t>{0, 0}));
}

struct luma_case {
  int level;
  uint8_t in, out;
};

TEST_F(YuvBuffersTest, LumaLevels) {
  // The expected values fit a gain of (level + 4) / 8: level 0 halves 200 to 100, level 2 takes 80
  // to 60, and level 8 takes 100 to 150. At level 8, 200 would become 300 and is held at 255.
  const luma_case cases[] = {{0, 200, 100}, {8, 200, 255}, {8, 100, 150}, {4, 200, 200}, {2, 80, 60}};
  video::yuv_alloc(2, 2);
  for (const luma_case& c : cases) {
    video::set_yuv_luma(true, c.level);
    // Level 4 is a gain of one, so the copy needs no luma step and the flag stays clear.
    EXPECT_EQ((video::get_yuv_copy_flags() & video::YUV_COPY_LUMA) != 0, c.level != 4);
    show(c.in, 128, 128);
    EXPECT_EQ(shown().y[0], c.out) << "level " << c.level;
  }
}

TEST_F(YuvBuffersTest, MonochromeDropsChroma) {
  video::yuv_alloc(4, 2);
  video::set_yuv_monochrome(true);
  show(77, 10, 240);
  const front f = shown();
  EXPECT_TRUE(all(f.y, 77) && all(f.u, 128) && all(f.v, 128));
}

TEST_F(YuvBuffersTest, Nv12MatchesThePlanarPicture) {
  const int w = 8, h = 4;
  std::vector<uint8_t> y(w * h), uv(w * h / 2), u(w * h / 4), v(w * h / 4);
  for (std::size_t i = 0; i < y.size(); ++i) y[i] = uint8_t(i * 7);
  for (std::size_t i = 0; i < uv.size(); ++i) uv[i] = uint8_t(i * 13 + 1);
  // The planar reference comes from the same interleaved bytes, which are all different, so
  // swapped U and V or a slipped row would show.
  video::split_uv(uv.data(), u.data(), v.data(), int(u.size()));
  // The second pass turns blending on, so rows are also averaged from an interleaved source.
  for (bool with_options : {false, true}) {
    video::yuv_alloc(w, h);
    video::set_yuv_blend(with_options);
    video::yuv_prepare_frame(y.data(), u.data(), v.data(), w, w / 2, w / 2);
    video::yuv_display_frame();
    const front planar = shown();
    video::yuv_prepare_frame_nv12(y.data(), w, uv.data(), w);
    video::yuv_display_frame();
    const front nv12 = shown();
    EXPECT_EQ(planar.y, nv12.y);
    EXPECT_EQ(planar.u, nv12.u);
    EXPECT_EQ(planar.v, nv12.v);
  }
}

TEST_F(YuvBuffersTest, SplitUvTakesEvenAndOddBytes) {
  const uint8_t uv[] = {1, 2, 3, 4, 5, 6};
  uint8_t u[3] = {}, v[3] = {};
  video::split_uv(uv, u, v, 3);
  EXPECT_EQ(u[2], 5);
  EXPECT_EQ(v[0], 2);
  // Counts of zero and below must be accepted; there is nothing to split.
  video::split_uv(uv, u, v, 0);
  video::split_uv(uv, u, v, -1);
}

TEST_F(YuvBuffersTest, StretchedFocusRectangleIsWorkedOutAtAllocation) {
  video::set_stretch(24, 1);  // creates an all-zero rectangle
  ASSERT_TRUE(video::get_yuv_focus_rect().has_value());
  video::yuv_alloc(640, 480);
  const video::float_rect r = *video::get_yuv_focus_rect();
  const float vs = 24 * -0.01043f + 1.00043f;
  EXPECT_FLOAT_EQ(r.x, 0.0f);
  EXPECT_FLOAT_EQ(r.w, 640.0f);
  EXPECT_FLOAT_EQ(r.h, 480.0f * vs);
  EXPECT_FLOAT_EQ(r.y, 240.0f - 480.0f * vs * 0.5f);
  EXPECT_NEAR(vs, 0.75011f, 1e-6);
  video::set_yuv_focus_rect(1, 2, 3, 4);
  EXPECT_FLOAT_EQ(video::get_yuv_focus_rect()->w, 3.0f);
  // The reset works the rectangle out again from the buffer size, replacing the width of 3 set
  // above.
  video::reset_yuv_focus_rect();
  EXPECT_FLOAT_EQ(video::get_yuv_focus_rect()->w, 640.0f);
}

TEST_F(YuvBuffersTest, AllocationAtTheSequenceHeaderSize) {
  video::set_yuv_width(720);
  video::set_yuv_height(576);
  video::lr_alloc_yuv();
  EXPECT_EQ(video::yuv_get_width(), 720);
  EXPECT_EQ(video::yuv_get_height(), 576);
  video::yuv_alloc(0, 10);
  EXPECT_EQ(video::yuv_get_width(), 720) << "a refused size keeps the buffers";
}

// A game that rebuilds its overlays allocates the disc picture again at the same size: the picture
// on show stays; a new size gives new, black buffers.
TEST_F(YuvBuffersTest, AllocationAtTheSameSizeKeepsThePictureOnShow) {
  video::yuv_alloc(64, 32);
  const std::vector<uint8_t> y(64 * 32, 200), u(32 * 16, 90), v(32 * 16, 160);
  video::yuv_prepare_frame(y.data(), u.data(), v.data(), 64, 32, 32);
  video::yuv_display_frame();
  EXPECT_TRUE(all(shown().y, 200));
  video::lr_alloc_yuv();  // the sequence size, 640x480, differs
  EXPECT_TRUE(all(shown().y, 16));
  // The three vectors are temporaries that die at the end of this statement, so the planes have to
  // be copied during the call.
  video::yuv_prepare_frame(std::vector<uint8_t>(640 * 480, 200).data(), std::vector<uint8_t>(320 * 240, 90).data(),
                           std::vector<uint8_t>(320 * 240, 160).data(), 640, 320, 320);
  video::yuv_display_frame();
  video::lr_alloc_yuv();
  const front kept = shown();
  EXPECT_EQ(kept.w, 640);
  EXPECT_TRUE(all(kept.y, 200));
  EXPECT_TRUE(all(kept.u, 90));
}

// The decoder thread prepares and shows while the front end describes and composes.
TEST_F(YuvBuffersTest, DecoderAndFrontEndShareTheBuffersSafely) {
  video::yuv_alloc(64, 32);
  std::vector<uint8_t> y(64 * 32), u(32 * 16), v(32 * 16);
  expect_whole_pictures_while([&](int i) {
    // Luma runs from 16 to 215 and then starts again, so neighbouring pictures differ and a mix of
    // two can be noticed.
    std::fill(y.begin(), y.end(), uint8_t(16 + i % 200));
    video::yuv_prepare_frame(y.data(), u.data(), v.data(), 64, 32, 32);
    video::yuv_display_frame();
  });
}

// A decoded picture of `w` x `h` at a pitch of its own (as the decoder's frame buffers have), to lend.
struct lendable {
  // The picture points into this object's own planes and hold count, so the object must stay where
  // it is. The atomic member already rules out copying and moving.
  lendable(int w, int h, int pitch, uint8_t y, uint8_t u, uint8_t v)
      : y_plane(std::size_t(pitch) * h, y), u_plane(std::size_t(pitch / 2) * (h / 2), u), v_plane(u_plane.size(), v) {
    picture = {y_plane.data(), u_plane.data(), v_plane.data(), pitch, pitch / 2, w, h, &holds};
  }
  // Keep u_plane declared before v_plane: members are initialised in this order, and v_plane takes
  // its size from u_plane.
  std::vector<uint8_t> y_plane, u_plane, v_plane;
  // How many buffers still use the planes; the lender may rewrite or free them once it is back to
  // zero.
  std::atomic<int> holds{0};
  video::lent_picture picture;
};

TEST_F(YuvBuffersTest, ALentPictureIsShownWithoutACopyAndHeldUntilBothBuffersMoveOn) {
  video::yuv_alloc(16, 8);
  // The pitch of 24 differs from the width of 16, so the pitches checked below can only be the
  // lender's.
  lendable pic(16, 8, 24, 100, 90, 80);
  video::yuv_prepare_lent_frame(pic.picture);
  EXPECT_EQ(pic.holds.load(), 1);
  video::yuv_display_frame();
  lr_frame f;
  video::lr_describe_frame(f);
  // The same address, not just equal bytes, proves that nothing was copied.
  EXPECT_EQ(f.y, pic.y_plane.data());
  EXPECT_EQ(f.y_pitch, 24);
  EXPECT_EQ(f.u_pitch, 12);
  video::lr_release_frame();
  const front on_show = shown();
  EXPECT_TRUE(all(on_show.y, 100) && all(on_show.u, 90) && all(on_show.v, 80));
  show(50, 60, 70);  // into the other buffer: the lent picture goes back, still held
  EXPECT_EQ(pic.holds.load(), 1);
  show(50, 60, 70);  // into the buffer that held it
  EXPECT_EQ(pic.holds.load(), 0);
  EXPECT_TRUE(all(shown().y, 50));
}

// Whatever must change the picture, or a picture of another size, is copied as before.
TEST_F(YuvBuffersTest, ALentPictureThatMustBeChangedIsCopied) {
  // One reason to copy: the setting to apply, the width of the lent picture, and the Y and U
  // expected on show. The source is Y 100, U 90, so luma level 12 gives 200, a gain of 16 / 8.
  struct case_ {
    const char* name;
    void (*set)();
    int w;
    uint8_t y, u;
  };
  const case_ cases[] = {
      {"monochrome", [] { video::set_yuv_monochrome(true); }, 16, 100, 128},
      {"luma", [] { video::set_yuv_luma(true, 12); }, 16, 200, 90},
      {"blanked", [] { video::set_yuv_mode(video::YUV_BLANK); }, 16, 16, 128},
      {"flash", [] { video::yuv_flash(); }, 16, 212, 128},
      {"another size", [] {}, 32, 100, 90},
  };
  for (const case_& c : cases) {
    // Drops the option set by the previous case, which would otherwise alter this one too.
    video::yuv_reset();
    video::yuv_alloc(16, 8);
    c.set();
    lendable pic(c.w, 8, c.w, 100, 90, 80);
    video::yuv_prepare_lent_frame(pic.picture);
    // No hold is taken even before the picture is shown, so pic may be destroyed at the end of
    // this pass.
    EXPECT_EQ(pic.holds.load(), 0) << c.name;
    video::yuv_display_frame();
    const front f = shown();
    EXPECT_TRUE(all(f.y, c.y) && all(f.u, c.u)) << c.name << ": " << int(f.y[0]) << " " << int(f.u[0]);
  }
}

TEST_F(YuvBuffersTest, LentPicturesGoBackAsCopiesAndWithFreedBuffers) {
  video::yuv_alloc(16, 8);
  // One picture ends up in the front buffer and the other in the back, so the return has to deal
  // with both.
  lendable shown_one(16, 8, 16, 100, 90, 80), prepared(16, 8, 16, 30, 40, 50);
  video::yuv_prepare_lent_frame(shown_one.picture);
  video::yuv_display_frame();
  video::yuv_prepare_lent_frame(prepared.picture);
  video::yuv_return_lent_pictures();
  EXPECT_EQ(shown_one.holds.load(), 0);
  EXPECT_EQ(prepared.holds.load(), 0);
  // The lender may now reuse its planes: the buffers show their copies.
  std::fill(shown_one.y_plane.begin(), shown_one.y_plane.end(), 0);
  std::fill(prepared.y_plane.begin(), prepared.y_plane.end(), 0);
  EXPECT_TRUE(all(shown().y, 100));
  video::yuv_display_frame();
  EXPECT_TRUE(all(shown().y, 30));

  // Lent again and not shown, so freeing must also drop the hold of a picture that is still
  // waiting.
  video::yuv_prepare_lent_frame(shown_one.picture);
  video::yuv_free();
  EXPECT_EQ(shown_one.holds.load(), 0);
}

// The decoder rewrites only pictures no buffer holds, while the front end composes the front one.
TEST_F(YuvBuffersTest, LentPicturesAreNeverRewrittenWhileABufferHoldsThem) {
  video::yuv_alloc(64, 32);
  std::vector<std::unique_ptr<lendable>> pool;
  for (int i = 0; i < 4; ++i) pool.push_back(std::make_unique<lendable>(64, 32, 64, 16, 128, 128));
  expect_whole_pictures_while([&](int i) {
    for (auto& pic : pool) {
      // Acquire order keeps the rewrite below from moving ahead of this check. If all four
      // pictures are held, this turn shows nothing.
      if (pic->holds.load(std::memory_order_acquire) != 0) continue;
      std::fill(pic->y_plane.begin(), pic->y_plane.end(), uint8_t(16 + i % 200));
      video::yuv_prepare_lent_frame(pic->picture);
      video::yuv_display_frame();
      return;
    }
  });
  // The pool is destroyed when the test body ends, before TearDown resets the module, so the
  // buffers must let go of its planes here.
  video::yuv_return_lent_pictures();
}

}  // namespace
