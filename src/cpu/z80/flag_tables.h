// Flag tables built at compile time: the instruction groups look flags up instead of computing
// them bit by bit.
#pragma once
#include <array>

#include "platform/sdl3.h"

namespace z80_flags_build {

constexpr Uint8 sz(unsigned v) {
  return static_cast<Uint8>((v & 0x80) | (v == 0 ? 0x40 : 0) | (v & 0x28));
}
constexpr bool even_parity(unsigned v) {
  unsigned ones = 0;
  for (unsigned b = 0; b < 8; ++b) ones += (v >> b) & 1;
  return (ones & 1) == 0;
}
template <typename F>
constexpr std::array<Uint8, 256> table(F entry) {
  std::array<Uint8, 256> t{};
  for (unsigned v = 0; v < 256; ++v) t[v] = entry(v);
  return t;
}

// DAA indexed by N*1024 + H*512 + C*256 + A; each entry is the new AF (A high, F low).
constexpr std::array<Uint16, 2048> daa() {
  std::array<Uint16, 2048> t{};
  for (unsigned index = 0; index < 2048; ++index) {
    unsigned a = index & 0xFF, c = (index >> 8) & 1, h = (index >> 9) & 1, n = (index >> 10) & 1;
    unsigned low = a & 0x0F, correction = 0, carry = 0;
    if (h || low > 9) correction |= 0x06;
    if (c || a > 0x99) {
      correction |= 0x60;
      carry = 1;
    }
    unsigned result = (n ? a - correction : a + correction) & 0xFF;
    bool half = n ? (h && low < 6) : (low > 9);
    unsigned f = sz(result) | (even_parity(result) ? 0x04 : 0) | (half ? 0x10 : 0) | (n ? 0x02 : 0) | carry;
    t[index] = static_cast<Uint16>((result << 8) | f);
  }
  return t;
}

}  // namespace z80_flags_build

// S, Z and bits 5 and 3 of a byte.
inline constexpr std::array<Uint8, 256> z80_sz_flags = z80_flags_build::table(
    [](unsigned v) { return z80_flags_build::sz(v); });
// As above plus P/V for even parity.
inline constexpr std::array<Uint8, 256> z80_szp_flags = z80_flags_build::table([](unsigned v) {
  return static_cast<Uint8>(z80_flags_build::sz(v) | (z80_flags_build::even_parity(v) ? 0x04 : 0));
});
// Indexed by the result of an 8-bit increment (C is the caller's to keep).
inline constexpr std::array<Uint8, 256> z80_inc_flags = z80_flags_build::table([](unsigned r) {
  return static_cast<Uint8>(z80_flags_build::sz(r) | ((r & 0x0F) == 0 ? 0x10 : 0) | (r == 0x80 ? 0x04 : 0));
});
// Indexed by the result of an 8-bit decrement.
inline constexpr std::array<Uint8, 256> z80_dec_flags = z80_flags_build::table([](unsigned r) {
  return static_cast<Uint8>(z80_flags_build::sz(r) | 0x02 | ((r & 0x0F) == 0x0F ? 0x10 : 0) |
                            (r == 0x7F ? 0x04 : 0));
});
inline constexpr std::array<Uint16, 2048> z80_daa_table = z80_flags_build::daa();
