// The disc-picture copy, the picture hooks with their post-seek blanking, and the picture host
// functions.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine_rig.h"
#include "script/frame_hooks.h"
#include "video/layer_controls.h"
#include "video/video_settings.h"
#include "video/yuv_buffers.h"

namespace {

using script_test::engine_rig;

// The video layer's settings back to their load-time values when a test ends.
struct video_settings_restored {
  // The settings belong to the video layer and not to the rig, so a change would leak into later
  // tests. A destructor also runs when an ASSERT returns early. Tests declare this before the rig,
  // so it is destroyed after the engine.
  ~video_settings_restored() {
    video::video_settings_reset();
    video::layer_controls_reset();
    video::yuv_reset();
  }
};

TEST(PictureCopy, StudioRangeToRgb) {
  struct rgb_case {
    yuv_sample yuv;
    rgb_sample rgb;
  };
  // Luma 16 and 235 are the ends of the range, so 0 must clamp to the same black as 16 instead of
  // going negative. In the last case red and blue overflow and clamp to 255, while green comes to
  // about 1.164 * 239 - 0.391 * 127 - 0.813 * 127 = 125.
  const rgb_case cases[] = {
      {{0, 128, 128}, {0, 0, 0}},      {{235, 128, 128}, {255, 255, 255}}, {{16, 128, 128}, {0, 0, 0}},
      {{81, 90, 240}, {255, 0, 0}},    {{145, 54, 34}, {0, 255, 1}},       {{41, 240, 110}, {0, 0, 255}},
      {{255, 255, 255}, {255, 125, 255}},
  };
  for (const rgb_case& c : cases) {
    const rgb_sample got = yuv_to_rgb(c.yuv);
    EXPECT_EQ(got.r, c.rgb.r) << int(c.yuv.y) << " " << int(c.yuv.u) << " " << int(c.yuv.v);
    EXPECT_EQ(got.g, c.rgb.g) << int(c.yuv.y) << " " << int(c.yuv.u) << " " << int(c.yuv.v);
    EXPECT_EQ(got.b, c.rgb.b) << int(c.yuv.y) << " " << int(c.yuv.u) << " " << int(c.yuv.v);
  }
}

// A 4:2:0 picture whose every byte tells where it lies: Y = x + y (low byte), U = x, V = y (per
// chroma sample), rows padded to the given pitches with 0xEE.
struct test_picture {
  // With 720 columns and a pitch of 768, bytes 720 to 767 of each luma row stay 0xEE. A copy that
  // ignored the pitch would read row 1 from byte 720 and find 0xEE where 1 belongs.
  test_picture(int w, int h, int y_pitch, int chroma_pitch) : width(w), height(h), y_pitch(y_pitch), chroma_pitch(chroma_pitch) {
    y.assign(size_t(y_pitch) * size_t(h), 0xEE);
    u.assign(size_t(chroma_pitch) * size_t(h / 2), 0xEE);
    v.assign(u.size(), 0xEE);
    // A row longer than its pitch holds only what fits.
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < std::min(w, y_pitch); ++c) y[size_t(r) * size_t(y_pitch) + size_t(c)] = uint8_t(r + c);
    // Chroma has half the rows and columns, so sizes are expected to be even. The values wrap as
    // bytes do: column 359 of a 720-wide picture holds 359 - 256 = 103.
    for (int r = 0; r < h / 2; ++r)
      for (int c = 0; c < std::min(w / 2, chroma_pitch); ++c) {
        u[size_t(r) * size_t(chroma_pitch) + size_t(c)] = uint8_t(c);
        v[size_t(r) * size_t(chroma_pitch) + size_t(c)] = uint8_t(r);
      }
  }
  // The pointers lead into this object's vectors, so the picture must outlive the source. The full
  // width is passed even when the pitch is shorter, which the narrow case below relies on.
  planar_source source() const { return {y.data(), u.data(), v.data(), y_pitch, chroma_pitch, chroma_pitch, width, height}; }
  int width, height, y_pitch, chroma_pitch;
  std::vector<uint8_t> y, u, v;
};

