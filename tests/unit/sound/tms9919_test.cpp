// The TMS9919: command bytes, tone frequencies, the two noise registers' periods, saturation at
// full volume and the two-chip limit.
#include <gtest/gtest.h>

#include <algorithm>

#include "chip_signal.h"
#include "sound/tms9919.h"

namespace sound_test {
namespace {

class Tms9919 : public ::testing::Test {
 protected:
  void SetUp() override { tms9919_chip_reset(); }
  void TearDown() override { tms9919_chip_reset(); }

  int make(Uint32 hz) {
    const int id = tms9919_chip_init(hz);
    EXPECT_GE(id, 0);
    return id;
  }
  static void send(int id, std::initializer_list<Uint8> bytes) {
    for (Uint8 b : bytes) tms9919_chip_write(b, id);
  }
  // A tone channel's frequency by its 10-bit divider, then its attenuation.
  static void tone(int id, int channel, unsigned divider, int attenuation) {
    send(id, {Uint8(0x80 | (channel << 5) | (divider & 0x0F)), Uint8(divider >> 4),
              Uint8(0x90 | (channel << 5) | attenuation)});
  }
  static std::vector<int16_t> left(int id, int frames) { return side(render(tms9919_chip_stream, id, frames), 0); }
};

TEST_F(Tms9919, Divider254At3579545HzIs441Hz) {
  // 3579545 / (254 x 32) = 440 Hz; 44100 / 440 = 100 frames a period.
  const int id = make(3579545);
  tone(id, 0, 254, 0);
  const auto stereo = render(tms9919_chip_stream, id, 44100);
  EXPECT_NEAR(measured_hz(side(stereo, 0)), 441.0, 0.01);
  EXPECT_EQ(side(stereo, 0), side(stereo, 1));
  for (std::size_t run : inner_runs(side(stereo, 0))) ASSERT_EQ(run, 50u);
  for (int16_t s : side(stereo, 0)) ASSERT_TRUE(s == 32 * 256 || s == -32 * 256) << s;
}

TEST_F(Tms9919, ToneAt1000HzFlipsEvery22Frames) {
  const int id = make(3200000);  // divider 100 -> 1000 Hz
  tone(id, 1, 100, 2);
  const auto signal = left(id, 2000);
  for (std::size_t run : inner_runs(signal)) ASSERT_EQ(run, 22u);
  EXPECT_EQ(*std::max_element(signal.begin(), signal.end()), 20 * 256);
}

TEST_F(Tms9919, SilentChipRendersZerosAndItsVoicesStandStill) {
  const int id = make(3579545);
  tone(id, 0, 254, 15);
  for (int16_t s : render(tms9919_chip_stream, id, 1000)) ASSERT_EQ(s, 0);
  send(id, {0x90});  // now audible: the wave starts where it stood, at its first flip
  const auto signal = left(id, 200);
  EXPECT_EQ(signal[0], 32 * 256);
  EXPECT_EQ(signal[49], 32 * 256);
  EXPECT_EQ(signal[50], -32 * 256);
}

TEST_F(Tms9919, OutOfRangeFrequenciesStopTheChannel) {
  const int id = make(3579545);
  tone(id, 0, 1, 0);  // 111860 Hz
  for (int16_t s : left(id, 100)) ASSERT_EQ(s, 0);
  send(id, {0x80, 0x00});  // divider 0 leaves the frequency as it was
  for (int16_t s : left(id, 100)) ASSERT_EQ(s, 0);
}

TEST_F(Tms9919, FullVolumeOnAllFourVoicesSaturatesInsteadOfWrapping) {
  const int id = make(22579200);
  for (int channel = 0; channel < 3; ++channel) tone(id, channel, 1000, 0);  // 705 Hz, all in phase
  send(id, {0xE4, 0xF0});  // white noise at full volume
  const auto signal = left(id, 44100);
  const auto [lo, hi] = std::minmax_element(signal.begin(), signal.end());
  EXPECT_EQ(*hi, 127 * 256) << "four voices at +32 give 128, held to 127";
  EXPECT_EQ(*lo, -128 * 256);
  for (int16_t s : signal) ASSERT_EQ(s & 0xFF, 0) << "the low byte stays 0";
}

// With the clock at 512 x 44100 Hz, noise rate 0 shifts once per frame.
struct noise_case {
  Uint8 control;
  std::size_t period;
};

TEST_F(Tms9919, NoiseRegisterPeriods) {
  for (const noise_case& c : {noise_case{0xE4, 57337}, noise_case{0xE0, 15}}) {
    cSdlTMS9919 chip;
    chip.set_clock(512 * 44100);
    chip.write(c.control);
    chip.write(0xF0);
    Uint8 frame[4];
    std::vector<int> seen;
    for (std::size_t i = 0; i < 2 * c.period + 100; ++i) {
      chip.generate(frame, 4);
      seen.push_back(chip.noise_register());
    }
    // The register's values recur with this period, and not sooner.
    const std::size_t from = seen.size() - c.period - 1;
    EXPECT_EQ(seen[from], seen[from + c.period]) << int(c.control);
    for (std::size_t p = 1; p < c.period; ++p) ASSERT_NE(seen[from], seen[from + p]) << int(c.control) << " " << p;
  }
}

TEST_F(Tms9919, FeedbackChangeReloadsTheRegisterARateChangeKeepsIt) {
  cSdlTMS9919 chip;
  chip.set_clock(512 * 44100);
  chip.write(0xE4);
  chip.write(0xF0);
  EXPECT_EQ(chip.noise_register(), 3893);
  Uint8 frames[400];
  chip.generate(frames, sizeof frames);
  const int shifted = chip.noise_register();
  EXPECT_NE(shifted, 3893);
  chip.write(0xE5);  // rate 1, same feedback
  EXPECT_EQ(chip.noise_register(), shifted);
  chip.write(0xE1);  // periodic
  EXPECT_EQ(chip.noise_register(), 3893);
}

TEST_F(Tms9919, FirstNoiseByteStartsTheNoiseEvenWithPowerOnSettings) {
  const int id = make(3579545);
  send(id, {0xE4, 0xF0});  // white noise, rate 0: the settings it powers on with
  const auto signal = left(id, 4410);
  EXPECT_NE(*std::max_element(signal.begin(), signal.end()), 0);
}

TEST_F(Tms9919, Rate3FollowsChannel2) {
  const int id = make(512 * 44100);
  send(id, {0xE7, 0xF0});  // white noise, rate 3, channel 2 not set yet: stopped
  for (int16_t s : left(id, 200)) ASSERT_EQ(s, 0);
  tone(id, 2, 1023, 15);  // channel 2 silent but its frequency (689 Hz) moves the noise
  const auto slow = left(id, 44100);
  tone(id, 2, 100, 15);   // 7056 Hz
  const auto fast = left(id, 44100);
  EXPECT_GT(rising_crossings(slow).size(), 50u);
  EXPECT_GT(rising_crossings(fast).size(), 5 * rising_crossings(slow).size());
}

TEST_F(Tms9919, DataByteWithoutAPendingFirstByteIsACommand) {
  const int id = make(3579545);
  tone(id, 0, 254, 15);
  send(id, {0x0F});  // looks like a second frequency byte, taken as a new first byte
  send(id, {0x90});  // so this completes it: divider ((0x90 << 4) & 0x3F0) | 0xF = 0x10F
  send(id, {0x90});  // and this is the attenuation
  // 3579545 / (271 x 32) = 412 Hz: 107 frames a period.
  EXPECT_NEAR(measured_hz(left(id, 44100)), 44100.0 / 107, 0.05);
}

TEST_F(Tms9919, AThirdChipIsRefusedUntilReset) {
  EXPECT_EQ(tms9919_chip_init(3579545), 0);
  EXPECT_EQ(tms9919_chip_init(3579545), 1);
  EXPECT_EQ(tms9919_chip_init(3579545), -1);
  tms9919_chip_reset();
  EXPECT_EQ(tms9919_chip_init(3579545), 0);
}

}  // namespace
}  // namespace sound_test
