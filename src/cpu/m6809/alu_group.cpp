// 8-bit arithmetic, logic, loads and stores of A and B, in the immediate, direct, indexed and
// extended modes (opcode columns 0x80-0xBF for A, 0xC0-0xFF for B).
#include "cpu/m6809/handlers.h"

namespace m6809 {

namespace {

using reg8 = Uint32 state::*;

template <reg8 R>
void op_sub(state& c) {
  Uint32 a = c.*R, m = read_operand8(c), r = a - m;
  c.n_source = c.zc_result = r;
  set_v_sub(c, a, m, r);
  c.*R = r & 0xFF;
}

template <reg8 R>
void op_cmp(state& c) {
  Uint32 a = c.*R, m = read_operand8(c), r = a - m;
  c.n_source = c.zc_result = r;
  set_v_sub(c, a, m, r);
}

template <reg8 R>
void op_sbc(state& c) {
  Uint32 a = c.*R, m = read_operand8(c), r = a - m - (flag_c(c) ? 1 : 0);
  c.n_source = c.zc_result = r;
  set_v_sub(c, a, m, r);
  c.*R = r & 0xFF;
}

template <reg8 R>
void op_add(state& c) {
  Uint32 a = c.*R, m = read_operand8(c), r = a + m;
  c.n_source = c.zc_result = r;
  set_v_add(c, a, m, r);
  c.h_operand1 = a;
  c.h_operand2 = m;
  c.*R = r & 0xFF;
}

// The half carry counts the carry in: it is recorded as a nibble sum already made, in the form
// the CC writer uses (both operands 8 when set, 0 when clear).
template <reg8 R>
void op_adc(state& c) {
  Uint32 a = c.*R, m = read_operand8(c), carry = flag_c(c) ? 1 : 0, r = a + m + carry;
  c.n_source = c.zc_result = r;
  set_v_add(c, a, m, r);
  c.h_operand1 = c.h_operand2 = (((a & 0xF) + (m & 0xF) + carry) & 0x10) >> 1;
  c.*R = r & 0xFF;
}

// Logic results keep C and clear V.
inline void logic_flags(state& c, Uint32 r) {
  c.n_source = r;
  keep_c(c, r);
  clear_v(c);
}

template <reg8 R>
void op_and(state& c) {
  c.*R &= read_operand8(c);
  logic_flags(c, c.*R);
}
template <reg8 R>
void op_bit(state& c) {
  logic_flags(c, c.*R & read_operand8(c));
}
template <reg8 R>
void op_or(state& c) {
  c.*R |= read_operand8(c);
  logic_flags(c, c.*R);
}
template <reg8 R>
void op_eor(state& c) {
  c.*R ^= read_operand8(c);
  logic_flags(c, c.*R);
}
template <reg8 R>
void op_ld(state& c) {
  c.*R = read_operand8(c);
  logic_flags(c, c.*R);
}
template <reg8 R>
void op_st(state& c) {
  write8(c, effective_address(c, 1), c.*R);
  logic_flags(c, c.*R);
}

// One register's column block: the low nibbles 0-2 and 4-B, in the four modes.
template <reg8 R>
void install_columns(std::array<handler, 256>& page0, Uint32 base) {
  for (Uint32 mode_row = 0; mode_row < 0x40; mode_row += 0x10) {
    Uint32 row = base + mode_row;
    page0[row + 0x0] = op_sub<R>;
    page0[row + 0x1] = op_cmp<R>;
    page0[row + 0x2] = op_sbc<R>;
    page0[row + 0x4] = op_and<R>;
    page0[row + 0x5] = op_bit<R>;
    page0[row + 0x6] = op_ld<R>;
    if (mode_row != 0) page0[row + 0x7] = op_st<R>;  // no store immediate
    page0[row + 0x8] = op_eor<R>;
    page0[row + 0x9] = op_adc<R>;
    page0[row + 0xA] = op_or<R>;
    page0[row + 0xB] = op_add<R>;
  }
}

}  // namespace

void install_alu_group(handler_pages& pages) {
  install_columns<&state::a>(pages[0], 0x80);
  install_columns<&state::b>(pages[0], 0xC0);
}

}  // namespace m6809
