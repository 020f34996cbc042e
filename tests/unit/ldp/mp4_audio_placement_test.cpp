// Each decoded block of an MP4 file's audio is resampled to 44100 Hz and placed by its own time
// stamp: the exact frame counts of the block boundaries, seeks, gaps and channel layouts.
#include "ldp/mp4_audio_placement.h"

#include <gtest/gtest.h>

#include <cmath>

#include "scripted_mp4_backend.h"

namespace {
using mp4::place_block;
using mp4::stereo_frame;
using mp4_test::audio_block;
using mp4_test::counting_block;

// Places a block; the frames it gives.
std::vector<stereo_frame> place(const audio_block& block, uint64_t& position) {
  std::vector<stereo_frame> out;
  position = place_block(block.samples.data(), block.samples.size() / size_t(block.channels), block.channels,
                         block.rate, block.pts, position, out);
  return out;
}

size_t leading_silence(const std::vector<stereo_frame>& frames) {
  size_t n = 0;
  while (n < frames.size() && frames[n].left == 0 && frames[n].right == 0) ++n;
  return n;
}

TEST(Mp4AudioPlacement, BlocksOf1024At48kHzGive940FramesEachAndMostlyAFrameOfSilenceFromTheThirdOn) {
  uint64_t position = 0;
  int blocks_after_silence = 0;
  for (int k = 0; k < 100; ++k) {
    const int64_t pts = std::llround(k * 1024 * 1e6 / 48000);  // 21,333 µs apart, rounded
    const std::vector<stereo_frame> out = place(counting_block(pts, 1024, 48000, 2, 100), position);
    const size_t silence = leading_silence(out);
    EXPECT_EQ(out.size() - silence, 940u) << "block " << k;
    if (k < 2) {
      EXPECT_EQ(silence, 0u) << "block " << k;
    } else if (k == 2) {
      EXPECT_EQ(silence, 1u);
    }
    EXPECT_LE(silence, 1u) << "block " << k;
    if (k >= 2 && silence == 1) ++blocks_after_silence;
  }
  EXPECT_GT(blocks_after_silence, 49);
}

TEST(Mp4AudioPlacement, AtTheSoundtracksOwnRateABlockGivesAllButItsLastFrameUnchanged) {
  // Blocks of 10 ms at exact time stamps: 440 frames of sound, one of silence where the last frame
  // would have gone, and so on.
  uint64_t position = 0;
  for (int k = 0; k < 5; ++k) {
    const std::vector<stereo_frame> out = place(counting_block(k * 10000, 441, 44100, 2, 100), position);
    ASSERT_EQ(out.size(), k == 0 ? 440u : 441u) << "block " << k;
    const size_t silence = k == 0 ? 0 : 1;
    EXPECT_EQ(leading_silence(out), silence);
    for (size_t j = silence; j < out.size(); ++j) ASSERT_EQ(out[j].left, int16_t(100 + j - silence));
    EXPECT_EQ(position, uint64_t(441 * k + 440));
  }
}

TEST(Mp4AudioPlacement, AMonoBlockSoundsTheSameOnBothSidesAndChannelsBeyondTwoAreLeftOut) {
  uint64_t position = 0;
  audio_block mono = counting_block(0, 100, 44100, 1, 7);
  for (const stereo_frame& f : place(mono, position)) EXPECT_EQ(f.left, f.right);
  audio_block three = counting_block(0, 4, 44100, 3);
  for (size_t i = 0; i < 4; ++i) {
    three.samples[i * 3] = 10;
    three.samples[i * 3 + 1] = 20;
    three.samples[i * 3 + 2] = 30;
  }
  position = 0;
  const std::vector<stereo_frame> out = place(three, position);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].left, 10);
  EXPECT_EQ(out[0].right, 20);
}

TEST(Mp4AudioPlacement, BlocksAroundASeekToTenSeconds) {
  // A block beginning at 9.98 s is used from its 10 s point on: source frame 960 of a 48 kHz block.
  uint64_t position = 441000;
  std::vector<stereo_frame> out = place(counting_block(9980000, 2048, 48000, 2, 0), position);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out[0].left, 960);
  // A block beginning at 10.05 s is preceded by 2205 frames of silence.
  position = 441000;
  out = place(counting_block(10050000, 441, 44100, 2, 100), position);
  EXPECT_EQ(leading_silence(out), 2205u);
  EXPECT_EQ(out[2205].left, 100);
}

TEST(Mp4AudioPlacement, ABlockThatEndsBeforeThePositionGivesNothing) {
  uint64_t position = 441000;
  EXPECT_TRUE(place(counting_block(9000000, 1024, 48000, 2, 5), position).empty());
  EXPECT_EQ(position, 441000u);
}

TEST(Mp4AudioPlacement, TheSilenceBeforeABlockIsAtMostASecond) {
  uint64_t position = 0;
  const std::vector<stereo_frame> out = place(counting_block(100000000, 441, 44100, 2, 100), position);
  EXPECT_EQ(leading_silence(out), 44100u);
  EXPECT_EQ(out.size(), 44100u + 440u);
}

TEST(Mp4AudioPlacement, SamplesBetweenSourceFramesAreInterpolated) {
  // A ramp of step 1 at 48 kHz: output frame j lies at source j * 48000 / 44100.
  uint64_t position = 0;
  const std::vector<stereo_frame> out = place(counting_block(0, 1024, 48000, 2, 1000), position);
  for (size_t j : {0u, 1u, 11u, 500u, 939u}) {
    const double at = double(j) * 48000 / 44100;
    EXPECT_EQ(out[j].left, int16_t(1000 + at)) << j;
  }
}

}  // namespace
