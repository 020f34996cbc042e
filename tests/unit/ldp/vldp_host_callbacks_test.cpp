// The host callbacks: pictures into the video output's buffers, screenshots, blank pictures,
// buffer allocation on size reports, and the whole road from a search to the shown picture.
#include "ldp/vldp_host_callbacks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "fake_vldp_host.h"
#include "ldp/vldp.h"
#include "ldp/vldp_mailbox.h"
#include "ldp_fakes.h"
#include "machine/machine_clock.h"
#include "support/frame_code.h"
#include "support/media_cache.h"
#include "support/paths.h"
#include "video/video_flags.h"
#include "video/yuv_buffers.h"
#include "video/yuv_internal.h"

namespace {

class HostCallbacks : public ::testing::Test {
 protected:
  void SetUp() override {
    video::yuv_reset();
    video::video_flags_reset();
    vldp_host_callbacks_reset();
  }
  void TearDown() override {
    video::yuv_reset();
    video::video_flags_reset();
    vldp_host_callbacks_reset();
  }
};

TEST_F(HostCallbacks, FirstSizeReportAllocatesAndANewSizeReallocates) {
  ldp_vldp_report_mpeg_dimensions(352, 240);
  EXPECT_TRUE(video::yuv_exists());
  EXPECT_EQ(video::yuv_get_width(), 352);
  ldp_vldp_report_mpeg_dimensions(352, 240);
  EXPECT_EQ(video::yuv_get_width(), 352);
  ldp_vldp_report_mpeg_dimensions(720, 480);
  EXPECT_EQ(video::yuv_get_width(), 720);
  EXPECT_EQ(video::yuv_get_height(), 480);
}

TEST_F(HostCallbacks, BlankBeforeBuffersDoesNothing) {
  const int mode = video::get_yuv_mode();
  ldp_vldp_render_blank_frame();
  EXPECT_EQ(video::get_yuv_mode(), mode);
  ldp_vldp_report_mpeg_dimensions(64, 48);
  ldp_vldp_render_blank_frame();
  EXPECT_EQ(video::get_yuv_mode(), video::YUV_BLANK_ONCE);
}

TEST_F(HostCallbacks, TwoScreenshotRequestsGiveOneVideoRequest) {
  ldp_vldp_report_mpeg_dimensions(64, 48);
  screenshot_requested = true;
  screenshot_requested = true;
  std::vector<uint8_t> y(64 * 48, 16), uv(32 * 24, 128);
  EXPECT_EQ(ldp_vldp_prepare_frame(y.data(), uv.data(), uv.data(), 64, 32, 32), 1);
  EXPECT_TRUE(video::video_flag(video::VF_SCREENSHOT_REQUEST));
  video::set_screenshot_pending(false);
  EXPECT_EQ(ldp_vldp_prepare_frame(y.data(), uv.data(), uv.data(), 64, 32, 32), 1);
  EXPECT_FALSE(video::video_flag(video::VF_SCREENSHOT_REQUEST));
}

TEST_F(HostCallbacks, ProgressReportsAndTheDrawWaitEnds) {
  ldp_test::clock_and_game env(29970);
  ldp_vldp_report_parse_progress(-1.0);
  EXPECT_TRUE(vldp_parse_progress.update_pending.load());
  EXPECT_TRUE(yuv_alloc_pending.load());
  EXPECT_EQ(vldp_parse_progress.start_time_ms.load(), uint32_t(ldp_test::clock_and_game::now));
  // Nobody clears the report: the size report gives up after 3000 ms of engine time.
  static std::atomic<uint64_t> moving{0};
  moving = 0;
  machine_clock::use({[] { return moving.fetch_add(100); }, [](uint32_t) {}});
  ldp_vldp_report_mpeg_dimensions(64, 48);
  EXPECT_GE(moving.load(), 3000u);
  EXPECT_TRUE(video::yuv_exists());
  EXPECT_FALSE(yuv_alloc_pending.load());
}

// A start-up abandoned from outside stops the engine's clock while the decoder thread waits for a
// progress report to be drawn: the quit request must end the wait, or the shutdown's join hangs.
TEST_F(HostCallbacks, TheDrawWaitEndsOnTheQuitRequestWhenTheEngineClockStands) {
  ldp_test::clock_and_game env(29970);
  ldp_vldp_report_parse_progress(0.5);
  machine_clock::use({[] { return uint64_t(1000); }, [](uint32_t) {}});
  vldp_mailbox::request_quit();
  std::atomic<bool> returned{false};
  std::thread decoder([&] {
    ldp_vldp_report_mpeg_dimensions(64, 48);
    returned = true;
  });
  for (int tries = 0; !returned && tries < 500; ++tries) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const bool ended_by_the_quit_request = returned;
  vldp_parse_progress.update_pending = false;  // lets a hung wait end so the test can report it
  decoder.join();
  vldp_mailbox::reset_quit_request();
  EXPECT_TRUE(ended_by_the_quit_request);
  EXPECT_TRUE(video::yuv_exists());
}

// The whole road: the thread decodes, the callbacks fill the video output's buffers, and the front
// buffer carries the requested frame.
struct progress_case {
  double progress;
  uint32_t elapsed_ms;
  const char* done;  // null: nothing shown
};

// The percentage done and the seconds left at the rate so far: 100 elapsed / percent - elapsed.
TEST(ParseProgress, TextsOnlyOnceTimeLeftCanBeEstimated) {
  const progress_case cases[] = {
      {-1.0, 5000, nullptr},  // the job has only started
      {0.25, 0, nullptr},     // no time has passed yet
      {0.25, 3000, "Video parsing is 25 percent complete, 09 seconds remaining."},
      {0.5, 123000, "Video parsing is 50 percent complete, 123 seconds remaining."},
      {0.05, 1000, "Video parsing is 05 percent complete, 19 seconds remaining."},
      {1.0, 4000, nullptr},  // done: nothing left
  };
  for (const progress_case& c : cases) {
    const std::optional<parse_progress_lines> lines = parse_progress_text("lair-2.m2v", c.progress, c.elapsed_ms);
    ASSERT_EQ(lines.has_value(), c.done != nullptr) << c.progress << " " << c.elapsed_ms;
    if (!lines) continue;
    EXPECT_EQ(lines->file, "Parsing file: lair-2.m2v");
    EXPECT_EQ(lines->done, c.done);
  }
  const std::string long_name(300, 'x');
  EXPECT_EQ(parse_progress_text(long_name.c_str(), 0.5, 1000)->file.size(), 159u);
}

TEST_F(HostCallbacks, SearchedFrameReachesTheFrontBuffer) {
  std::string error;
  auto disc = test_media::disc_in_cache(test_media::silent_disc("vldpfront", 352, 240, {{0, 40}}), error);
  ASSERT_TRUE(disc) << error;
  vldp_reset();
  vldp_set_cache_dir(ldp_test::own_scratch_dir().c_str());
  vldp_host_info host;
  ldp_vldp_install_callbacks(host);
  vldp_player_info* player = vldp_init(&host);
  ASSERT_NE(player, nullptr);
  // Nobody draws the progress of the first indexing here: let the size report go at once.
  std::atomic<bool> drawing{true};
  std::thread drawer([&drawing] {
    while (drawing) {
      vldp_parse_progress.update_pending = false;
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  });
  ASSERT_EQ(player->open_and_block(disc->video_files[0].c_str()), 1);
  auto front_code = [] {
    std::lock_guard<std::recursive_mutex> hold(video::yuv_mutex());
    const video::yuv_buffer* front = video::yuv_front_buffer();
    return front ? test_media::read_frame_code(front->y, front->width, front->height, front->y_pitch) : -2;
  };
  for (uint32_t target : {0u, 17u, 39u}) {
    ASSERT_EQ(player->search_and_block(target, 0), 1);
    // The idle loop's blank picture may take the first showing; the paused player shows the
    // target again every frame period of the player clock.
    int code = front_code();
    for (int period = 0; period < 100 && code != int(target); ++period) {
      host.timer_ms += 34;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      code = front_code();
    }
    EXPECT_EQ(code, int(target));
  }
  player->shutdown();
  drawing = false;
  drawer.join();
  vldp_reset();
}

}  // namespace
