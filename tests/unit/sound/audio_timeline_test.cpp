// Many frames of pulls as the front end makes them: exact sample counts, a sample starting where
// it was triggered, and a rendered-ahead chip whose audio is neither lost nor repeated.
#include <cmath>

#include "sound/samples.h"
#include "sound/sound.h"
#include "sound_fixture.h"

namespace sound_test {
namespace {

constexpr double fps = 59.94005994;
// The stereo frames that belong to video frame n.
unsigned int frames_of(int n) {
  return unsigned(std::floor((n + 1) * 44100 / fps) - std::floor(n * 44100 / fps));
}

using AudioTimeline = SoundTest;

TEST_F(AudioTimeline, SixHundredFramesDeliverExactCountsAndASampleAtItsFrame) {
  constexpr int video_frames = 600, trigger_frame = 250, level = 1000;
  sound::provide_chip_kind(sound::tone_generator, fake_kind());
  const Uint32 tone = add(sound::tone_generator);
  std::vector<int16_t> ramp(300);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = int16_t(i + 1);
  write_wav(folder + "/sound/ramp.wav", 1, 44100, 16, s16(ramp));
  sound::set_sample_names({"ramp.wav"});
  ASSERT_TRUE(sound::init());

  std::vector<int16_t> stream;
  std::size_t trigger_offset = 0;
  int ms_done = 0;
  for (int n = 0; n < video_frames; ++n) {
    // The scheduler's milliseconds of this frame, then the front end's pull.
    for (const int ms_due = int(std::floor((n + 1) * 1000 / fps)); ms_done < ms_due; ++ms_done) sound::step_chips_1ms();
    if (n == trigger_frame) {
      trigger_offset = stream.size() / 2;
      ASSERT_TRUE(sound::play_sample(0));
    }
    const unsigned int frames = frames_of(n);
    ASSERT_TRUE(frames == 735 || frames == 736) << n;
    const auto batch = pull(frames);
    ASSERT_EQ(batch.size(), 2u * frames);
    stream.insert(stream.end(), batch.begin(), batch.end());
  }

  EXPECT_EQ(stream.size() / 2, std::size_t(std::floor(video_frames * 44100 / fps)));
  EXPECT_EQ(stream.size() / 2, 441441u);
  EXPECT_EQ(trigger_offset, std::size_t(std::floor(trigger_frame * 44100 / fps)));
  for (std::size_t f = 0; f < stream.size() / 2; ++f) {
    const bool in_ramp = f >= trigger_offset && f < trigger_offset + ramp.size();
    const int expected = level + (in_ramp ? ramp[f - trigger_offset] : 0);
    ASSERT_EQ(stream[2 * f], expected) << "frame " << f;
    ASSERT_EQ(stream[2 * f + 1], expected) << "frame " << f;
  }
  // Everything the chip rendered was delivered once, apart from what it holds for the next pull.
  const chip* c = sound::find_chip(tone);
  EXPECT_EQ(std::size_t(fake().streamed_bytes[0]), stream.size() * 2 + (8192 - c->bytes_free));
}

TEST_F(AudioTimeline, ASecondLoadInOneProcessPlaysAgain) {
  for (int run = 0; run < 2; ++run) {
    sound::reset();
    sound::provide_chip_kind(sound::tone_generator, fake_kind());
    add(sound::tone_generator);
    ASSERT_TRUE(sound::init()) << run;
    EXPECT_EQ(fake().inits, 1) << "run " << run << " initialises its chip again";
    for (int ms = 0; ms < 17; ++ms) sound::step_chips_1ms();
    ASSERT_TRUE(sound::play_grumble());
    const auto batch = pull(735);
    EXPECT_EQ(batch[0], 1000 + 100) << run;
    EXPECT_EQ(batch[1], 1000 - 100) << run;
    EXPECT_EQ(batch[2 * 734], 1000) << run;
    sound::shutdown();
  }
}

}  // namespace
}  // namespace sound_test
