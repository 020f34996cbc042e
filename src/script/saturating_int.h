// Floating-point values where the drawing code needs an int: truncated toward zero and held to the
// int range, NaN giving 0. A script may pass any number (huge, infinite, not a number) and the
// pictures it asks for may have any size; none of them makes a conversion undefined.
#pragma once
#include <climits>

inline int saturating_int(double value) {
  if (!(value == value)) return 0;
  if (value >= double(INT_MAX)) return INT_MAX;
  if (value <= double(INT_MIN)) return INT_MIN;
  return int(value);
}
