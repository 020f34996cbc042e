// Damaged and crafted discs through the real "vldp" player (its decoder thread, host callbacks and
// picture buffers): the reproducers of the shared hostile-media folder are searched and played as a
// game would, and each gives a clean run or a clear refusal, never a crash or memory error.
#include <filesystem>
#include <fstream>

#include "ldp/vldp.h"
#include "ldp/vldp_backend_state.h"
#include "support/paths.h"
#include "video/yuv_buffers.h"
#include "video/yuv_internal.h"
#include "vldp_player_fixture.h"

namespace vldp_player_test {
namespace {

std::string hostile_media() { return test_paths::shared_testdata() + "/hostile-media/"; }

class VldpHostileMedia : public VldpPlayerTest {
 protected:
  // A disc whose video files are the reproducers, in the shared folder (never copied).
  bool start_disc(const std::vector<std::pair<int, std::string>>& entries) {
    EXPECT_TRUE(std::filesystem::is_directory(hostile_media())) << hostile_media();
    framefile = folder + "hostile.txt";
    std::ofstream list(framefile);
    list << hostile_media() << "\n";
    for (const auto& [start, name] : entries) list << start << " " << name << "\n";
    list.close();
    create_player();
    return start_player();
  }
  // A search as a game makes it: blocking, then the disc settles for a few frames.
  bool search_and_settle(int frame) {
    const bool found = search(frame);
    for (int i = 0; i < 3; ++i) run_output_frame();
    return found;
  }
  void play_frames(int frames) {
    player->pre_play();
    for (int i = 0; i < frames; ++i) run_output_frame();
  }
  // Lines of the decoder thread reach the capture when they are flushed.
  int logged(const std::string& text) {
    lr_log_flush();
    return count_lines(text);
  }
  // The front picture buffer's size; 0x0 without buffers.
  std::pair<int, int> front_size() {
    std::lock_guard<std::recursive_mutex> hold(video::yuv_mutex());
    const video::yuv_buffer* front = video::yuv_front_buffer();
    return front ? std::pair{front->width, front->height} : std::pair{0, 0};
  }
};

// The file has no group-of-pictures header, so a cache of "everything before the first group"
// held a picture and a second, smaller sequence header, which every search replayed into the
// decoder. Its one picture cannot be decoded whole: each search fails, and says so.
TEST_F(VldpHostileMedia, RepeatedSearchOfAStreamWithoutGroupHeaders) {
  ASSERT_TRUE(start_disc({{0, "mpeg2-heap-write-in-search-replay.m2v"}}));
  for (int round = 0; round < 3; ++round) EXPECT_FALSE(search_and_settle(0)) << round;
  EXPECT_GE(logged("SEARCH ERROR : the requested frame could not be decoded"), 3);
  play_frames(30);
  EXPECT_FALSE(search_and_settle(0));
}

// A 64x48 stream followed by a 32x32 one: the pictures after the change are smaller than the
// buffers made for the first header, and the player follows the size instead of copying blindly.
TEST_F(VldpHostileMedia, StreamThatChangesPictureSizeMidway) {
  ASSERT_TRUE(start_disc({{0, "mpeg2-size-shrink-overread.m2v"}}));
  EXPECT_EQ(front_size(), (std::pair{64, 48}));
  search_and_settle(0);
  search_and_settle(7);
  play_frames(120);
  EXPECT_EQ(logged("VLDP : the picture size changes from 64x48 to 32x32 within the stream"), 1);
  EXPECT_EQ(front_size(), (std::pair{32, 32})) << "the buffers follow the stream";
  EXPECT_EQ(vldp_backend::player_info()->width.load(), 32u);
  search_and_settle(1);
  EXPECT_EQ(front_size(), (std::pair{64, 48})) << "and follow it back on a search into the first part";
  play_frames(120);
}

// 18 bytes whose sequence header says 79x3840, overlapping a picture start code: a picture larger
// than the front end may receive is refused at the open, before any buffer is made for it.
TEST_F(VldpHostileMedia, APictureLargerThanTheOutputIsRefusedAtOpen) {
  EXPECT_FALSE(start_disc({{0, "mpeg2-null-display-buffer.min.m2v"}}));
  EXPECT_GE(logged("VLDP ERROR : the picture size 79x3840 is larger than 1920x1080"), 1);
}

// A file that cannot be opened leaves the player with none open: a search back into the file
// before it opens that file again instead of commanding a decoder that holds nothing.
TEST_F(VldpHostileMedia, ASearchAfterAFileFailedToOpenOpensItsFileAgain) {
  ASSERT_TRUE(start_disc({{0, "mpeg2-size-shrink-overread.m2v"}, {2000, "mpeg2-null-display-buffer.min.m2v"}}));
  EXPECT_TRUE(search_and_settle(3));
  EXPECT_FALSE(search_and_settle(2000));
  EXPECT_TRUE(search_and_settle(5));
  EXPECT_EQ(player->get_current_frame(), 5u);
  EXPECT_EQ(logged("we tried to render an mpeg but none was open"), 0);
}

// Every reproducer in one disc, driven through each operation a game has. The commands the
// decoder thread refuses while it is stopped (it waits for them to time out) are only sent while
// the disc plays.
TEST_F(VldpHostileMedia, EveryOperationOnEveryReproducer) {
  ASSERT_TRUE(start_disc({{0, "mpeg2-heap-write-in-search-replay.m2v"}, {1000, "mpeg2-size-shrink-overread.m2v"}}));
  for (const int base : {0, 1000}) {
    SCOPED_TRACE(base);
    search_and_settle(base);
    play_frames(5);
    for (auto step : {+[](ldp& p) { p.pre_skip_forward(3); }, +[](ldp& p) { p.pre_change_speed(2, 1); },
                      +[](ldp& p) { p.pre_change_speed(1, 1); }, +[](ldp& p) { p.pre_pause(); },
                      +[](ldp& p) { p.pre_step_forward(); }}) {
      if (vldp_backend::player_info()->status.load() != VLDP_STAT_PLAYING) break;
      step(*player);
      for (int i = 0; i < 3; ++i) run_output_frame();
    }
    search_and_settle(base + 5);
  }
}

}  // namespace
}  // namespace vldp_player_test
