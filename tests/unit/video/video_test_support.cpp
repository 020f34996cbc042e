#include "video_test_support.h"

#include <cstdarg>
#include <cstdio>

#include "startup/log.h"
#include "video/lr_frame.h"
#include "video/video_reset.h"

namespace video_test {
namespace {
void capture(int, const char* format, ...) {
  char text[2048];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  VideoTest::log_lines().push_back(text);
}
}  // namespace

std::vector<std::string>& VideoTest::log_lines() {
  static std::vector<std::string> lines;
  return lines;
}

void reset_video() {
  video::video_reset();
  video::lr_stop_compose_pool();
}

void VideoTest::SetUp() {
  lr_logger_create(plog::info);
  lr_log_set_main_thread();
  lr_log_set_callback(capture);
  lr_log_flush();
  log_lines().clear();
  reset_video();
}

void VideoTest::TearDown() {
  reset_video();
  lr_log_set_callback(nullptr);
}

bool VideoTest::logged(const std::string& fragment) const {
  for (const std::string& line : log_lines())
    if (line.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace video_test
