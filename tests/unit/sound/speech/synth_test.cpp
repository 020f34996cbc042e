// The formant renderer: resonators, the glottal source's period, the pitch contour of an
// unstressed vowel, the output clamp, the noise sequence, and whole phrases in the output format.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "sound/speech/element_render.h"
#include "sound/speech/formant_synth.h"
#include "sound/speech/phones.h"
#include "sound/speech/tqsynth.h"

namespace {

using tqsynth::internal_rate;

class SpeechSynth : public ::testing::Test {
 protected:
  void SetUp() override { tqsynth::reset(); }
  void TearDown() override { tqsynth::reset(); }
};

// Magnitude of the response at `hz` (a single-bin Fourier sum).
double magnitude_at(const std::vector<float>& response, double hz) {
  double re = 0, im = 0;
  for (std::size_t n = 0; n < response.size(); ++n) {
    const double w = 2 * std::numbers::pi * hz * double(n) / internal_rate;
    re += response[n] * std::cos(w);
    im -= response[n] * std::sin(w);
  }
  return std::hypot(re, im);
}

std::vector<float> impulse_response(auto& filter, int length) {
  std::vector<float> out;
  for (int n = 0; n < length; ++n) out.push_back(filter.step(n == 0 ? 1.0f : 0.0f));
  return out;
}

// The frequency of the largest response on a 5 Hz grid up to the Nyquist frequency.
double peak_hz(const std::vector<float>& response) {
  double best = 0, best_hz = 0;
  for (double hz = 5; hz < internal_rate / 2; hz += 5.0) {
    const double m = magnitude_at(response, hz);
    if (m > best) best = m, best_hz = hz;
  }
  return best_hz;
}

struct resonance {
  double hz, bandwidth;
};

TEST_F(SpeechSynth, ResonatorSpectrumPeaksAtItsFrequency) {
  for (const resonance& r : {resonance{500, 60}, resonance{1500, 90}, resonance{2500, 150}, resonance{3700, 200}}) {
    tqsynth::resonator filter;
    filter.set(r.hz, r.bandwidth, 1);
    const auto response = impulse_response(filter, 1024);
    EXPECT_NEAR(peak_hz(response), r.hz, 10) << r.hz;
    // Unity gain at 0 Hz: a = 1 - b - c.
    EXPECT_NEAR(magnitude_at(response, 0), 1.0, 1e-3) << r.hz;
    // Half power one half-bandwidth away.
    const double ratio = magnitude_at(response, r.hz + r.bandwidth / 2) / magnitude_at(response, r.hz);
    EXPECT_NEAR(ratio, std::sqrt(0.5), 0.05) << r.hz;
  }
}

TEST_F(SpeechSynth, AntiResonatorHasItsNotchAtItsFrequency) {
  tqsynth::anti_resonator filter;
  filter.set(1000, 100);
  const auto response = impulse_response(filter, 3);
  EXPECT_LT(magnitude_at(response, 1000), 0.05 * magnitude_at(response, 3000));
  EXPECT_NEAR(magnitude_at(response, 0), 1.0, 1e-3);
}

// The lag (within [lo, hi]) at which the signal best matches itself.
int autocorrelation_peak(const std::vector<Sint16>& s, int lo, int hi) {
  double best = -1e300;
  int best_lag = 0;
  for (int lag = lo; lag <= hi; ++lag) {
    double sum = 0;
    for (std::size_t i = 0; i + std::size_t(lag) < s.size(); ++i) sum += double(s[i]) * s[i + std::size_t(lag)];
    sum /= double(s.size() - std::size_t(lag));
    if (sum > best) best = sum, best_lag = lag;
  }
  return best_lag;
}

TEST_F(SpeechSynth, PitchOf1100TenthsGivesPeriodsOf100Samples) {
  tqsynth::frame f = tqsynth::default_frame;
  f.f0_tenths = 1100;  // 40 x 11025 / 1100 = 400 quarter samples
  f.a1_db = 70;
  f.a2_db = 65;
  tqsynth::synth_reset();
  std::vector<Sint16> out(20 * tqsynth::samples_per_frame);
  for (int i = 0; i < 20; ++i) tqsynth::synth_frame(f, out.data() + i * tqsynth::samples_per_frame);
  const std::vector<Sint16> settled(out.begin() + 440, out.end());
  EXPECT_EQ(autocorrelation_peak(settled, 60, 160), 100);
}

TEST_F(SpeechSynth, UnstressedVowelRepeatsAtItsPitchPeriod) {
  // A long unstressed vowel: the pitch runs between the low value, 96.8 Hz, and an unstressed
  // target, 99.2 Hz (base 1100): periods of 113.9 to 111.1 samples.
  tqsynth::initialize(internal_rate, SDL_AUDIO_S16LE, 1, 1100);
  std::vector<Uint8> elements;
  const Uint32 frames = tqsynth::phone_to_elm("3333", 4, elements);
  std::vector<Sint16> out(std::size_t(frames) * tqsynth::samples_per_frame);
  ASSERT_EQ(tqsynth::render_elements(Uint32(elements.size()), elements.data(), out.data()), int(out.size()));
  const std::vector<Sint16> middle(out.begin() + 1100, out.end() - 1100);
  const int lag = autocorrelation_peak(middle, 60, 200);
  EXPECT_GE(lag, 111);
  EXPECT_LE(lag, 114);
  EXPECT_GT(*std::max_element(middle.begin(), middle.end()), 1000) << "a vowel is voiced";
}

TEST_F(SpeechSynth, OutputIsClampedToPlusMinus32767) {
  tqsynth::frame f = tqsynth::default_frame;
  f.f0_tenths = 1000;
  f.voicing_db = 87;
  f.a1_db = f.a2_db = f.a3_db = 87;
  f.frication_db = f.bypass_db = 87;
  f.gain_db = 87;
  tqsynth::synth_reset();
  std::vector<Sint16> out(50 * tqsynth::samples_per_frame);
  for (int i = 0; i < 50; ++i) tqsynth::synth_frame(f, out.data() + i * tqsynth::samples_per_frame);
  const auto [lo, hi] = std::minmax_element(out.begin(), out.end());
  EXPECT_EQ(*hi, 32767);
  EXPECT_EQ(*lo, -32767);
}

std::vector<Sint16> noise_frames(int count) {
  tqsynth::frame f = tqsynth::default_frame;
  f.f0_tenths = 0;  // unvoiced: noise only
  f.frication_db = 70;
  f.bypass_db = 70;
  std::vector<Sint16> out(std::size_t(count) * tqsynth::samples_per_frame);
  tqsynth::synth_reset();
  for (int i = 0; i < count; ++i) tqsynth::synth_frame(f, out.data() + i * tqsynth::samples_per_frame);
  return out;
}

TEST_F(SpeechSynth, NoiseSequenceGoesOnAcrossPhrasesAndRestartsOnlyWithAReset) {
  // Long enough for the generator's 32-bit state to wrap many times.
  const auto first = noise_frames(100);
  EXPECT_NE(*std::max_element(first.begin(), first.end()), 0);
  const auto second = noise_frames(100);
  EXPECT_NE(first, second) << "a new phrase continues the sequence";
  tqsynth::reset_synth_state();
  EXPECT_EQ(noise_frames(100), first) << "a new load starts it again";
}

TEST_F(SpeechSynth, PhraseComesOutAt44100HzStereoOfTheExpectedLength) {
  tqsynth::initialize(44100, SDL_AUDIO_S16LE, 2, 1100);
  sound::sample_s sample;
  // "h", "e", "l", "@U": H 10, E 6, L 8, OA 7 and OV 7 frames.
  ASSERT_TRUE(tqsynth::phones_to_wave("hel@U", 5, &sample));
  const Uint32 frames_11k = 38 * 110;
  EXPECT_EQ(sample.length, frames_11k * 4 * 4) << "four times the rate, two channels of two bytes";
  const auto* pcm = reinterpret_cast<const Sint16*>(sample.data);
  int loudest = 0;
  for (Uint32 i = 0; i < sample.length / 2; i += 2) {
    ASSERT_EQ(pcm[i], pcm[i + 1]) << "both sides alike";
    loudest = std::max(loudest, std::abs(int(pcm[i])));
  }
  EXPECT_GT(loudest, 1000);
  SDL_free(sample.data);
}

TEST_F(SpeechSynth, WithoutConversionTheSamplesAreCopied) {
  tqsynth::initialize(internal_rate, SDL_AUDIO_S16LE, 1, 0);
  sound::sample_s sample;
  ASSERT_TRUE(tqsynth::phones_to_wave("@", 1, &sample));
  EXPECT_EQ(sample.length, 4u * 110 * 2);
  SDL_free(sample.data);
}

TEST_F(SpeechSynth, PhonesWithoutSoundGiveNoPhrase) {
  tqsynth::initialize(44100, SDL_AUDIO_S16LE, 2, 1100);
  sound::sample_s sample;
  EXPECT_FALSE(tqsynth::phones_to_wave("", 0, &sample));
  EXPECT_FALSE(tqsynth::phones_to_wave("'-,", 3, &sample));
  EXPECT_EQ(sample.data, nullptr);
}

}  // namespace
