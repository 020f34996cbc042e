// The undocumented operations of the NMOS 6502: read-modify-writes combined with an ALU
// operation, the A-and-X stores and loads, the immediate oddities and the (H + 1) stores.
#pragma once
#include "cpu/m6502/addressing.h"
#include "cpu/m6502/alu.h"

namespace m6502 {

inline Uint8 increment(run_state&, Uint8 v) { return static_cast<Uint8>(v + 1); }
inline Uint8 decrement(run_state&, Uint8 v) { return static_cast<Uint8>(v - 1); }

template <typename Cell>
inline void slo(run_state& r, Cell cell) { ora(r, modify<asl>(r, cell)); }
template <typename Cell>
inline void rla(run_state& r, Cell cell) { and_(r, modify<rol>(r, cell)); }
template <typename Cell>
inline void sre(run_state& r, Cell cell) { eor(r, modify<lsr>(r, cell)); }
template <typename Cell>
inline void rra(run_state& r, Cell cell) { adc(r, modify<ror>(r, cell)); }
template <typename Cell>
inline void dcp(run_state& r, Cell cell) { compare(r, r.a, modify<decrement>(r, cell)); }
template <typename Cell>
inline void isc(run_state& r, Cell cell) { sbc(r, modify<increment>(r, cell)); }

inline void lax(run_state& r, Uint8 m) { r.a = r.x = set_nz(r, m); }
inline void lxa(run_state& r, Uint8 m) { r.a = r.x = set_nz(r, static_cast<Uint8>((r.a | 0xEE) & m)); }
inline void xaa(run_state& r, Uint8 m) { r.a = set_nz(r, static_cast<Uint8>((r.a | 0xEE) & r.x & m)); }
inline void las(run_state& r, Uint8 m) { r.a = r.x = r.s = set_nz(r, m & r.s); }

inline void anc(run_state& r, Uint8 m) {
  and_(r, m);
  r.c = r.a >> 7;
}

inline void alr(run_state& r, Uint8 m) { r.a = lsr(r, r.a & m); }

inline void arr(run_state& r, Uint8 m) {
  Uint8 t = r.a & m;
  Uint8 old_c = r.c;
  r.a = static_cast<Uint8>((t >> 1) | (old_c << 7));
  if (!r.d) {
    set_nz(r, r.a);
    r.c = (r.a >> 6) & 1;
    r.v = ((r.a >> 6) ^ (r.a >> 5)) & 1;
    return;
  }
  r.n = static_cast<Uint8>(old_c << 7);
  r.z = r.a;
  r.v = (t ^ r.a) & V;
  if ((t & 0x0F) + (t & 0x01) > 5) r.a = static_cast<Uint8>((r.a & 0xF0) | ((r.a + 6) & 0x0F));
  if ((t & 0xF0) + (t & 0x10) > 0x50) {
    r.a = static_cast<Uint8>(r.a + 0x60);
    r.c = 1;
  } else {
    r.c = 0;
  }
}

// X = (A AND X) - M without borrow in and without V or decimal mode.
inline void axs(run_state& r, Uint8 m) {
  int t = (r.a & r.x) - m;
  r.c = t >= 0;
  r.x = set_nz(r, static_cast<Uint8>(t));
}

// The stores that AND their value with the high byte of the final address plus one, and write it
// to that final address, page crossing or not.
inline void store_and_high(run_state& r, data_cell cell, Uint8 value) {
  store(r, cell, static_cast<Uint8>(value & ((cell.address >> 8) + 1)));
}
inline void tas(run_state& r, data_cell cell) {
  r.s = r.a & r.x;
  store_and_high(r, cell, r.s);
}

}  // namespace m6502
