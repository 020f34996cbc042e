// Arithmetic, logic, rotate and bit operations shared by the unprefixed and prefixed groups.
// Each sets A and F as the chip does, bits 5 and 3 included.
#pragma once
#include "cpu/z80/flag_tables.h"
#include "cpu/z80/state.h"

namespace z80 {

inline Uint8& A(z80_cpu& cpu) { return cpu.regs.af.b.h; }
inline Uint8& F(z80_cpu& cpu) { return cpu.regs.af.b.l; }

inline Uint8 overflow_add(unsigned a, unsigned v, unsigned r) { return static_cast<Uint8>(((a ^ r) & (v ^ r) & 0x80) >> 5); }
inline Uint8 overflow_sub(unsigned a, unsigned v, unsigned r) { return static_cast<Uint8>(((a ^ v) & (a ^ r) & 0x80) >> 5); }

inline void add8(z80_cpu& cpu, Uint8 v, unsigned carry_in = 0) {
  unsigned a = A(cpu), r = a + v + carry_in;
  F(cpu) = static_cast<Uint8>(z80_sz_flags[r & 0xFF] | ((a ^ v ^ r) & HF) | overflow_add(a, v, r) | (r >> 8));
  A(cpu) = static_cast<Uint8>(r);
}
inline void adc8(z80_cpu& cpu, Uint8 v) { add8(cpu, v, F(cpu) & CF); }
inline Uint8 sub_flags(unsigned a, unsigned v, unsigned r) {
  return static_cast<Uint8>(z80_sz_flags[r & 0xFF] | NF | ((a ^ v ^ r) & HF) | overflow_sub(a, v, r) | ((r >> 8) & CF));
}
inline void sub8(z80_cpu& cpu, Uint8 v, unsigned carry_in = 0) {
  unsigned a = A(cpu), r = a - v - carry_in;
  F(cpu) = sub_flags(a, v, r);
  A(cpu) = static_cast<Uint8>(r);
}
inline void sbc8(z80_cpu& cpu, Uint8 v) { sub8(cpu, v, F(cpu) & CF); }
// CP takes bits 5 and 3 from the operand, not from the difference.
inline void cp8(z80_cpu& cpu, Uint8 v) {
  unsigned a = A(cpu), r = a - v;
  F(cpu) = static_cast<Uint8>((sub_flags(a, v, r) & ~(YF | XF)) | (v & (YF | XF)));
}
inline void and8(z80_cpu& cpu, Uint8 v) {
  A(cpu) &= v;
  F(cpu) = static_cast<Uint8>(z80_szp_flags[A(cpu)] | HF);
}
inline void xor8(z80_cpu& cpu, Uint8 v) {
  A(cpu) ^= v;
  F(cpu) = z80_szp_flags[A(cpu)];
}
inline void or8(z80_cpu& cpu, Uint8 v) {
  A(cpu) |= v;
  F(cpu) = z80_szp_flags[A(cpu)];
}
// The eight operations of the 0x80-0xBF block and the immediate forms, by bits 5-3 of the opcode.
inline void alu8(z80_cpu& cpu, unsigned operation, Uint8 v) {
  switch (operation & 7) {
    case 0: add8(cpu, v); break;
    case 1: adc8(cpu, v); break;
    case 2: sub8(cpu, v); break;
    case 3: sbc8(cpu, v); break;
    case 4: and8(cpu, v); break;
    case 5: xor8(cpu, v); break;
    case 6: or8(cpu, v); break;
    default: cp8(cpu, v); break;
  }
}

inline Uint8 inc8(z80_cpu& cpu, Uint8 v) {
  Uint8 r = static_cast<Uint8>(v + 1);
  F(cpu) = static_cast<Uint8>((F(cpu) & CF) | z80_inc_flags[r]);
  return r;
}
inline Uint8 dec8(z80_cpu& cpu, Uint8 v) {
  Uint8 r = static_cast<Uint8>(v - 1);
  F(cpu) = static_cast<Uint8>((F(cpu) & CF) | z80_dec_flags[r]);
  return r;
}

inline Uint16 add16(z80_cpu& cpu, Uint16 a, Uint16 v) {
  unsigned r = static_cast<unsigned>(a) + v;
  F(cpu) = static_cast<Uint8>((F(cpu) & (SF | ZF | PF)) | (((a ^ v ^ r) >> 8) & HF) | ((r >> 16) & CF) |
                              ((r >> 8) & (YF | XF)));
  return static_cast<Uint16>(r);
}
inline Uint16 adc16(z80_cpu& cpu, Uint16 a, Uint16 v) {
  unsigned r = static_cast<unsigned>(a) + v + (F(cpu) & CF);
  F(cpu) = static_cast<Uint8>(((r >> 8) & (SF | YF | XF)) | ((r & 0xFFFF) ? 0 : ZF) | (((a ^ v ^ r) >> 8) & HF) |
                           (((~(a ^ v) & (a ^ r)) & 0x8000) >> 13) | ((r >> 16) & CF));
  return static_cast<Uint16>(r);
}
inline Uint16 sbc16(z80_cpu& cpu, Uint16 a, Uint16 v) {
  unsigned r = static_cast<unsigned>(a) - v - (F(cpu) & CF);
  F(cpu) = static_cast<Uint8>(((r >> 8) & (SF | YF | XF)) | ((r & 0xFFFF) ? 0 : ZF) | (((a ^ v ^ r) >> 8) & HF) | NF |
                           ((((a ^ v) & (a ^ r)) & 0x8000) >> 13) | ((r >> 16) & CF));
  return static_cast<Uint16>(r);
}

// Rotates, shifts, RES and SET of the CB groups by operation byte; BIT is bit_test below.
inline Uint8 cb_modify(z80_cpu& cpu, Uint8 op, Uint8 v) {
  if (op >= 0xC0) return static_cast<Uint8>(v | (1u << ((op >> 3) & 7)));
  if (op >= 0x80) return static_cast<Uint8>(v & ~(1u << ((op >> 3) & 7)));
  unsigned r, carry;
  switch (op >> 3) {
    case 0: carry = v >> 7; r = (v << 1) | carry; break;                  // RLC
    case 1: carry = v & 1; r = (v >> 1) | (carry << 7); break;            // RRC
    case 2: carry = v >> 7; r = (v << 1) | (F(cpu) & CF); break;             // RL
    case 3: carry = v & 1; r = (v >> 1) | ((F(cpu) & CF) << 7); break;       // RR
    case 4: carry = v >> 7; r = v << 1; break;                            // SLA
    case 5: carry = v & 1; r = (v >> 1) | (v & 0x80); break;              // SRA
    case 6: carry = v >> 7; r = (v << 1) | 1; break;                      // SLL
    default: carry = v & 1; r = v >> 1; break;                            // SRL
  }
  r &= 0xFF;
  F(cpu) = static_cast<Uint8>(z80_szp_flags[r] | carry);
  return static_cast<Uint8>(r);
}
// BIT b: bits 5 and 3 come from `undocumented`, the register operand (0 for the memory forms).
inline void bit_test(z80_cpu& cpu, unsigned bit, Uint8 v, Uint8 undocumented) {
  Uint8 f = static_cast<Uint8>((F(cpu) & CF) | HF | (undocumented & (YF | XF)));
  if (v & (1u << bit)) {
    if (bit == 7) f |= SF;
  } else {
    f |= ZF | PF;
  }
  F(cpu) = f;
}

}  // namespace z80
