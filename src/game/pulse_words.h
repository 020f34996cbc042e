// The cliff boards' PR-8210 command line: one pulse line whose gaps carry the bits. A pause of
// more than 11,999 CPU cycles (3 ms at 4 MHz) starts a word; each of the next ten pulses gives one
// bit from its gap to the pulse before it, a 1 above 5,500 cycles (1.375 ms), else a 0, first bit
// received highest. A word broken off by a pause is dropped and the pause starts the next one.
#pragma once
#include <cstdint>
#include <optional>

class pulse_words {
 public:
  static constexpr uint64_t word_gap = 11999;  // a longer gap starts a new word
  static constexpr uint64_t one_gap = 5500;    // a longer gap is a 1 bit
  static constexpr int bits_per_word = 10;

  // One pulse at CPU cycle `now`; the ten-bit word when this pulse completes one.
  std::optional<unsigned> pulse(uint64_t now);

 private:
  uint64_t previous_ = 0;  // cycle of the previous pulse (the run's start before the first)
  unsigned bits_ = 0;
  int count_ = 0;
};
