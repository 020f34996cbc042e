// The "vldp" thread with the real picture buffers, which borrow the decoder's planes rather than
// copy them: a search's picture stays as shown while the player holds it paused, while the next
// search decodes (and passes over) pictures of its own, and while play goes on from it. A reader
// on another thread looks at the front picture the whole time, as the frame description does.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "fake_vldp_host.h"
#include "ldp/vldp.h"
#include "ldp/vldp_host_callbacks.h"
#include "support/frame_code.h"
#include "support/media_cache.h"
#include "video/yuv_buffers.h"
#include "video/yuv_internal.h"

namespace {

int front_code() {
  std::lock_guard hold(video::yuv_mutex());
  const video::yuv_buffer* front = video::yuv_front_buffer();
  return front ? test_media::read_frame_code(front->y, front->width, front->height, front->y_pitch) : -2;
}

// Every distinct front picture the reader saw, in order, from its start (before the constructor
// returns) to its stop (a last look after the stop was asked for).
class front_watch {
 public:
  front_watch() : reader_([this] { watch(); }) {
    while (!looked_) std::this_thread::yield();
  }
  ~front_watch() { stop(); }
  void stop() {
    running_ = false;
    if (reader_.joinable()) reader_.join();
  }
  std::vector<int> seen() {
    std::lock_guard hold(seen_lock_);
    return seen_;
  }

 private:
  void watch() {
    for (;;) {
      const bool last_look = !running_;
      const int code = front_code();
      {
        std::lock_guard hold(seen_lock_);
        if (seen_.empty() || seen_.back() != code) seen_.push_back(code);
      }
      looked_ = true;
      if (last_look) return;
      std::this_thread::yield();
    }
  }

  std::atomic<bool> running_{true};
  std::atomic<bool> looked_{false};
  std::mutex seen_lock_;
  std::vector<int> seen_;
  std::thread reader_;
};

struct disc_case {
  const char* name;
  int b_frames;
};

class VldpLentSearch : public ::testing::TestWithParam<disc_case> {
 protected:
  void SetUp() override {
    test_media::disc_recipe recipe = test_media::silent_disc(GetParam().name, 352, 240, {{0, 60}});
    recipe.b_frames = GetParam().b_frames;
    std::string error;
    const auto disc = test_media::disc_in_cache(recipe, error);
    ASSERT_TRUE(disc) << error;
    file = disc->video_files[0];
    vldp_reset();
    video::yuv_reset();
    vldp_set_cache_dir(ldp_test::own_scratch_dir().c_str());
    ldp_vldp_install_callbacks(host);
    // Nobody draws the indexing progress here: without the report, the size report never waits.
    host.report_parse_progress = nullptr;
    host.timer_ms = 0;
    player = vldp_init(&host);
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(player->open_and_block(file.c_str()), 1);
  }
  void TearDown() override {
    if (player) player->shutdown();
    vldp_reset();
    video::yuv_reset();
    vldp_host_callbacks_reset();
  }

  vldp_host_info host;
  vldp_player_info* player = nullptr;
  std::string file;
};

TEST_P(VldpLentSearch, TheFrontPictureIsOnlyEverASearchedOrPlayedOne) {
  // I pictures every 12: each search passes over pictures on its way (13 from 0, 35 from 24, 12
  // from 0 again), which the decoder writes while the last target is on show.
  const int targets[] = {13, 35, 12, 47, 12};
  front_watch watch;
  for (const int target : targets) {
    ASSERT_EQ(player->search_and_block(uint32_t(target), 0), 1) << target;
    EXPECT_EQ(front_code(), target);
    // Held while paused: the thread prepares it again every period, still the same picture.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(front_code(), target);
  }
  // Play on from the last target, the clock moving a millisecond at a time.
  ASSERT_EQ(player->play(0), 1);
  for (uint32_t ms = 1; ms <= 400; ++ms) {
    host.timer_ms = ms;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  ASSERT_EQ(player->pause(), 1);
  EXPECT_GT(front_code(), 12);
  // A search from a pause after play: the picture play stopped on stays until the target replaces it.
  ASSERT_EQ(player->search_and_block(30, 0), 1);
  EXPECT_EQ(front_code(), 30);
  watch.stop();

  // What the reader saw after the black the buffers start with: some of the searched pictures in
  // turn, the pictures play went through in order, then the last search's; never one a search
  // passed over, never a damaged one. Some, not all: a busy machine can keep the reader off the
  // processor while a picture is on show (the searches' own pictures are checked above).
  std::vector<int> seen = watch.seen();
  if (!seen.empty() && seen.front() == test_media::no_frame_code) seen.erase(seen.begin());
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), 30);
  seen.pop_back();
  const int* next_target = std::begin(targets);
  bool playing = false;
  int last = targets[std::size(targets) - 1];
  for (const int code : seen) {
    if (!playing) {
      if (const int* found = std::find(next_target, std::end(targets), code); found != std::end(targets)) {
        next_target = found + 1;
        continue;
      }
      playing = true;
    }
    EXPECT_GT(code, last) << "play showed " << code << " after " << last;
    last = code;
  }
}

INSTANTIATE_TEST_SUITE_P(Discs, VldpLentSearch,
                         ::testing::Values(disc_case{"vldplent", 0}, disc_case{"vldplent_b", 2}),
                         [](const ::testing::TestParamInfo<disc_case>& info) {
                           return std::string(info.param.b_frames ? "WithBPictures" : "IAndPPictures");
                         });

}  // namespace
