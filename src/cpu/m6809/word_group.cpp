// 16-bit arithmetic, compares, loads, stores and address loads. The flags of a 16-bit result
// are recorded from its high byte f (N and V) and from f together with the low byte (Z and C).
#include "cpu/m6809/handlers.h"

namespace m6809 {

namespace {

using reg16 = Uint32 state::*;

// Records r = a + m (or a - m) for 16-bit a and m.
inline void arithmetic16_flags(state& c, Uint32 a, Uint32 m, Uint32 r, bool subtract) {
  Uint32 f = r >> 8;
  c.n_source = f;
  c.zc_result = (r & 0xFF) | f;
  if (subtract)
    set_v_sub(c, a >> 8, m >> 8, f);
  else
    set_v_add(c, a >> 8, m >> 8, f);
}

// Loads and stores: N from the high byte, Z from both, C kept, V cleared.
inline void move16_flags(state& c, Uint32 v) {
  c.n_source = v >> 8;
  keep_c(c, (v | (v >> 8)) & 0xFF);
  clear_v(c);
}

void op_addd(state& c) {
  Uint32 d = reg_d(c), m = read_operand16(c), r = d + m;
  arithmetic16_flags(c, d, m, r, false);
  set_d(c, r);
}

void op_subd(state& c) {
  Uint32 d = reg_d(c), m = read_operand16(c), r = d - m;
  arithmetic16_flags(c, d, m, r, true);
  set_d(c, r);
}

void op_cmpd(state& c) {
  Uint32 d = reg_d(c), m = read_operand16(c);
  arithmetic16_flags(c, d, m, d - m, true);
}

template <reg16 R>
void op_cmp16(state& c) {
  Uint32 v = c.*R, m = read_operand16(c);
  arithmetic16_flags(c, v, m, v - m, true);
}

template <reg16 R>
void op_ld16(state& c) {
  c.*R = read_operand16(c);
  move16_flags(c, c.*R);
}

template <reg16 R>
void op_st16(state& c) {
  write16(c, effective_address(c, 2), c.*R);
  move16_flags(c, c.*R);
}

void op_ldd(state& c) {
  set_d(c, read_operand16(c));
  move16_flags(c, reg_d(c));
}

void op_std(state& c) {
  write16(c, effective_address(c, 2), reg_d(c));
  move16_flags(c, reg_d(c));
}

// LEAX and LEAY set Z from the address; LEAS and LEAU set no flag.
template <reg16 R, bool SETS_Z>
void op_lea(state& c) {
  c.*R = effective_address(c, 0);
  if (SETS_Z) keep_c(c, (c.*R | (c.*R >> 8)) & 0xFF);
}

// A load/store pair at the low nibbles `load` (all four modes) and `load + 1` (no immediate).
void install_move_pair(std::array<handler, 256>& page, Uint32 base, Uint32 load, handler ld, handler st) {
  for (Uint32 row = 0; row < 0x40; row += 0x10) {
    page[base + row + load] = ld;
    if (row != 0) page[base + row + load + 1] = st;
  }
}

// One opcode in the four modes: immediate, direct, indexed, extended.
void install_four_modes(std::array<handler, 256>& page, Uint32 opcode, handler h) {
  for (Uint32 row = 0; row < 0x40; row += 0x10) page[opcode + row] = h;
}

}  // namespace

void install_word_group(handler_pages& pages) {
  install_four_modes(pages[0], 0x83, op_subd);
  install_four_modes(pages[0], 0xC3, op_addd);
  install_four_modes(pages[0], 0x8C, op_cmp16<&state::x>);
  install_four_modes(pages[1], 0x83, op_cmpd);
  install_four_modes(pages[1], 0x8C, op_cmp16<&state::y>);
  install_four_modes(pages[2], 0x83, op_cmp16<&state::u>);
  install_four_modes(pages[2], 0x8C, op_cmp16<&state::s>);

  install_move_pair(pages[0], 0x80, 0xE, op_ld16<&state::x>, op_st16<&state::x>);
  install_move_pair(pages[0], 0xC0, 0xC, op_ldd, op_std);
  install_move_pair(pages[0], 0xC0, 0xE, op_ld16<&state::u>, op_st16<&state::u>);
  install_move_pair(pages[1], 0x80, 0xE, op_ld16<&state::y>, op_st16<&state::y>);
  install_move_pair(pages[1], 0xC0, 0xE, op_ld16<&state::s>, op_st16<&state::s>);

  pages[0][0x30] = op_lea<&state::x, true>;
  pages[0][0x31] = op_lea<&state::y, true>;
  pages[0][0x32] = op_lea<&state::s, false>;
  pages[0][0x33] = op_lea<&state::u, false>;
}

}  // namespace m6809
