// Shared by the video module's tests: a clean module per test and the log lines it wrote.
#pragma once
#include <gtest/gtest.h>

#include <string>

namespace video_test {

// Puts every video module back to its load-time state.
void reset_video();

// Records what the core logs while a test runs.
class VideoTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  bool logged(const std::string& fragment) const;
};

}  // namespace video_test
