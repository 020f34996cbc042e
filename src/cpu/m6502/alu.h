// The documented operations on values: logic, binary and NMOS decimal arithmetic, compares,
// shifts and increments. Each sets the flag holders as the 6502 does.
#pragma once
#include "cpu/m6502/run_state.h"

namespace m6502 {

inline void ora(run_state& r, Uint8 m) { r.a = set_nz(r, r.a | m); }
inline void and_(run_state& r, Uint8 m) { r.a = set_nz(r, r.a & m); }
inline void eor(run_state& r, Uint8 m) { r.a = set_nz(r, r.a ^ m); }

inline void bit(run_state& r, Uint8 m) {
  r.n = m;
  r.z = r.a & m;
  r.v = m & V;
}

// Decimal mode as the NMOS chip computes it, for every input (bytes that are not decimal numbers
// included): Z from the binary sum, N and V from the high digit before its adjustment.
inline void adc(run_state& r, Uint8 m) {
  unsigned a = r.a;
  unsigned sum = a + m + r.c;
  if (!r.d) {
    r.v = static_cast<Uint8>(~(a ^ m) & (a ^ sum) & 0x80);
    r.c = sum > 0xFF;
    r.a = set_nz(r, static_cast<Uint8>(sum));
    return;
  }
  unsigned lo = (a & 0x0F) + (m & 0x0F) + r.c;
  if (lo > 9) lo += 6;
  unsigned hi = (a >> 4) + (m >> 4) + (lo > 0x0F ? 1 : 0);
  r.z = static_cast<Uint8>(sum);
  r.n = static_cast<Uint8>(hi << 4);
  r.v = static_cast<Uint8>(~(a ^ m) & (a ^ (hi << 4)) & 0x80);
  if (hi > 9) hi += 6;
  r.c = hi > 0x0F;
  r.a = static_cast<Uint8>((hi << 4) | (lo & 0x0F));
}

// The flags always come from the binary subtraction; decimal mode only changes the result.
inline void sbc(run_state& r, Uint8 m) {
  int a = r.a;
  int borrow = 1 - r.c;
  int diff = a - m - borrow;
  r.v = static_cast<Uint8>((a ^ m) & (a ^ diff) & 0x80);
  r.c = diff >= 0;
  Uint8 binary = set_nz(r, static_cast<Uint8>(diff));
  if (!r.d) {
    r.a = binary;
    return;
  }
  int lo = (a & 0x0F) - (m & 0x0F) - borrow;
  int hi = (a >> 4) - (m >> 4) - (lo < 0 ? 1 : 0);
  if (lo < 0) lo -= 6;
  if (hi < 0) hi -= 6;
  r.a = static_cast<Uint8>((static_cast<unsigned>(hi) << 4) | (static_cast<unsigned>(lo) & 0x0F));
}

inline void compare(run_state& r, Uint8 reg, Uint8 m) {
  r.c = reg >= m;
  set_nz(r, static_cast<Uint8>(reg - m));
}

inline Uint8 asl(run_state& r, Uint8 v) {
  r.c = v >> 7;
  return set_nz(r, static_cast<Uint8>(v << 1));
}
inline Uint8 lsr(run_state& r, Uint8 v) {
  r.c = v & 1;
  return set_nz(r, static_cast<Uint8>(v >> 1));
}
inline Uint8 rol(run_state& r, Uint8 v) {
  Uint8 out = static_cast<Uint8>((v << 1) | r.c);
  r.c = v >> 7;
  return set_nz(r, out);
}
inline Uint8 ror(run_state& r, Uint8 v) {
  Uint8 out = static_cast<Uint8>((v >> 1) | (r.c << 7));
  r.c = v & 1;
  return set_nz(r, out);
}
inline Uint8 inc(run_state& r, Uint8 v) { return set_nz(r, static_cast<Uint8>(v + 1)); }
inline Uint8 dec(run_state& r, Uint8 v) { return set_nz(r, static_cast<Uint8>(v - 1)); }

}  // namespace m6502
