// The generated soundtracks: Ogg Vorbis at the asked rate and channel count, with a distinct tone
// on each channel so that a test can tell left from right.
#include <gtest/gtest.h>

#include <vorbis/vorbisfile.h>

#include <cmath>
#include <vector>

#include "support/media_cache.h"

namespace {

// Default values, with rate and channels at 0 and no samples, are what decode returns when the
// file cannot be opened, so a test must check channels before it divides by it.
struct pcm {
  long rate = 0;
  int channels = 0;
  std::vector<int16_t> samples;  // interleaved
};

pcm decode(const std::string& path) {
  pcm out;
  OggVorbis_File vf;
  if (ov_fopen(path.c_str(), &vf) != 0) return out;
  vorbis_info* info = ov_info(&vf, -1);
  out.rate = info->rate;
  out.channels = info->channels;
  char buffer[8192];
  int section = 0;
  // ov_read gives a byte count, often less than the buffer holds, so n / 2 is the number of 16-bit
  // samples. Zero (the end) and negative values (errors) both stop the loop, keeping what was
  // decoded so far.
  for (long n; (n = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section)) > 0;) {
    const auto* s = reinterpret_cast<const int16_t*>(buffer);
    out.samples.insert(out.samples.end(), s, s + n / 2);
  }
  // Also closes the file that ov_fopen opened.
  ov_clear(&vf);
  return out;
}

// The tone's frequency on one channel, from its rising zero crossings.
double tone_hz(const pcm& p, int channel) {
  size_t frames = p.samples.size() / size_t(p.channels), rising = 0;
  for (size_t i = 1; i < frames; ++i)
    if (p.samples[(i - 1) * p.channels + channel] < 0 && p.samples[i * p.channels + channel] >= 0) ++rising;
  // Crossings per frame times frames per second: 440 crossings in 44100 frames at 44100 Hz give
  // 440.0. One crossing missed at an end of a one-second tone shifts the result by only 1 Hz.
  return frames ? double(rising) * double(p.rate) / double(frames) : 0.0;
}

TEST(TestSoundtrack, FormatsAndTones) {
  struct row {
    int rate, channels;
  };
  for (const row& r : {row{44100, 2}, row{44100, 1}, row{48000, 2}}) {
    std::string error;
    auto path = test_media::soundtrack_in_cache(r.rate, r.channels, 1.0, error);
    ASSERT_TRUE(path) << error;
    pcm p = decode(*path);
    EXPECT_EQ(p.rate, r.rate);
    // Fatal on a mismatch, because the lines below divide by the channel count and index with it.
    ASSERT_EQ(p.channels, r.channels);
    EXPECT_NEAR(double(p.samples.size()) / r.channels, double(r.rate), r.rate * 0.02);
    EXPECT_NEAR(tone_hz(p, 0), 440.0, 5.0);
    if (r.channels == 2) {
      EXPECT_NEAR(tone_hz(p, 1), 660.0, 5.0);
    }
  }
}

TEST(TestSoundtrack, DiscSoundtracksLastAsLongAsTheirVideo) {
  test_media::disc_recipe recipe;
  recipe.game = "soundtest";
  recipe.width = 160;
  recipe.height = 112;
  recipe.files = {{0, 60}, {60, 90}};
  std::string error;
  auto disc = test_media::disc_in_cache(recipe, error);
  ASSERT_TRUE(disc) << error;
  ASSERT_EQ(disc->soundtrack_files.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    pcm p = decode(disc->soundtrack_files[i]);
    EXPECT_EQ(p.rate, 44100);
    ASSERT_EQ(p.channels, 2);
    double seconds = double(p.samples.size()) / 2 / 44100.0;
    // A frame_count of 60 gives 60 * 1001 / 30000 = 2.002 s. The tolerance is just under one video
    // frame (0.0334 s).
    EXPECT_NEAR(seconds, recipe.files[i].frame_count * 1001.0 / 30000.0, 0.03);
    EXPECT_NEAR(tone_hz(p, 0), 440.0, 8.0);
    EXPECT_NEAR(tone_hz(p, 1), 660.0, 8.0);
  }
}

}  // namespace
