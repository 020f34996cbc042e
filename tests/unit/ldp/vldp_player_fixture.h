// What the tests of the "vldp" player share: a generated disc whose video files carry their frame
// numbers and whose soundtracks tell the time, a game and an engine clock the test drives one
// millisecond at a time (each millisecond only once the decoder thread has caught up with it), the
// sound system running with the disc-soundtrack chip, and the picture on the front buffer.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/log_capture.h"
#include "ldp/ldp_vldp.h"
#include "ldp_fakes.h"

namespace vldp_player_test {

// Disc frames 0..149 in file 1 (5 s), 3000..3029 in file 2.
constexpr int file1_frames = 150;
constexpr int file2_start = 3000;

class VldpPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the framefile and copies the disc's files into the test's folder; `soundtrack` picks
  // the first file's soundtrack: "marked" (stereo, 44.1 kHz), "mono", "48k", "zero-tail" (the
  // marked one followed by zeros up to 3 GB) or "none".
  void make_disc(const std::string& soundtrack = "marked");
  // The same disc's frames as MP4 files "part1.mp4" and "part2.mp4" (H.264), the first with the
  // marked soundtrack as its own AAC audio (at `audio_rate` Hz).
  void make_mp4_disc(int audio_rate = 48000);
  // A player for the disc, with its options applied before start.
  void create_player();
  bool start_player();
  // Moves the engine clock `ms` milliseconds, ticking the player each one and waiting for the
  // decoder thread to catch up while the disc plays.
  void run_ms(uint32_t ms);
  // While the disc plays (or, when asked, is paused), waits until the decoder thread has caught up
  // with the player's last tick.
  static void wait_for_decoder(bool while_paused_too = false);
  // One output frame of 59.94 Hz: the player's ticks up to the frame's end, then the frame's audio
  // batch (735 or 736 stereo frames) from the sound system's pull. Returns the batch.
  std::vector<int16_t> run_output_frame();
  // The disc frame on the front picture buffer; -1 when none can be read, -2 without buffers.
  int front_frame();
  int count_lines(const std::string& text) const;
  // The engine clock the player and the decoder thread read.
  uint64_t engine_ms() const;
  // A blocking search through the player's pre-operation.
  bool search(int frame);

  test_log::log_capture log;
  std::unique_ptr<ldp_test::clock_and_game> machine;
  std::unique_ptr<ldp_vldp> player;
  std::string folder;     // the disc's folder, ending in "/"
  std::string framefile;  // its framefile
  uint64_t output_frames = 0;
  uint64_t ms_run = 0;
};

}  // namespace vldp_player_test
