// The "vldp" thread against a generated two-file disc: every search shows exactly the requested
// picture, read back from the frame number painted into it.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "fake_vldp_host.h"
#include "ldp/vldp.h"
#include "support/media_cache.h"
#include "support/paths.h"

namespace {
using ldp_test::fake_host;

test_media::disc_spec two_file_disc() {
  test_media::disc_spec spec;
  spec.game = "vldpsearch";
  spec.width = 352;
  spec.height = 240;
  spec.gop = 12;
  spec.b_frames = 0;
  spec.files = {{0, 40}, {40, 30}};
  spec.soundtracks = false;
  return spec;
}

class VldpSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    auto disc = test_media::disc_in_cache(two_file_disc(), error);
    ASSERT_TRUE(disc) << error;
    files = disc->video_files;
    vldp_reset();
    vldp_set_cache_dir(test_paths::scratch_dir("vldp_search_cache").c_str());
    player = vldp_init(&host.info);
    ASSERT_NE(player, nullptr);
  }
  void TearDown() override {
    if (player) player->shutdown();
    vldp_reset();
  }
  fake_host host;
  vldp_player_info* player = nullptr;
  std::vector<std::string> files;
};

TEST_F(VldpSearch, EverySearchShowsTheRequestedPicture) {
  struct target {
    int file;
    uint32_t offset;
    int disc_frame;
  };
  // I pictures fall on 0, 12, 24, 36 of each file.
  const target targets[] = {
      {0, 0, 0},    {0, 39, 39},  {1, 0, 40},  {0, 13, 13}, {0, 11, 11},
      {0, 23, 23},  {0, 12, 12},  {1, 29, 69}, {1, 11, 51}, {1, 14, 54},
  };
  int open_file = -1;
  for (const target& t : targets) {
    if (t.file != open_file) {
      ASSERT_EQ(player->open_and_block(files[t.file].c_str()), 1) << files[t.file];
      open_file = t.file;
    }
    fake_host::last_shown = -1;
    ASSERT_EQ(player->search_and_block(t.offset, 0), 1) << "frame " << t.disc_frame;
    EXPECT_EQ(fake_host::last_shown.load(), t.disc_frame);
    EXPECT_EQ(player->status.load(), VLDP_STAT_PAUSED);
    EXPECT_EQ(player->current_frame.load(), t.offset);
  }
}

TEST_F(VldpSearch, OutOfRangeSearchIsAnErrorAndShowsNothing) {
  ASSERT_EQ(player->open_and_block(files[0].c_str()), 1);
  fake_host::last_shown = -1;
  EXPECT_EQ(player->search_and_block(40, 0), 0);
  EXPECT_EQ(player->status.load(), VLDP_STAT_ERROR);
  EXPECT_EQ(fake_host::last_shown.load(), -1);
}

TEST_F(VldpSearch, PlayingShowsEveryFrameInOrderUpToTheLast) {
  ASSERT_EQ(player->open_and_block(files[1].c_str()), 1);
  host.info.timer_ms = 0;
  fake_host().reset_records();
  ASSERT_EQ(player->play(0), 1);
  // Move the player clock one period at a time, as the emulator's millisecond tick would.
  for (uint32_t ms = 0; ms < 5000 && player->status.load() == VLDP_STAT_PLAYING; ++ms) {
    host.info.timer_ms = ms;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  EXPECT_EQ(player->status.load(), VLDP_STAT_STOPPED);
  std::vector<int> expected;
  for (int f = 40; f < 70; ++f) expected.push_back(f);
  EXPECT_EQ(host.shown_codes(), expected);
}

}  // namespace
