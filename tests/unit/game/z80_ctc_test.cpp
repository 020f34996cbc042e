// The CTC model with the laireuro board's clocks: which periods its channels give the CPU's IRQ
// lines and which pitch the tone, from the bytes the CPU writes.
#include "game/chips/z80_ctc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_names.h"

namespace {

constexpr double board_clock_ms = 1.0 / 3579.545;
constexpr double channel2_input_ms = 2.0 / 3579.545;

// Control words: bit 7 interrupt, 6 counter mode, 5 prescaler 256, 2 time constant follows,
// 1 software reset, 0 control word.
constexpr uint8_t timer16_follows = 0x05, timer256_follows = 0x25, counter_follows = 0x45;
constexpr uint8_t with_interrupt = 0x80, software_reset = 0x02;

struct recorder {
  struct irq {
    unsigned line;
    double period;
  };
  std::vector<irq> irqs;
  std::vector<uint32_t> tones;

  z80_ctc make() {
    z80_ctc ctc({[this](unsigned line, double ms) { irqs.push_back({line, ms}); },
                 [this](uint32_t hz) { tones.push_back(hz); }});
    ctc.set_clocks(board_clock_ms, {0, 0, channel2_input_ms, 0});
    return ctc;
  }
  void clear() {
    irqs.clear();
    tones.clear();
  }
};

// A control word followed by its time constant on one channel.
void program(z80_ctc& ctc, unsigned channel, uint8_t control, uint8_t time_constant) {
  ctc.write(channel, control);
  ctc.write(channel, time_constant);
}

struct timing_case {
  const char* name;
  unsigned channel;
  uint8_t control;
  uint8_t time_constant;
  double period_ms;
  // What the last update hands out: the IRQ line's period and, on channel 0 without interrupts,
  // the tone (-1: no tone).
  double irq_ms;
  long tone_hz;
};

const timing_case kTiming[] = {
    {"timer 16 x 100 as a tone", 0, timer16_follows, 100, 0.446984, 0, 1118},
    {"timer 256 x 128 as a tone", 0, timer256_follows, 128, 9.154236, 0, 54},
    {"timer 16 x 100 with interrupts drives line 0", 0, timer16_follows | with_interrupt, 100, 0.446984, 0.446984, -1},
    {"channel 2 counter x 13 is the serial rate", 2, counter_follows, 13, 0.007263, 0.464864, -1},
    {"channel 2 with interrupts runs line 2 at its own period", 2, counter_follows | with_interrupt, 13, 0.007263,
     0.007263, -1},
    {"channel 1 in counter mode has period 0", 1, counter_follows | with_interrupt, 200, 0, 0, -1},
    {"channel 3 in counter mode has period 0", 3, counter_follows | with_interrupt, 7, 0, 0, -1},
    {"channel 3 timer 256 x 50 with interrupts", 3, timer256_follows | with_interrupt, 50, 3.575873, 3.575873, -1},
};

class CtcTiming : public ::testing::TestWithParam<timing_case> {};

TEST_P(CtcTiming, PeriodAndWhatItDrives) {
  const timing_case& t = GetParam();
  recorder r;
  z80_ctc ctc = r.make();
  program(ctc, t.channel, t.control, t.time_constant);
  EXPECT_NEAR(ctc.period_ms(t.channel), t.period_ms, 1e-6);
  EXPECT_EQ(ctc.read(t.channel), t.time_constant);
  ASSERT_FALSE(r.irqs.empty());
  EXPECT_EQ(r.irqs.back().line, t.channel);
  EXPECT_NEAR(r.irqs.back().period, t.irq_ms, 1e-6);
  if (t.tone_hz >= 0) {
    ASSERT_FALSE(r.tones.empty());
    EXPECT_EQ(long(r.tones.back()), t.tone_hz);
  } else {
    EXPECT_TRUE(r.tones.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(BoardClocks, CtcTiming, ::testing::ValuesIn(kTiming), test_names::by_name());

TEST(Ctc, AByteAfterAControlWordWithTimeConstantIsTheTimeConstant) {
  recorder r;
  z80_ctc ctc = r.make();
  ctc.write(0, timer16_follows);
  ctc.write(0, 0x01);  // would be a control word, but a time constant is due
  EXPECT_EQ(ctc.read(0), 1);
  EXPECT_EQ(ctc.vector(), 0);
  ctc.write(0, 0x01);  // now a control word without a time constant: the constant stays
  EXPECT_EQ(ctc.read(0), 1);
}

TEST(Ctc, BitZeroClearIsTheVectorOnChannelZeroOnlyAndChangesNoChannel) {
  recorder r;
  z80_ctc ctc = r.make();
  ctc.write(0, 0xE6);
  EXPECT_EQ(ctc.vector(), 0xE0);
  EXPECT_FALSE(ctc.interrupt_enabled(0));
  EXPECT_TRUE(r.irqs.empty()) << "a vector word updates no period";

  // On channel 1 the same byte is a control word: interrupt, counter, prescaler 256, time constant
  // follows, software reset.
  ctc.write(1, 0xE6);
  EXPECT_EQ(ctc.vector(), 0xE0);
  EXPECT_TRUE(ctc.interrupt_enabled(1));
  ctc.write(1, 0x10);
  EXPECT_EQ(ctc.read(1), 0x10) << "the byte after it was taken as the time constant";
}

TEST(Ctc, SoftwareResetZeroesTheConstantSoTheLineStopsAndTheToneFallsSilent) {
  recorder r;
  z80_ctc ctc = r.make();
  program(ctc, 0, timer16_follows, 100);
  ASSERT_EQ(r.tones.back(), 1118u);
  r.clear();
  ctc.write(0, 0x01 | software_reset);
  EXPECT_EQ(ctc.read(0), 0);
  EXPECT_EQ(ctc.period_ms(0), 0.0);
  ASSERT_FALSE(r.tones.empty());
  EXPECT_EQ(r.tones.back(), 0u);
  for (const auto& irq : r.irqs) EXPECT_EQ(irq.period, 0.0);
}

// A time constant of 0 is a period of 0: the tone is 0 Hz, not a division by zero.
TEST(Ctc, TimeConstantZeroGivesToneZero) {
  recorder r;
  z80_ctc ctc = r.make();
  program(ctc, 0, timer256_follows, 0);
  ASSERT_FALSE(r.tones.empty());
  EXPECT_EQ(r.tones.back(), 0u);
  EXPECT_EQ(z80_ctc::tone_hz(0.0), 0u);
  EXPECT_EQ(z80_ctc::tone_hz(-1.0), 0u);
  EXPECT_EQ(z80_ctc::tone_hz(1e-12), UINT32_MAX) << "a vanishing period saturates instead of overflowing";
}

TEST(Ctc, InterruptsOffMakesChannelZeroTheToneAgainAndOnStopsUpdatingIt) {
  recorder r;
  z80_ctc ctc = r.make();
  program(ctc, 0, timer16_follows | with_interrupt, 100);
  EXPECT_TRUE(r.tones.empty());
  ctc.write(0, timer16_follows);
  ASSERT_EQ(r.tones.size(), 1u) << "the control word alone updates the period";
  EXPECT_EQ(r.tones.back(), 1118u);
  ctc.write(0, 100);
  program(ctc, 0, timer256_follows | with_interrupt, 128);
  EXPECT_EQ(r.tones.size(), 2u) << "the last frequency stays";
}

TEST(Ctc, SerialChannelStopsItsOwnLineBeforeSettingTheCharacterRate) {
  recorder r;
  z80_ctc ctc = r.make();
  program(ctc, 2, counter_follows, 13);
  ASSERT_GE(r.irqs.size(), 2u);
  const auto& stop = r.irqs[r.irqs.size() - 2];
  EXPECT_EQ(stop.line, 2u);
  EXPECT_EQ(stop.period, 0.0);
  EXPECT_NEAR(r.irqs.back().period, 64 * 13 * channel2_input_ms, 1e-9);
}

TEST(Ctc, ChannelsOutOfRangeAreIgnored) {
  recorder r;
  z80_ctc ctc = r.make();
  ctc.write(4, 0x85);
  EXPECT_TRUE(r.irqs.empty());
  EXPECT_EQ(ctc.read(4), 0);
  EXPECT_FALSE(ctc.interrupt_enabled(4));
}

}  // namespace