TEST(PictureCopy, RowsAreTakenAtTheirPitchesAndStayInsideBothSizes) {
  // A 720-wide picture as a decoder pads it: rows of 768 and 384 bytes.
  const test_picture padded(720, 480, 768, 384);
  struct size_case {
    int planes_width, planes_height;
  };
  for (const size_case c : {size_case{720, 480}, {640, 480}, {800, 600}, {2, 2}}) {
    picture_copy copy;
    ASSERT_TRUE(copy.resize(c.planes_width, c.planes_height));
    copy.copy_planar(padded.source());
    const int w = std::min(c.planes_width, 720), h = std::min(c.planes_height, 480);
    // The corners of the shared area catch row and column slips. For 640x480 planes the far corner
    // is (639, 479): Y = 1118 - 1024 = 94, U = 319 - 256 = 63, V = 239. min(5, w - 1) keeps the
    // inner point inside the 2x2 planes.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {w - 1, 0}, {w - 1, h - 1}, {std::min(5, w - 1), h / 2}}) {
      const yuv_sample s = copy.at(x, y).value();
      EXPECT_EQ(s.y, uint8_t(x + y)) << c.planes_width << " at " << x << "," << y;
      EXPECT_EQ(s.u, uint8_t(x / 2)) << c.planes_width << " at " << x << "," << y;
      EXPECT_EQ(s.v, uint8_t(y / 2)) << c.planes_width << " at " << x << "," << y;
    }
    if (c.planes_width > 720) {
      // What the picture does not cover keeps the made values.
      EXPECT_EQ(copy.at(799, 599)->y, 0);
      EXPECT_EQ(copy.at(799, 599)->u, 128);
    }
  }
  // A pitch shorter than the picture's width cuts the rows to it.
  picture_copy copy;
  ASSERT_TRUE(copy.resize(16, 4));
  // The luma buffer holds just 8 * 4 bytes here. Copying 16 per row would put row 2's first byte,
  // 2, at (8, 1) and run past the buffer's end on the last row.
  const test_picture narrow(16, 4, 8, 4);
  copy.copy_planar(narrow.source());
  EXPECT_EQ(copy.at(7, 1)->y, 8);
  EXPECT_EQ(copy.at(8, 1)->y, 0);
}

TEST(PictureCopy, InterleavedChromaIsSplit) {
  picture_copy copy;
  ASSERT_TRUE(copy.resize(8, 4));
  std::vector<uint8_t> y(16 * 4, 0), uv(16 * 2, 0);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 4; ++c) {
      uv[size_t(r) * 16 + size_t(2 * c)] = uint8_t(10 + c);
      uv[size_t(r) * 16 + size_t(2 * c + 1)] = uint8_t(20 + r);
    }
  y[16 * 3 + 7] = 99;
  copy.copy_nv12(y.data(), 16, uv.data(), 16, 8, 4);
  EXPECT_EQ(copy.at(7, 3)->y, 99);
  // Pixel (7, 3) lies in chroma column 3 of row 1, hence U = 10 + 3 and V = 20 + 1.
  EXPECT_EQ(copy.at(7, 3)->u, 13);
  EXPECT_EQ(copy.at(7, 3)->v, 21);
  EXPECT_FALSE(picture_copy().at(0, 0)) << "empty planes answer nothing";
}

TEST(SeekBlanking, TheCountedPicturesAfterARaiseAreDark) {
  struct blank_case {
    int frames;
    std::vector<bool> shown;
  };
  for (const blank_case& c : {blank_case{3, {false, false, false, true}}, {0, {true}}, {-2, {true}}}) {
    seek_blanking blanking;
    blanking.configure(c.frames);
    // picture_step() answers an optional: empty when no blanking is under way, false for a dark
    // picture, true for the one that shows again. EXPECT_FALSE here tests for the empty optional,
    // not for a false inside it.
    EXPECT_FALSE(blanking.picture_step()) << "nothing until raised";
    blanking.raise();
    for (size_t i = 0; i < c.shown.size(); ++i) {
      // Only the three-picture case gets this far. A restarted count would leave picture 3 dark
      // and fail the loop.
      if (i == 1) blanking.raise();  // raising again does not restart the count
      EXPECT_EQ(blanking.picture_step(), std::optional<bool>(c.shown[i])) << c.frames << " picture " << i;
    }
    EXPECT_FALSE(blanking.picture_step()) << c.frames;
    // The count comes back as configured, so -2 stays -2 and is not clamped to 0.
    EXPECT_EQ(blanking.countdown(), c.frames) << "reloaded";
  }
}

