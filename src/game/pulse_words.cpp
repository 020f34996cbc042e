#include "game/pulse_words.h"

std::optional<unsigned> pulse_words::pulse(uint64_t now) {
  std::optional<unsigned> word;
  // A pulse whose cycle count is not past the previous one has no gap to measure: it only marks time.
  if (previous_ < now) {
    const uint64_t gap = now - previous_;
    if (gap > word_gap) {
      count_ = 0;
    } else {
      bits_ = (bits_ << 1 | (gap > one_gap ? 1u : 0u)) & 0x3FF;
      if (++count_ == bits_per_word) {
        word = bits_;
        count_ = 0;
      }
    }
  }
  previous_ = now;
  return word;
}
