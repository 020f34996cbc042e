// What the soundtrack tests share: a fixture that leaves the soundtrack, the prefetch and the sound
// system as a fresh load finds them, a player clock the test sets, captured log lines and the
// time-marked soundtracks copied into the test's own folder.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/log_capture.h"

namespace soundtrack_test {

// The player's time since play, as the stream callback reads it.
extern uint32_t player_ms;

class SoundtrackTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Copies the cached marked soundtrack into the folder as `name`; returns its path.
  std::string add_marked(const std::string& name, double seconds, int rate = 44100, int channels = 2);
  // Writes raw bytes as `name` into the folder.
  std::string add_bytes(const std::string& name, const std::vector<uint8_t>& bytes);
  // Calls the stream callback once for `len` bytes and returns them as samples.
  std::vector<int16_t> pull(int len);
  // How many captured lines carry `text` (at any level).
  int count_lines(const std::string& text) const;

  test_log::log_capture log;
  std::string folder;  // ends in "/"
};

}  // namespace soundtrack_test
