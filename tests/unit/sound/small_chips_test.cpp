// The tone generator, the PC beeper and the DAC.
#include <gtest/gtest.h>

#include <algorithm>

#include "chip_signal.h"
#include "sound/dac.h"
#include "sound/pc_beeper.h"
#include "sound/tone_generator.h"
#include "support/log_capture.h"

namespace sound_test {
namespace {

// Each of these chips exists once, and a second `initialize` returns -1 until a reset, so a chip
// left from an earlier test would make the next one fail.
class SmallChips : public ::testing::Test {
 protected:
  void SetUp() override { reset_all(); }
  void TearDown() override { reset_all(); }
  static void reset_all() {
    tonegen::reset();
    beeper::reset();
    dac::reset();
  }
};

// Each side adds two voices of 4095: 2 x 4095 = 8190.
TEST_F(SmallChips, ToneGeneratorHoldsAllVoicesAtPlusOneBeforeAnyFrequency) {
  ASSERT_EQ(tonegen::initialize(0), 0);
  for (int16_t s : render(tonegen::stream, 0, 300)) ASSERT_EQ(s, 8190);
}

// Voices 0 and 2 go to the left side, 1 and 3 to the right. Voice 3 at twice the frequency flips
// every 11 samples, which shows that the sides are kept apart. On the left the swing runs from
// 4095 + 4095 down to -4095 + 4095 = 0.
TEST_F(SmallChips, ToneGeneratorVoicesAndSides) {
  ASSERT_EQ(tonegen::initialize(0), 0);
  tonegen::write_frequency(0, 1000, 0);  // period 88 quarter samples: a flip every 22 samples
  tonegen::write_frequency(3, 2000, 0);
  const auto stereo = render(tonegen::stream, 0, 2000);
  for (std::size_t run : inner_runs(side(stereo, 0))) ASSERT_EQ(run, 22u);
  for (std::size_t run : inner_runs(side(stereo, 1))) ASSERT_EQ(run, 11u);
  const auto left = side(stereo, 0);
  EXPECT_EQ(*std::max_element(left.begin(), left.end()), 8190) << "voice 2 holds +4095 beside voice 0";
  EXPECT_EQ(*std::min_element(left.begin(), left.end()), 0);
}

// 14700 Hz is 44100 / 3, a period of three samples. Above it the voice keeps its present level:
// voice 0 stays at -4095 and cancels voice 2, so the left side is a constant 0. Ten frames are
// past the first flip but short of the second.
TEST_F(SmallChips, ToneGeneratorStopsAVoiceAbove14700HzWhereItStands) {
  ASSERT_EQ(tonegen::initialize(0), 0);
  tonegen::write_frequency(0, 1000, 0);
  render(tonegen::stream, 0, 10);  // after its first flip: voice 0 at -1
  tonegen::write_frequency(0, 15000, 0);
  for (int16_t s : side(render(tonegen::stream, 0, 300), 0)) ASSERT_EQ(s, 0);
  tonegen::write_frequency(7, 1000, 0);  // no such voice
}

TEST_F(SmallChips, ASecondToneGeneratorIsRefusedUntilReset) {
  // Must exist before the refused call, or its message is not recorded.
  test_log::log_capture capture(plog::debug);
  ASSERT_EQ(tonegen::initialize(0), 0);
  EXPECT_EQ(tonegen::initialize(0), -1);
  EXPECT_TRUE(test_log::logged("You can only initialize one 'chip'!"));
  tonegen::reset();
  EXPECT_EQ(tonegen::initialize(0), 0);
}

// The control word 0xB6 on port 0x43 selects timer channel 2 with the low byte first, then the
// high byte; both then go to port 0x42 in that order.
void beeper_divisor(Uint8 low, Uint8 high) {
  beeper::write_port(0x43, 0xB6, 0);
  beeper::write_port(0x42, low, 0);
  beeper::write_port(0x42, high, 0);
}

// 0x04A9 is 1193, and the timer's clock of about 1.19 MHz divided by it gives 1000 Hz, 22 samples
// per half period. Of the 90 whole half periods `inner_runs` may drop two, hence at least 88.
TEST_F(SmallChips, BeeperDivisor1193Gives1000Hz) {
  ASSERT_EQ(beeper::initialize(0), 0);
  beeper_divisor(0xA9, 0x04);
  beeper::write_port(0x61, 3, 0);
  const auto stereo = render(beeper::stream, 0, 2000);
  const auto runs = inner_runs(side(stereo, 0));
  ASSERT_GE(runs.size(), 88u) << "2000 frames hold 90 half periods";
  for (std::size_t run : runs) ASSERT_EQ(run, 22u);
  EXPECT_EQ(side(stereo, 0), side(stereo, 1));
  EXPECT_EQ(stereo[0], 16384);
  // The low two bits of port 0x61 switch the sound. 0xFC has both clear and all the others set, so
  // the other bits must not matter.
  beeper::write_port(0x61, 0xFC, 0);
  for (int16_t s : render(beeper::stream, 0, 100)) ASSERT_EQ(s, 0);
}

// The lone byte is taken as a high byte and joined to the whole old divisor by OR. If it replaced
// the old high byte, the divisor would be 0x0100 and the runs much shorter.
TEST_F(SmallChips, BeeperByteWithoutControlWordCombinesWithThePreviousDivisor) {
  ASSERT_EQ(beeper::initialize(0), 0);
  beeper_divisor(0x00, 0x02);  // 0x0200: 2330 Hz, 9 samples a half period
  beeper::write_port(0x42, 0x01, 0);  // (0x01 << 8) | 0x0200 = 0x0300: 1553 Hz, 14
  beeper::write_port(0x61, 1, 0);
  const auto runs = inner_runs(side(render(beeper::stream, 0, 2000), 0));
  ASSERT_GE(runs.size(), 140u) << "2000 frames hold 142 half periods";
  for (std::size_t run : runs) ASSERT_EQ(run, 14u);
}

TEST_F(SmallChips, BeeperDivisor0CountsAs65536) {
  ASSERT_EQ(beeper::initialize(0), 0);
  beeper_divisor(0, 0);  // 1193189 / 65536 = 18 Hz: 1225 samples a half period
  beeper::write_port(0x61, 3, 0);
  const auto runs = inner_runs(side(render(beeper::stream, 0, 10000), 0));
  ASSERT_GE(runs.size(), 6u) << "10000 frames hold 8 half periods";
  for (std::size_t run : runs) ASSERT_EQ(run, 1225u);
}

// Without a divisor each of the 5000 frames is its own run, and dropping two leaves 4998. The
// later divisor must work on a beeper that is already sounding.
TEST_F(SmallChips, BeeperWithoutDivisorFlipsEveryFrameAndAcceptsOneLater) {
  ASSERT_EQ(beeper::initialize(0), 0);
  beeper::write_port(0x61, 2, 0);
  const auto every_frame = inner_runs(side(render(beeper::stream, 0, 5000), 0));
  ASSERT_EQ(every_frame.size(), 4998u);
  for (std::size_t run : every_frame) ASSERT_EQ(run, 1u);
  beeper_divisor(0xA9, 0x04);
  const auto runs = inner_runs(side(render(beeper::stream, 0, 2000), 0));
  ASSERT_FALSE(runs.empty());
  for (std::size_t run : runs) ASSERT_EQ(run, 22u) << "the new divisor takes effect at once";
}

TEST_F(SmallChips, ASecondBeeperIsRefusedUntilReset) {
  EXPECT_EQ(beeper::initialize(0), 0);
  EXPECT_EQ(beeper::initialize(0), -1);
  beeper::reset();
  EXPECT_EQ(beeper::initialize(0), 0);
}

// The first argument counts the cycles since the write before, and the level held until now fills
// that gap. At 1 MHz a cycle is 0.0441 samples. The writes queue 35 of the 44 samples, and the
// last 9 hold level 30. A level is scaled by 128, so the highest, 255, gives 32640 and fits 16
// bits.
TEST_F(SmallChips, DacPlacesEachLevelAtItsCycleOffset) {
  ASSERT_EQ(dac::initialize(1000000), 0);
  dac::write(0, 10, 0);
  dac::write(500, 20, 0);  // round(500 x 0.0441) = 22 samples of level 10, then level 20
  dac::write(300, 30, 0);  // round(800 x 0.0441) = 35: 13 samples of level 20
  const auto left = side(render(dac::stream, 0, 44, 44), 0);
  for (int i = 0; i < 44; ++i) {
    const int level = i < 22 ? 10 : i < 35 ? 20 : 30;
    ASSERT_EQ(left[std::size_t(i)], level * 128) << i;
  }
  for (int16_t s : render(dac::stream, 0, 44, 44)) ASSERT_EQ(s, 30 * 128) << "an empty queue holds the level";
}

// 1000 cycles at 1 MHz are a full millisecond, so no samples of level 5 are queued and 255 is
// heard from the first sample on.
TEST_F(SmallChips, DacIgnoresTheGapOfASlowWrite) {
  ASSERT_EQ(dac::initialize(1000000), 0);
  dac::write(0, 5, 0);
  dac::write(1000, 255, 0);  // a millisecond or more: only the level changes
  for (int16_t s : render(dac::stream, 0, 44, 44)) ASSERT_EQ(s, 255 * 128);
}

// 30000 writes of about 44 samples each are over a million, far above what the queue holds, so the
// later gaps are dropped. The level itself still follows every write: the last index, 29999, is
// odd, and 200 is held once the queue is empty.
TEST_F(SmallChips, DacQueueHoldsAtMost10000Samples) {
  ASSERT_EQ(dac::initialize(1000000), 0);
  for (int i = 0; i < 30000; ++i) dac::write(999, Uint32(i & 1 ? 200 : 100), 0);
  const auto left = side(render(dac::stream, 0, 12000, 2000), 0);
  // Everything queued is streamed: 44 samples of the level before the first write, then the two
  // levels taking turns, 44 or 45 samples each (999 cycles at 44.1 samples a millisecond); then the
  // level last written is held.
  for (std::size_t i = 0; i < 44; ++i) ASSERT_EQ(left[i], 0) << i;
  ASSERT_EQ(left[44], 100 * 128);
  // Starts at the first write's level so that the opening 44 samples of 0 do not count as a turn.
  const std::vector<int16_t> queued(left.begin() + 44, left.begin() + 10000);
  for (int16_t s : queued) ASSERT_TRUE(s == 100 * 128 || s == 200 * 128) << s;
  const auto turns = inner_runs(queued);
  ASSERT_GE(turns.size(), 220u) << "9956 samples hold 226 turns";
  for (std::size_t run : turns) ASSERT_TRUE(run == 44 || run == 45) << run;
  for (std::size_t i = 10000; i < 12000; ++i) ASSERT_EQ(left[i], 200 * 128);
}

// Samples per cycle are 44100 divided by the clock, which has no value for a clock of 0.
TEST_F(SmallChips, DacWithClock0IsRefused) { EXPECT_EQ(dac::initialize(0), -1); }

}  // namespace
}  // namespace sound_test
