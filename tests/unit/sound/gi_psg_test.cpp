// The GI PSG: tone frequencies, the noise register's period, the sixteen envelope shapes, full
// volume, the mixer's restart rule and the four-chip limit.
#include <gtest/gtest.h>

#include <algorithm>

#include "chip_signal.h"
#include "sound/gi_psg.h"

namespace sound_test {
namespace {

// Chips live in gisound's own state and not in the fixture, so it is emptied on both sides of
// every test; the first `make` then gets id 0.
class GiPsg : public ::testing::Test {
 protected:
  void SetUp() override { gisound::reset(); }
  void TearDown() override { gisound::reset(); }

  int make(Uint32 clock_hz) {
    const int id = gisound::initialize(clock_hz);
    EXPECT_GE(id, 0);
    return id;
  }
  void write(int id, Uint32 reg, Uint32 value) { gisound::write_register(reg, value, id); }
  // Splits the period into its low byte (register 0) and the rest (register 1). The mixer write
  // comes last because, with tone A off until then, it restarts the tone from the new step and the
  // first half period has its full length.
  void tone_a(int id, Uint32 period) {
    write(id, 0, period & 0xFF);
    write(id, 1, period >> 8);
    write(id, 8, 15);
    write(id, 7, 0xFE);  // tone A only
  }
  std::vector<int16_t> left(int id, int frames) { return side(render(gisound::stream, id, frames), 0); }
};

// A step of 200 quarter samples is a flip every 50 samples, so a period of 100 samples and 44100 /
// 100 = 441 Hz. The rounding to whole samples is why `hz` differs from the clock's exact result.
struct tone_case {
  Uint32 clock_hz, period;
  Sint32 step;  // quarter samples per half period
  double hz;    // as heard at 44100 Hz
};

TEST_F(GiPsg, ToneStepAndFrequencyFollowTheClock) {
  // 1789773 / (16 x 254) = 440.4 Hz, heard as a 100-sample period (441 Hz); 2 MHz / (16 x 125) =
  // 1000 Hz, heard as 44 samples (1002.3 Hz).
  for (const tone_case& c : {tone_case{1789773, 254, 200, 441.0}, tone_case{2000000, 125, 88, 44100.0 / 44}}) {
    gisound::reset();
    const int id = make(c.clock_hz);
    tone_a(id, c.period);
    EXPECT_EQ(gisound::instance(id)->tone_step[0], c.step) << c.clock_hz;
    const auto signal = left(id, 44100);
    EXPECT_NEAR(measured_hz(signal), c.hz, 0.01) << c.clock_hz;
    // One channel gets a third of the range, 10922, which leaves room for the other two.
    EXPECT_EQ(*std::max_element(signal.begin(), signal.end()), 32767 / 3);
    EXPECT_EQ(*std::min_element(signal.begin(), signal.end()), 0) << "a tone alone swings between its volume and 0";
  }
}

// 200 runs of one sample, less the first and last that `inner_runs` drops, leave 198.
TEST_F(GiPsg, PeriodZeroFlipsEverySample) {
  const int id = make(1789773);
  tone_a(id, 0);
  const auto runs = inner_runs(left(id, 200));
  ASSERT_EQ(runs.size(), 198u) << "every one of the 200 samples differs from the one before";
  for (std::size_t run : runs) ASSERT_EQ(run, 1u);
}

TEST_F(GiPsg, SilentBeforeAnyWrite) {
  const int id = make(1789773);
  for (int16_t s : render(gisound::stream, id, 500)) ASSERT_EQ(s, 0);
}

// 131071 is 2^17 - 1: a 17-bit register passes through every state but one before it repeats. The
// frames are rendered singly so that the register can be looked at after each shift.
TEST_F(GiPsg, NoiseRegisterRepeatsAfter131071Shifts) {
  const int id = make(1789773);
  write(id, 6, 0);  // the shortest noise period: one shift per sample
  render(gisound::stream, id, 1, 1);
  const Uint32 first = gisound::instance(id)->noise_lfsr;
  EXPECT_EQ(first, 0x10000u) << "the inverted feedback of an empty register shifts in a 1";
  Uint32 shifts = 0;
  // The first shift has to come before the comparison, since the register starts out equal to
  // `first`. The bound ends the loop if the value never comes back.
  do {
    render(gisound::stream, id, 1, 1);
    ++shifts;
  } while (gisound::instance(id)->noise_lfsr != first && shifts <= 200000);
  EXPECT_EQ(shifts, 131071u);
}

// The exact 32767 matters: three channels cut to 10922 each would add up to 32766. With tone and
// noise both on, a channel swings to minus its volume and not to 0, which gives the lower extreme.
TEST_F(GiPsg, FullVolumeOnAllChannelsReachesBothExtremesWithoutOverflow) {
  const int id = make(1789773);
  for (Uint32 reg : {8u, 9u, 10u}) write(id, reg, 15);
  write(id, 7, 0xFF);  // tones and noise off: each channel holds its full volume
  for (int16_t s : left(id, 50)) ASSERT_EQ(s, 32767);
  // Registers 0, 2 and 4 are the low period bytes of the three tones; equal periods keep them in
  // phase, so their peaks add up.
  for (Uint32 reg = 0; reg < 6; reg += 2) write(id, reg, 3);
  write(id, 6, 5);
  write(id, 7, 0xC0);  // tones and noise on, all in phase
  const auto signal = left(id, 44100);
  EXPECT_EQ(*std::max_element(signal.begin(), signal.end()), 32767);
  EXPECT_EQ(*std::min_element(signal.begin(), signal.end()), -32767);
}

// The sixteen register-13 shapes, as the chip's data sheet draws them, over three cycles.
std::vector<int> shape_levels(Uint8 shape) {
  // Shape 10 is binary 1010, cont and alternate without attack: it falls, rises, then falls again.
  const bool cont = shape & 8, attack = shape & 4, alternate = shape & 2, hold = shape & 1;
  std::vector<int> levels;
  auto ramp = [&](bool up) {
    for (int i = 0; i < 16; ++i) levels.push_back(up ? i : 15 - i);
  };
  auto flat = [&](int level) { levels.insert(levels.end(), 16, level); };
  ramp(attack);
  for (int cycle = 1; cycle < 3; ++cycle) {
    // Without cont the level is 0 after the first ramp, whatever the other bits say. A held shape
    // stays at 15 when exactly one of alternate and attack is set: 11 and 13 end high, 9 and 15
    // end at 0.
    if (!cont) flat(0);
    else if (hold) flat(alternate != attack ? 15 : 0);
    else ramp(alternate ? (attack != (cycle % 2 == 1)) : attack);
  }
  return levels;
}

// Checks the shapes at one step per sample: three cycles of 16 steps are 48 samples, and the 49th
// is the one before the first compared step, hence `signal[i + 1]`. One channel gives a third of
// the table's volume, so level 8 is heard as 2482 / 3 = 827.
TEST_F(GiPsg, SixteenEnvelopeShapes) {
  constexpr Sint16 volume[16] = {0,    256,  310,  512,  621,  1024,  1241,  2048,
                                 2482, 4096, 4964, 8192, 9929, 16384, 23170, 32767};
  for (Uint8 shape = 0; shape < 16; ++shape) {
    gisound::reset();
    const int id = make(1789773);
    write(id, 13, shape);
    write(id, 8, 0x10);  // channel A follows the envelope
    write(id, 7, 0xFF);
    // This must follow the shape write, because register 13 does not restart the envelope and a
    // period write does.
    write(id, 11, 0);    // restart with one step per sample
    const auto signal = left(id, 49);
    const auto expected = shape_levels(shape);
    for (std::size_t i = 0; i < expected.size(); ++i)
      ASSERT_EQ(signal[i + 1], volume[expected[i]] / 3) << "shape " << int(shape) << " step " << i;
  }
}

// Five frames at one step each bring the position to 5, and the repeated shape write leaves it
// there. Register 12, the other period register, restarts it even though its value stays 0.
TEST_F(GiPsg, WritingRegister13AloneDoesNotRestartTheEnvelope) {
  const int id = make(1789773);
  write(id, 13, 0x0C);
  write(id, 11, 0);
  render(gisound::stream, id, 5, 1);
  write(id, 13, 0x0C);
  EXPECT_EQ(gisound::instance(id)->envelope_position, 5);
  write(id, 12, 0);
  EXPECT_EQ(gisound::instance(id)->envelope_position, 0) << "a period write restarts it";
}

TEST_F(GiPsg, MixerRestartsTonesOnlyWhenToneAWasOff) {
  const int id = make(1789773);
  write(id, 0, 100);
  write(id, 7, 0xFE);
  EXPECT_EQ(gisound::instance(id)->tone_counter[0], gisound::instance(id)->tone_step[0]) << "tone A was off";
  // Ten frames take 40 quarter samples off the counter, so a restart by the second mixer write
  // would show.
  render(gisound::stream, id, 10);
  const Sint32 counter = gisound::instance(id)->tone_counter[0];
  write(id, 7, 0xFE);
  EXPECT_EQ(gisound::instance(id)->tone_counter[0], counter) << "tone A was on: no restart";
}

// Ten samples use 40 of the 200 quarter samples and leave 160. At the new step of 100 those 40
// still count as elapsed, so 60 are left. Writing register 0 alone is enough because the period's
// upper part is already 0.
TEST_F(GiPsg, NewPeriodKeepsTheElapsedPartOfTheHalfPeriod) {
  const int id = make(1789773);
  tone_a(id, 254);  // step 200
  render(gisound::stream, id, 10, 1);
  EXPECT_EQ(gisound::instance(id)->tone_counter[0], 160);
  write(id, 0, 127);  // step 100
  EXPECT_EQ(gisound::instance(id)->tone_step[0], 100);
  EXPECT_EQ(gisound::instance(id)->tone_counter[0], 60);
}

// Register 16 must not wrap round to register 0, which is why `regs[0]` is looked at. The buffer
// is filled with 0x5A first, so the zeros can only come from the stream call.
TEST_F(GiPsg, RegisterAbove15AndUnknownChipsAreIgnored) {
  const int id = make(1789773);
  write(id, 16, 0xFF);
  write(id, 0xFFFFFFFF, 0xFF);
  gisound::write_register(0, 1, -1);
  gisound::write_register(0, 1, 7);
  EXPECT_EQ(gisound::instance(id)->regs[0], 0);
  Uint8 buffer[16];
  std::fill(std::begin(buffer), std::end(buffer), Uint8(0x5A));
  gisound::stream(buffer, 16, -1);
  for (Uint8 b : buffer) EXPECT_EQ(b, 0) << "no chip renders silence";
}

// Ids count up from 0, so with four chips the last is 3 and `instance(4)` has nothing to return.
// The refused clock of 0 uses up no id: the next chip still gets 0.
TEST_F(GiPsg, AFifthChipAndAClockOf0AreRefused) {
  for (int i = 0; i < gisound::max_psgs; ++i) EXPECT_EQ(gisound::initialize(1000000), i);
  EXPECT_EQ(gisound::initialize(1000000), -1);
  EXPECT_EQ(gisound::instance(4), nullptr);
  gisound::reset();
  EXPECT_EQ(gisound::initialize(0), -1);
  EXPECT_EQ(gisound::initialize(1000000), 0) << "numbering starts again after a reset";
}

}  // namespace
}  // namespace sound_test
