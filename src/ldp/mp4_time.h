// Time stamps of MP4 files in microseconds, added and subtracted without overflow: a damaged file
// may stamp its pictures anywhere on the 64-bit time line, and a sum beyond it stays at its end.
#pragma once
#include <cstdint>

namespace mp4 {

inline int64_t saturating_add(int64_t a, int64_t b) {
  int64_t sum;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? INT64_MAX : INT64_MIN;
}

inline int64_t saturating_sub(int64_t a, int64_t b) {
  int64_t difference;
  if (!__builtin_sub_overflow(a, b, &difference)) return difference;
  return b < 0 ? INT64_MAX : INT64_MIN;
}

}  // namespace mp4
