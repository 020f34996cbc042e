// The frame number a board types one digit at a time: up to five ASCII digits.
#pragma once
#include <cstdlib>

namespace players {

class digit_entry {
 public:
  static constexpr int max_digits = 5;

  // Appends a digit; false (digit dropped) when five are held already.
  bool add(char digit) {
    if (count_ == max_digits) return false;
    digits_[count_++] = digit;
    return true;
  }
  // Appends a digit; with five held the oldest one makes way.
  void shift_in(char digit) {
    if (add(digit)) return;
    for (int i = 0; i < max_digits - 1; ++i) digits_[i] = digits_[i + 1];
    digits_[max_digits - 1] = digit;
  }
  // The digits as text (empty when none).
  const char* text() {
    digits_[count_] = 0;
    return digits_;
  }
  int number() { return std::atoi(text()); }
  int count() const { return count_; }
  char first() const { return digits_[0]; }
  void clear() { count_ = 0; }

 private:
  char digits_[max_digits + 1] = {};
  int count_ = 0;
};

}  // namespace players
