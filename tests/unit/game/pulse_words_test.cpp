// The cliff boards' pulse-line decoder: which ten-bit words a train of pulses at given CPU cycles
// gives.
#include "game/pulse_words.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/case_names.h"

namespace {

struct train_case {
  const char* name;
  // Running differences, not times: the test adds them up, so {20000, 5000} means pulses at cycles
  // 20000 and 25000.
  std::vector<uint64_t> gaps;  // cycles from the previous pulse (the first from cycle 0)
  std::vector<unsigned> words;
};

// Longer than the 12000 cycles that restart a word, so the pulse ending it is a start pulse and
// carries no bit.
constexpr uint64_t pause = 20000;

// Bits arrive highest first: in the first train the ten gaps after the pause read 0011101000,
// which is 0x0E8.
const train_case kTrains[] = {
    {"a start pulse and ten bits give the seek word",
     {pause, 5000, 5000, 6000, 6000, 6000, 5000, 6000, 5000, 5000, 5000},
     {0x0E8}},
    {"5500 is a 0 and 5501 a 1",
     {pause, 5500, 5501, 5500, 5501, 5500, 5501, 5500, 5501, 5500, 5501},
     {0x155}},
    {"11999 is still a 1",
     {pause, 11999, 11999, 11999, 11999, 11999, 11999, 11999, 11999, 11999, 11999},
     {0x3FF}},
    {"12000 restarts the word",
     {pause, 6000, 6000, 12000, 5000, 5000, 5000, 5000, 5000, 5000, 5000, 5000, 5000, 6000},
     {0x001}},
    {"a word broken off after seven bits is dropped",
     {pause, 6000, 6000, 6000, 6000, 6000, 6000, 6000, pause, 5000, 6000, 5000, 6000, 5000, 6000, 5000, 6000, 5000,
      6000},
     {0x155}},
    {"two words back to back",
     {pause, 6000, 5000, 5000, 5000, 5000, 5000, 5000, 5000, 5000, 6000, pause, 5000, 5000, 6000, 5000, 5000, 5000,
      5000, 5000, 5000, 5000},
     {0x201, 0x080}},
    {"the run's start stands before the first pulse",
     {5000, 5000, 5000, 5000, 5000, 5000, 5000, 5000, 5000, 5000, 5000},
     {0x000}},
};

class PulseWords : public ::testing::TestWithParam<train_case> {};

TEST_P(PulseWords, DecodeTheTrain) {
  pulse_words decoder;
  std::vector<unsigned> words;
  uint64_t now = 0;
  for (uint64_t gap : GetParam().gaps) {
    now += gap;
    // Tests whether a word came, not its value, so a decoded 0x000 is kept too.
    if (auto word = decoder.pulse(now)) words.push_back(*word);
  }
  EXPECT_EQ(words, GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(Trains, PulseWords, ::testing::ValuesIn(kTrains), test_names::by_name());

// A new run counts its cycles from 0 again: a fresh decoder decodes its first word whatever the
// last run's decoder saw.
TEST(PulseWords, AFreshDecoderStartsFromTheRunsFirstCycle) {
  pulse_words decoder;
  uint64_t now = pause;
  decoder.pulse(now);
  std::optional<unsigned> word;
  // Each turn overwrites the result, so the word must come on exactly the tenth pulse after the
  // start.
  for (int i = 0; i < 10; ++i) word = decoder.pulse(now += 6000);
  ASSERT_TRUE(word);
  EXPECT_EQ(*word, 0x3FFu);
}

// The start pulse at 100000 still stands, but gaps are now measured from 50000: the next pulse, at
// 55000, is 5000 on and gives a 0. Had the early pulse counted as a bit, the word would have ended
// on the ninth turn and the tenth would return nothing.
TEST(PulseWords, APulseAtOrBeforeThePreviousOnlyMarksTime) {
  pulse_words decoder;
  decoder.pulse(100000);
  EXPECT_FALSE(decoder.pulse(50000));
  std::optional<unsigned> word;
  uint64_t now = 50000;
  for (int i = 0; i < 10; ++i) word = decoder.pulse(now += 5000);
  ASSERT_TRUE(word) << "the early pulse became the start pulse";
  EXPECT_EQ(*word, 0u);
}

}  // namespace
