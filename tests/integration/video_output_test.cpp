// The composed picture through the built core: it reaches video_refresh at the disc picture's size
// and pitch with the display aspect, the geometry is announced once per change, and repeated
// pictures go out as duplicates only when the front end accepts them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "support/core_session.h"

namespace {

constexpr uint64_t frames = 120;

struct disc_size {
  int width, height;
};

std::optional<test_media::test_disc> lair_disc(disc_size size, std::string& error) {
  return test_core::game_disc("lair2", error, size.width, size.height);
}

// The board has no CPU to command the player, so the disc stays blank under the black overlay:
// the composed picture is black, at the disc's size.
uint64_t black_hash(disc_size size) {
  const std::vector<uint32_t> black(size_t(size.width) * size.height, 0);
  return headless::picture_hash(black.data(), unsigned(size.width), unsigned(size.height), size_t(size.width) * 4, 4);
}

void expect_geometry(const headless::frontend& fe, disc_size size, float aspect) {
  ASSERT_EQ(fe.geometry_changes().size(), 1u) << "announced once, not every frame";
  const retro_game_geometry& g = fe.geometry_changes()[0].geometry;
  EXPECT_EQ(fe.geometry_changes()[0].frame, 1u);
  EXPECT_EQ(g.base_width, unsigned(size.width));
  EXPECT_EQ(g.base_height, unsigned(size.height));
  EXPECT_FLOAT_EQ(g.aspect_ratio, aspect);
}

class VideoOutput : public ::testing::TestWithParam<disc_size> {
 protected:
  void SetUp() override {
    if (std::string why = test_core::missing_interface(); !why.empty()) GTEST_SKIP() << why;
    std::string error;
    disc = lair_disc(GetParam(), error);
    ASSERT_TRUE(disc) << error;
  }
  std::optional<test_media::test_disc> disc;
};

// The discs are coded with a 4:3 display aspect whatever their size in pixels.
TEST_P(VideoOutput, ThePictureHasTheDiscSizePitchAndDisplayAspect) {
  const disc_size size = GetParam();
  test_core::session s("video_size", 2, test_core::blank_board_core());
  ASSERT_TRUE(s.open) << s.fe.error();
  ASSERT_TRUE(s.fe.load_game(disc->framefile));
  ASSERT_EQ(s.fe.run_frames(frames), frames);
  ASSERT_FALSE(s.fe.pictures().empty());
  const headless::picture_record& first = s.fe.pictures()[0];
  EXPECT_FALSE(first.duplicate);
  EXPECT_EQ(first.width, unsigned(size.width));
  EXPECT_EQ(first.height, unsigned(size.height));
  EXPECT_EQ(first.pitch, size_t(size.width) * 4);
  EXPECT_EQ(first.hash, black_hash(size)) << "the blank disc picture under the black overlay";
  expect_geometry(s.fe, size, 4.0f / 3.0f);
  s.fe.unload_game();
}

// "-ignore_aspect_ratio" gives the picture's own shape instead of the display aspect.
TEST_P(VideoOutput, IgnoringTheAspectGivesThePictureShape) {
  const disc_size size = GetParam();
  test_core::session s("video_ignore_aspect", 2, test_core::blank_board_core());
  ASSERT_TRUE(s.open) << s.fe.error();
  const std::string framefile = test_core::framefile_with_commands(*disc, s.scratch + "/vldp/lair2", "-ignore_aspect_ratio", "lair2");
  ASSERT_TRUE(s.fe.load_game(framefile));
  ASSERT_EQ(s.fe.run_frames(frames), frames);
  expect_geometry(s.fe, size, float(size.width) / float(size.height));
  s.fe.unload_game();
}

INSTANTIATE_TEST_SUITE_P(DiscSizes, VideoOutput,
                         ::testing::Values(disc_size{640, 480}, disc_size{720, 480}, disc_size{352, 240}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// Loads of different picture sizes in one process: each announces its own size once.
TEST(VideoGeometry, EachLoadAnnouncesItsSizeOnce) {
  SKIP_WITHOUT_CORE_INTERFACE();
  test_core::session s("video_geometry_change", 2, test_core::blank_board_core());
  ASSERT_TRUE(s.open) << s.fe.error();
  for (disc_size size : {disc_size{640, 480}, disc_size{352, 240}, disc_size{352, 240}, disc_size{720, 480}}) {
    std::string error;
    auto disc = lair_disc(size, error);
    ASSERT_TRUE(disc) << error;
    ASSERT_TRUE(s.fe.load_game(disc->framefile));
    ASSERT_EQ(s.fe.run_frames(frames), frames);
    expect_geometry(s.fe, size, 4.0f / 3.0f);
    for (const auto& picture : s.fe.pictures()) {
      EXPECT_EQ(picture.width, unsigned(size.width)) << "frame " << picture.frame;
      EXPECT_EQ(picture.height, unsigned(size.height)) << "frame " << picture.frame;
    }
    s.fe.unload_game();
  }
}

// Nothing on the screen changes after the first frame: every later frame repeats it.
TEST(VideoDuplicates, SentAsNullOnlyWhenTheFrontEndAcceptsThem) {
  SKIP_WITHOUT_CORE_INTERFACE();
  std::string error;
  auto disc = lair_disc({352, 240}, error);
  ASSERT_TRUE(disc) << error;
  for (bool can_dupe : {true, false}) {
    SCOPED_TRACE(can_dupe ? "GET_CAN_DUPE true" : "GET_CAN_DUPE false");
    test_core::session s(can_dupe ? "video_dupes" : "video_no_dupes", 2, test_core::blank_board_core());
    ASSERT_TRUE(s.open) << s.fe.error();
    s.fe.set_can_dupe(can_dupe);
    ASSERT_TRUE(s.fe.load_game(disc->framefile));
    ASSERT_EQ(s.fe.run_frames(frames), frames);
    const auto& pictures = s.fe.pictures();
    ASSERT_EQ(pictures.size(), frames);
    EXPECT_FALSE(pictures[0].duplicate);
    for (size_t i = 1; i < pictures.size(); ++i) {
      EXPECT_EQ(pictures[i].duplicate, can_dupe) << "frame " << pictures[i].frame;
      EXPECT_EQ(pictures[i].width, 352u);
      EXPECT_EQ(pictures[i].height, 240u);
      if (can_dupe) {
        EXPECT_EQ(pictures[i].pitch, 0u);
      } else {
        EXPECT_EQ(pictures[i].pitch, 352u * 4);
        EXPECT_EQ(pictures[i].hash, pictures[0].hash) << "frame " << pictures[i].frame;
      }
    }
    s.fe.unload_game();
  }
}

}  // namespace
