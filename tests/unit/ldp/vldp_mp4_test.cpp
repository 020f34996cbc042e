// The "vldp" thread and the player on MP4 files that ffmpeg made from our frame-code painter and
// marked soundtrack: a search shows the frame asked, play goes on frame by frame at the file's rate
// (a hole in the time stamps keeps the picture on screen for its frames), the soundtrack comes from
// the file's own audio in step with the pictures, and a file that cannot be played is an error.
#include <gtest/gtest.h>

#include "fake_vldp_host.h"
#include "ldp/vldp.h"
#include "support/frame_code.h"
#include "support/marked_soundtrack.h"
#include "support/test_mp4.h"
#include "vldp_player_fixture.h"
#include "vldp_thread_test.h"

namespace {
using ldp_test::fake_host;
using test_media::mp4_recipe;

using VldpMp4 = ldp_test::vldp_thread_test;

TEST_F(VldpMp4, AnOpenAnnouncesTheFilesSizeRateAndLength) {
  ASSERT_EQ(player->open_and_block(test_media::mp4_for_test(mp4_recipe{}).c_str()), 1);
  EXPECT_EQ(fake_host::width.load(), 320);
  EXPECT_EQ(fake_host::height.load(), 240);
  EXPECT_EQ(player->fpks.load(), 29970u);
  EXPECT_EQ(player->late_ms.load(), 2000000u / 29970);
  EXPECT_EQ(player->status.load(), VLDP_STAT_STOPPED);
  fake_host::last_shown = -1;
  EXPECT_EQ(player->search_and_block(60, 0), 0);  // 60 frames: 0 to 59
  EXPECT_EQ(player->status.load(), VLDP_STAT_ERROR);
  EXPECT_EQ(fake_host::last_shown.load(), -1);
}

TEST_F(VldpMp4, EverySearchShowsTheFrameAsked) {
  ASSERT_EQ(player->open_and_block(test_media::mp4_for_test(mp4_recipe{}).c_str()), 1);
  for (uint32_t frame : {0u, 59u, 13u, 11u, 12u, 24u, 47u, 1u, 35u}) {
    fake_host::last_shown = -1;
    ASSERT_EQ(player->search_and_block(frame, 0), 1) << "frame " << frame;
    EXPECT_EQ(fake_host::last_shown.load(), int(frame));
    EXPECT_EQ(player->status.load(), VLDP_STAT_PAUSED);
    EXPECT_EQ(player->current_frame.load(), frame);
  }
}

TEST_F(VldpMp4, PlayFromASearchShowsEveryFrameAtTheFilesRateToTheEnd) {
  ASSERT_EQ(player->open_and_block(test_media::mp4_for_test(mp4_recipe{}).c_str()), 1);
  ASSERT_EQ(player->search_and_block(40, 0), 1);
  const auto shown_at = host.play_paced(player, 5000);
  ASSERT_EQ(shown_at.size(), 19u);
  for (size_t i = 0; i < shown_at.size(); ++i) {
    EXPECT_EQ(shown_at[i].first, 41 + int(i)) << i;
    EXPECT_EQ(shown_at[i].second, uint32_t(uint64_t(i + 1) * 1000000 / 29970)) << i;
  }
  EXPECT_EQ(player->status.load(), VLDP_STAT_STOPPED);
  EXPECT_EQ(player->current_frame.load(), 0u);
}

TEST_F(VldpMp4, AHoleInTheTimeStampsKeepsThePictureOnScreenForItsFrames) {
  mp4_recipe recipe;
  recipe.gap_at = 11;  // pictures 0 to 10, then 13 on
  recipe.gap_frames = 2;
  ASSERT_EQ(player->open_and_block(test_media::mp4_for_test(recipe).c_str()), 1);
  ASSERT_EQ(player->search_and_block(8, 0), 1);
  const auto shown_at = host.play_paced(player, 300);
  ASSERT_GE(shown_at.size(), 4u);
  EXPECT_EQ(shown_at[0].first, 9);
  EXPECT_EQ(shown_at[1].first, 10);
  // Frames 11 and 12 have no picture: 10 stays, and 13 comes at its own time.
  EXPECT_EQ(shown_at[2].first, 13);
  EXPECT_EQ(shown_at[2].second, uint32_t(5 * 1000000 / 29970));
  EXPECT_EQ(player->current_frame.load(), 8u + shown_at.size() + 2);
}

TEST_F(VldpMp4, A10BitFileIsAnErrorAndTheNextFileOpens) {
  mp4_recipe ten_bit;
  ten_bit.pix_fmt = "yuv420p10le";
  ten_bit.frame_count = 4;
  ten_bit.audio = false;
  EXPECT_NE(player->open_and_block(test_media::mp4_for_test(ten_bit).c_str()), 1);
  EXPECT_EQ(player->status.load(), VLDP_STAT_ERROR);
  ASSERT_EQ(player->open_and_block(test_media::mp4_for_test(mp4_recipe{}).c_str()), 1);
  ASSERT_EQ(player->search_and_block(5, 0), 1);
  EXPECT_EQ(fake_host::last_shown.load(), 5);
}

}  // namespace

namespace vldp_player_test {
namespace {

TEST_F(VldpPlayerTest, AnMp4DiscPlaysItsPicturesAndItsOwnSoundtrackInStep) {
  make_mp4_disc();
  create_player();
  ASSERT_TRUE(start_player());
  const int n = 20;
  ASSERT_TRUE(search(n));
  EXPECT_EQ(front_frame(), n);
  player->pre_play();
  std::vector<int16_t> audio;
  for (int i = 0; i < 120; ++i) {
    const auto batch = run_output_frame();
    audio.insert(audio.end(), batch.begin(), batch.end());
  }
  EXPECT_EQ(front_frame(), n + 60);
  // The marks of the soundtrack arrive within one frame of the pictures they go with.
  const int64_t expected = int64_t(n) * 44100000 / 29970;
  const int64_t one_frame = 44100000 / 29970;
  const auto position = test_media::soundtrack_position(audio, expected);
  ASSERT_TRUE(position.has_value());
  EXPECT_LE(std::llabs(*position - expected), one_frame)
      << "soundtrack at " << *position << ", picture at " << expected;
  const size_t last_second = audio.size() / 2 - 44100;
  const std::vector<int16_t> tail(audio.begin() + std::ptrdiff_t(last_second) * 2, audio.end());
  const auto late = test_media::soundtrack_position(tail, expected + int64_t(last_second));
  ASSERT_TRUE(late.has_value());
  EXPECT_LE(std::llabs(*late - (expected + int64_t(last_second))), one_frame);
}

TEST_F(VldpPlayerTest, ASearchIntoAnotherMp4FileOfTheDiscLandsOnItsFrame) {
  make_mp4_disc();
  create_player();
  ASSERT_TRUE(start_player());
  for (int frame : {3010, 45, 3029, 0}) {
    ASSERT_TRUE(search(frame)) << frame;
    EXPECT_EQ(front_frame(), frame);
  }
  EXPECT_FALSE(search(3030));
}

}  // namespace
}  // namespace vldp_player_test