int player_prepared = 0;
int player_planar(uint8_t*, uint8_t*, uint8_t*, int, int, int) { return ++player_prepared, 1; }
int player_lent(const video::lent_picture&) { return ++player_prepared, 1; }

TEST(FrameHooks, StandInThePlayersRecordForTheRun) {
  engine_rig rig;
  rig.vldp_host.prepare_frame = player_planar;
  rig.vldp_host.prepare_lent_frame = player_lent;
  // start() swaps the record's functions for the engine's own, so the player's must be in place
  // before it. NV12 is left unset to show that a null entry stays null and the player does not
  // seem to gain a format.
  rig.start("");
  EXPECT_NE(rig.vldp_host.prepare_frame.load(), player_planar);
  EXPECT_NE(rig.vldp_host.prepare_lent_frame.load(), player_lent);
  EXPECT_EQ(rig.vldp_host.prepare_frame_nv12.load(), nullptr) << "hooked only where the player has one";
  EXPECT_EQ(rig.vldp_host.hook_state.load(), &rig.engine());
  player_prepared = 0;
  const test_picture picture(8, 8, 8, 4);
  // Null chroma planes do here: pictures are copied only after a script's first pixel query, and
  // this script makes none.
  EXPECT_EQ(qvx_frame_planar(rig.engine(), const_cast<uint8_t*>(picture.y.data()), nullptr, nullptr, 8, 4, 4), 1);
  EXPECT_EQ(player_prepared, 1) << "the player still takes the picture";
  rig.table->shutdown(rig.table);
  EXPECT_EQ(rig.vldp_host.prepare_frame.load(), player_planar);
  EXPECT_EQ(rig.vldp_host.prepare_lent_frame.load(), player_lent);
  EXPECT_EQ(rig.vldp_host.hook_state.load(), nullptr);
}

TEST(HostPicture, PixelQueriesReadTheCopyAtOverlayPoints) {
  engine_rig rig;
  rig.vldp_host.prepare_frame = player_planar;
  rig.vldp_player.width = 640;
  rig.vldp_player.height = 480;
  rig.start("");
  rig.table->set_surface(rig.table, 320, 240);
  // The first query answers from the planes as made, and from then on every picture is copied.
  EXPECT_EQ(rig.run("return table.concat({vldpGetPixel(0, 0)}, ' ')"), "0 0 0");
  EXPECT_EQ(rig.run("return table.concat({vldpGetYUVPixel(0, 0)}, ' ')"), "0 128 128");
  const test_picture picture(640, 480, 640, 320);
  const planar_source s = picture.source();
  qvx_frame_planar(rig.engine(), const_cast<uint8_t*>(s.y), const_cast<uint8_t*>(s.u), const_cast<uint8_t*>(s.v),
                   s.y_pitch, s.u_pitch, s.v_pitch);
  struct query_case {
    const char* at;
    int x, y;
  };
  // Overlay points are doubled to reach the 640x480 video: (319, 239) gives (638, 478), so Y =
  // 1116 - 1024 = 92, U = 63, V = 239. Points outside clamp to the picture's edge. Numeric strings
  // and fractions are accepted, with 3.9 cut to 3.
  for (const query_case c : {query_case{"319, 239", 638, 478}, {"400, 300", 639, 479}, {"-5, 10", 0, 20},
                             {"'10', 3.9", 20, 6}}) {
    const std::string expected =
        std::to_string(uint8_t(c.x + c.y)) + " " + std::to_string(c.x / 2 % 256) + " " + std::to_string(c.y / 2);
    EXPECT_EQ(rig.run(std::string("return table.concat({vldpGetYUVPixel(") + c.at + ")}, ' ')"), expected) << c.at;
  }
  for (const char* wrong : {"vldpGetPixel(1)", "vldpGetPixel('a', 2)", "vldpGetYUVPixel()", "vldpGetPixel(1, 2, 3)"})
    EXPECT_EQ(rig.run(std::string("return table.concat({") + wrong + "}, ' ')"), "-1 -1 -1") << wrong;
  EXPECT_EQ(rig.run("return vldpGetWidth() .. 'x' .. vldpGetHeight()"), "640x480");
  EXPECT_EQ(rig.run("return vantrelGetWidth() .. 'x' .. vantrelGetHeight()"), "640x480");
  EXPECT_EQ(rig.run("return ratioGetX() .. ' ' .. ratioGetY() .. ' ' .. getFValue()"), "1.5 2.5 42");
}

