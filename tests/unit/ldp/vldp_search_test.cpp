// The "vldp" thread against a generated two-file disc: every search shows exactly the requested
// picture, read back from the frame number painted into it.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "fake_vldp_host.h"
#include "ldp/framefile.h"
#include "ldp/vldp.h"
#include "support/media_cache.h"
#include "support/paths.h"
#include "vldp_thread_test.h"

namespace {
using ldp_test::fake_host;

test_media::disc_recipe two_file_disc() {
  return test_media::silent_disc("vldpsearch", 352, 240, {{0, 40}, {40, 30}});
}

class VldpSearch : public ldp_test::vldp_thread_test {
 protected:
  void SetUp() override {
    std::string error;
    auto disc = test_media::disc_in_cache(two_file_disc(), error);
    ASSERT_TRUE(disc) << error;
    ASSERT_TRUE(read_frame_conversions(disc->framefile, frames));
    files = disc->video_files;
    vldp_thread_test::SetUp();
  }
  std::vector<std::string> files;
  framefile frames;
  std::string open_name;

  // A disc frame as the player finds it: the framefile gives the file and the offset, the thread
  // searches the offset in that file. -1 when the framefile has no file for it.
  int search_disc_frame(int32_t disc_frame) {
    std::string name;
    int32_t file_start = 0;
    const uint32_t offset = mpeg_info(frames, name, disc_frame, file_start);
    if (name.empty()) return -1;
    if (name != open_name) {
      if (player->open_and_block((frames.video_folder + name).c_str()) != 1) return -1;
      open_name = name;
    }
    return player->search_and_block(offset, 0);
  }
};

TEST_F(VldpSearch, DiscFramesThroughTheFramefile) {
  struct row {
    int32_t disc_frame;
    bool on_disc;
  };
  // Files hold 0-39 and 40-69; I pictures every 12 pictures of each file.
  const row rows[] = {{0, true},  {39, true}, {40, true},  {13, true},  {11, true},   {52, true},
                      {51, true}, {69, true}, {70, false}, {-1, false}, {1000, false}};
  for (const row& r : rows) {
    fake_host::last_shown = -1;
    const int result = search_disc_frame(r.disc_frame);
    if (r.on_disc) {
      EXPECT_EQ(result, 1) << r.disc_frame;
      EXPECT_EQ(fake_host::last_shown.load(), r.disc_frame);
    } else {
      EXPECT_NE(result, 1) << r.disc_frame;
      EXPECT_EQ(fake_host::last_shown.load(), -1) << r.disc_frame;
    }
  }
}

TEST_F(VldpSearch, PlayingFromAFrameShowsConsecutiveFramesAtTheDiscRate) {
  ASSERT_EQ(search_disc_frame(45), 1);
  const auto shown_at = host.play_paced(player, 2000);
  ASSERT_FALSE(shown_at.empty());
  for (size_t i = 0; i < shown_at.size(); ++i) {
    EXPECT_EQ(shown_at[i].first, 46 + int(i)) << i;
    // Picture k falls due k frame periods (1001/30 ms) after play.
    const uint32_t due = uint32_t(uint64_t(i + 1) * 1000000 / 29970);
    EXPECT_EQ(shown_at[i].second, due) << i;
  }
  EXPECT_EQ(shown_at.back().first, 69);
}

TEST_F(VldpSearch, EverySearchShowsTheRequestedPicture) {
  struct target {
    int file;
    uint32_t offset;
    int disc_frame;
  };
  // I pictures fall on 0, 12, 24, 36 of each file.
  const target targets[] = {
      {0, 0, 0},   {0, 39, 39}, {1, 0, 40},  {0, 13, 13}, {0, 11, 11},
      {0, 23, 23}, {0, 12, 12}, {1, 29, 69}, {1, 11, 51}, {1, 14, 54},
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
  std::vector<int> codes;
  for (const auto& [code, ms] : host.play_paced(player, 5000)) codes.push_back(code);
  EXPECT_EQ(player->status.load(), VLDP_STAT_STOPPED);
  std::vector<int> expected;
  for (int f = 40; f < 70; ++f) expected.push_back(f);
  EXPECT_EQ(codes, expected);
}

// A file of several read pieces (a search reads the start of its first piece in small steps, to
// show its picture before the rest of the piece is read): searches anywhere in it show their
// picture, and play from one of them goes on through the pieces that follow without a gap.
TEST(VldpSearchLongFile, SearchesShowTheirPictureAndPlayGoesOnThroughEveryPiece) {
  std::string error;
  const auto disc = test_media::disc_in_cache(test_media::silent_disc("vldplong", 720, 480, {{0, 150}}), error);
  ASSERT_TRUE(disc) << error;
  vldp_reset();
  vldp_set_cache_dir(ldp_test::own_scratch_dir().c_str());
  fake_host host;
  vldp_player_info* player = vldp_init(&host.info);
  ASSERT_NE(player, nullptr);
  ASSERT_EQ(player->open_and_block(disc->video_files[0].c_str()), 1);
  for (const int frame : {149, 0, 73, 60, 61, 131, 12, 36}) {
    fake_host::last_shown = -1;
    EXPECT_EQ(player->search_and_block(uint32_t(frame), 0), 1) << frame;
    EXPECT_EQ(fake_host::last_shown.load(), frame);
  }
  std::vector<int> codes;
  for (const auto& [code, ms] : host.play_paced(player, 10000)) codes.push_back(code);
  std::vector<int> expected;
  for (int f = 37; f < 150; ++f) expected.push_back(f);
  EXPECT_EQ(codes, expected);
  EXPECT_EQ(player->status.load(), VLDP_STAT_STOPPED);
  player->shutdown();
  vldp_reset();
}

}  // namespace
