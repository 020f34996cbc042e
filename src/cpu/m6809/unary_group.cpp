// Single-operand operations: NEG, COM, LSR, ROR, ASR, ASL, ROL, DEC, INC, TST and CLR on A (row
// 0x40), on B (row 0x50) and on memory (rows 0x00 direct, 0x60 indexed, 0x70 extended). A memory
// form reads its byte, works on it and writes the result back to the same address.
#include "cpu/m6809/handlers.h"

namespace m6809 {

namespace {

enum class unary : Uint8 { neg, com, lsr, ror, asr, asl, rol, dec, inc, tst, clr };

// Works on x, records the flags and returns the result (bits above 7 are ignored by the caller).
template <unary U>
inline Uint32 apply(state& c, Uint32 x) {
  Uint32 r;
  switch (U) {
    case unary::neg:  // 0 - x: V only for 0x80, C for any non-zero x
      r = 0u - x;
      c.n_source = c.zc_result = r;
      set_v_sub(c, 0, x, r);
      return r;
    case unary::com:
      r = ~x & 0xFF;
      c.n_source = r;
      c.zc_result = r | 0x100;
      clear_v(c);
      return r;
    case unary::lsr:
      r = x >> 1;
      c.n_source = 0;
      c.zc_result = r | ((x & 1) << 8);
      return r;
    case unary::ror:
      r = (x | (flag_c(c) ? 0x100 : 0)) >> 1;
      c.n_source = r;
      c.zc_result = r | ((x & 1) << 8);
      return r;
    case unary::asr:
      r = (x >> 1) | (x & 0x80);
      c.n_source = r;
      c.zc_result = r | ((x & 1) << 8);
      return r;
    case unary::asl:
      r = x << 1;
      c.n_source = c.zc_result = r;
      set_v_add(c, x, x, r);
      return r;
    case unary::rol:
      r = (x << 1) | (flag_c(c) ? 1 : 0);
      c.n_source = c.zc_result = r;
      set_v_add(c, x, x, r);
      return r;
    case unary::dec:
      r = (x - 1) & 0xFF;
      c.n_source = r;
      keep_c(c, r);
      set_v_add(c, x, 0x80, r);
      return r;
    case unary::inc:
      r = (x + 1) & 0xFF;
      c.n_source = r;
      keep_c(c, r);
      set_v_add(c, x, 0, r);
      return r;
    case unary::tst:
      c.n_source = x;
      keep_c(c, x);
      clear_v(c);
      return x;
    case unary::clr:
      c.n_source = c.zc_result = 0;
      clear_v(c);
      return 0;
  }
  return x;
}

template <unary U, Uint32 state::*R>
void on_register(state& c) {
  c.*R = apply<U>(c, c.*R) & 0xFF;
}

template <unary U>
void on_memory(state& c) {
  Uint32 ea = effective_address(c, 1);
  if (U == unary::clr) {  // written without being read
    write8(c, ea, apply<U>(c, 0));
    return;
  }
  Uint32 r = apply<U>(c, read8(c, ea));
  if (U != unary::tst) write8(c, ea, r);
}

struct unary_column {
  Uint8 low;
  handler on_a, on_b, on_m;
};

template <unary U>
constexpr unary_column column(Uint8 low) {
  return {low, on_register<U, &state::a>, on_register<U, &state::b>, on_memory<U>};
}

constexpr unary_column columns[] = {
    column<unary::neg>(0x0), column<unary::com>(0x3), column<unary::lsr>(0x4), column<unary::ror>(0x6),
    column<unary::asr>(0x7), column<unary::asl>(0x8), column<unary::rol>(0x9), column<unary::dec>(0xA),
    column<unary::inc>(0xC), column<unary::tst>(0xD), column<unary::clr>(0xF),
};

}  // namespace

void install_unary_group(handler_pages& pages) {
  for (const unary_column& col : columns) {
    pages[0][0x40 + col.low] = col.on_a;
    pages[0][0x50 + col.low] = col.on_b;
    for (Uint32 row : {0x00u, 0x60u, 0x70u}) pages[0][row + col.low] = col.on_m;
  }
}

}  // namespace m6809