TEST(HostPicture, PictureSettingsOfTheVideoLayer) {
  video_settings_restored restored;
  engine_rig rig;
  rig.start("");
  struct luma_case {
    const char* code;
    bool adjusted;
    int offset;
  };
  // The cases share one state and run in order: the first two must leave the flag clear, so they
  // come before the accepted ones. An accepted value is truncated and lowered by 4, as 8.7 becomes
  // 8 and then 4.
  for (const luma_case c : {luma_case{"vldpSetLuma(true)", false, 0}, {"vldpSetLuma(true, 9)", false, 0},
                            {"vldpSetLuma(true, 0)", true, -4}, {"vldpSetLuma(true, 8.7)", true, 4}}) {
    rig.run(c.code);
    EXPECT_EQ(bool(video::get_yuv_copy_flags() & video::YUV_COPY_LUMA), c.adjusted) << c.code;
    EXPECT_EQ(video::get_yuv_luma_offset(), c.offset) << c.code;
  }
  rig.run("vldpSetLuma(1) vldpSetLuma()");
  EXPECT_EQ(video::get_yuv_luma_offset(), 4) << "not a boolean: nothing";
  rig.run("vldpSetLuma(false)");

  rig.run("vldpSetBlend(true) vldpSetMonochrome(true)");
  EXPECT_EQ(video::get_yuv_copy_flags() & (video::YUV_COPY_BLEND | video::YUV_COPY_MONOCHROME),
            video::YUV_COPY_BLEND | video::YUV_COPY_MONOCHROME);
  // 0 does not count as false, so monochrome stays on while blend goes off.
  rig.run("vldpSetBlend(false) vldpSetMonochrome(0)");
  EXPECT_EQ(video::get_yuv_copy_flags() & (video::YUV_COPY_BLEND | video::YUV_COPY_MONOCHROME),
            video::YUV_COPY_MONOCHROME);
  rig.run("vldpSetMonochrome(false)");

  rig.run("vldpSetRotate(90)");
  EXPECT_EQ(rig.run("return vldpGetRotate()"), "90");
  rig.run("vldpSetRotate(361) vldpSetRotate(-1) vldpSetRotate()");
  EXPECT_EQ(rig.run("return vldpGetRotate()"), "90");
  rig.run("vldpSetRotate(0)");

  rig.run("vldpFocusArea(1.9, 2, 3, 4)");
  ASSERT_TRUE(video::get_yuv_focus_rect());
  EXPECT_EQ(video::get_yuv_focus_rect()->x, 1.0f);
  rig.run("vldpResetFocus()");
  EXPECT_FALSE(video::get_yuv_focus_rect());

  rig.run("vldpSetVerbose(true) vldpSetVerbose(1)");
  // One call for two requests: the 1 is no boolean and does not reach the host.
  EXPECT_EQ(rig.calls, std::vector<std::string>{"set_vldp_verbose on"});
  EXPECT_TRUE(rig.printed.empty());
}

TEST(HostPicture, ScaleChangesAtMostOncePer15Milliseconds) {
  video_settings_restored restored;
  engine_rig rig;
  rig.start("");
  rig.advance_ms(1000);
  EXPECT_EQ(rig.run("return vldpSetScale(50)"), "true");
  EXPECT_EQ(rig.run("return vldpGetScale()"), "50");
  // Refused at 14 ms, past the limit at 16: the two steps add up because a refused call does not
  // restart the wait.
  rig.advance_ms(14);
  EXPECT_EQ(rig.run("return vldpSetScale(60)"), "false");
  EXPECT_EQ(rig.run("return vldpSetScale('x')"), "false") << "too soon to read the argument";
  rig.advance_ms(2);
  // The wait is over now, so these are refused for their range. They start no new wait either,
  // since 100 is accepted at the same clock time.
  EXPECT_EQ(rig.run("return vldpSetScale(24)"), "false");
  EXPECT_EQ(rig.run("return vldpSetScale(101)"), "false");
  EXPECT_TRUE(rig.run("return vldpSetScale('x')").starts_with("error: ")) << "a number is required";
  EXPECT_EQ(rig.run("return vldpSetScale(100)"), "true");
  EXPECT_EQ(rig.run("return vldpGetScale()"), "100");
}

}  // namespace
