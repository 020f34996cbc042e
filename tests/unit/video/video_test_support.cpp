/*
 * Resets the video, gpu and scoreboard state before and after each test; log capture is installed
 * first and removed last, so it spans both resets.
 */
#include "video_test_support.h"

#include "gpu/gpu_reset.h"
#include "scoreboard/scoreboard_reset.h"
#include "support/log_capture.h"
#include "video/lr_frame.h"
#include "video/video_reset.h"

namespace video_test {

void reset_video() {
  video::video_reset();
  gpu_reset();
  scoreboard_reset();
  video::lr_stop_compose_pool();
}

void VideoTest::SetUp() {
  test_log::install_capture(plog::info);
  reset_video();
}

void VideoTest::TearDown() {
  reset_video();
  test_log::remove_capture();
}

bool VideoTest::logged(const std::string& fragment) const { return test_log::logged(fragment); }

}  // namespace video_test
