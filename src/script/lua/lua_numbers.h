// Lua numbers where the engine needs integers: truncated toward zero. A number no 64-bit integer
// holds (NaN, infinities, beyond +-2^63) becomes the lowest 64-bit integer, as the processor's own
// conversion gives it, instead of being undefined; narrower results keep the low bits.
#pragma once
#include <cmath>
#include <cstdint>

inline int64_t lua_number_to_int64(double n) {
  if (!(n > -9223372036854775808.0 && n < 9223372036854775808.0)) return INT64_MIN;
  return int64_t(n);
}

template <class integer>
integer lua_number_to(double n) {
  return integer(uint64_t(lua_number_to_int64(n)));
}
