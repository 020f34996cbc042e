// Register transfers and exchanges, the stack instructions, the condition-code instructions and
// the inherent odd ones (DAA, MUL, SEX, ABX).
#include "cpu/m6809/handlers.h"

namespace m6809 {

namespace {

// TFR and EXG register codes; the codes naming no register stand for CC.
enum : Uint32 {
  code_d = 0,
  code_x = 1,
  code_y = 2,
  code_u = 3,
  code_s = 4,
  code_pc = 5,
  code_a = 8,
  code_b = 9,
  code_dp = 11
};

Uint32 transfer_read(const state& c, Uint32 code) {
  switch (code) {
    case code_d: return reg_d(c);
    case code_x: return c.x;
    case code_y: return c.y;
    case code_u: return c.u;
    case code_s: return c.s;
    case code_pc: return c.pc;
    case code_a: return c.a;
    case code_b: return c.b;
    case code_dp: return c.dp;
    default: return build_cc(c);
  }
}

// A 16-bit value written into A, B or DP leaves its low byte; an 8-bit value written into a
// 16-bit register arrives unchanged.
void transfer_write(state& c, Uint32 code, Uint32 value) {
  switch (code) {
    case code_d: set_d(c, value); break;
    case code_x: c.x = value & 0xFFFF; break;
    case code_y: c.y = value & 0xFFFF; break;
    case code_u: c.u = value & 0xFFFF; break;
    case code_s: c.s = value & 0xFFFF; break;
    case code_pc: c.pc = value & 0xFFFF; break;
    case code_a: c.a = value & 0xFF; break;
    case code_b: c.b = value & 0xFF; break;
    case code_dp: c.dp = value & 0xFF; break;
    default: write_cc(c, value); break;
  }
}

void op_tfr(state& c) {
  Uint32 post = operand_byte(c, 0);
  transfer_write(c, post & 0xF, transfer_read(c, post >> 4));
}

void op_exg(state& c) {
  Uint32 post = operand_byte(c, 0), first = post >> 4, second = post & 0xF;
  Uint32 v1 = transfer_read(c, first), v2 = transfer_read(c, second);
  transfer_write(c, first, v2);
  transfer_write(c, second, v1);
}

// Post-byte bits 7..0: PC, the other stack pointer, Y, X, DP, B, A, CC. Pushed from bit 7 down,
// pulled from bit 0 up; 2 cycles per 16-bit register and 1 per 8-bit register.
template <Uint32 state::*SP, Uint32 state::*OTHER>
void op_push(state& c) {
  Uint32 post = operand_byte(c, 0);
  Uint32& sp = c.*SP;
  auto wide = [&](Uint32 bit, Uint32 value) {
    if (post & bit) {
      push16(c, sp, value);
      c.cycles += 2;
    }
  };
  auto narrow = [&](Uint32 bit, Uint32 value) {
    if (post & bit) {
      push8(c, sp, value);
      c.cycles += 1;
    }
  };
  wide(0x80, c.pc);
  wide(0x40, c.*OTHER);
  wide(0x20, c.y);
  wide(0x10, c.x);
  narrow(0x08, c.dp);
  narrow(0x04, c.b);
  narrow(0x02, c.a);
  if (post & 0x01) narrow(0x01, build_cc(c));
}

template <Uint32 state::*SP, Uint32 state::*OTHER>
void op_pull(state& c) {
  Uint32 post = operand_byte(c, 0);
  Uint32& sp = c.*SP;
  auto wide = [&](Uint32 bit, Uint32& reg) {
    if (post & bit) {
      reg = pull16(c, sp);
      c.cycles += 2;
    }
  };
  auto narrow = [&](Uint32 bit, Uint32& reg) {
    if (post & bit) {
      reg = pull8(c, sp);
      c.cycles += 1;
    }
  };
  if (post & 0x01) {
    Uint32 cc = 0;
    narrow(0x01, cc);
    write_cc(c, cc);
  }
  narrow(0x02, c.a);
  narrow(0x04, c.b);
  narrow(0x08, c.dp);
  wide(0x10, c.x);
  wide(0x20, c.y);
  wide(0x40, c.*OTHER);
  wide(0x80, c.pc);
}

void op_andcc(state& c) { write_cc(c, build_cc(c) & read_operand8(c)); }
void op_orcc(state& c) { write_cc(c, build_cc(c) | read_operand8(c)); }

// Decimal adjust after an addition of two BCD bytes. The high correction depends on A as the
// addition left it and on C, not on the low correction's result; C is set by a decimal carry and
// never cleared. V and H are left as they were.
void op_daa(state& c) {
  Uint32 low = c.a & 0x0F, high = c.a & 0xF0, correction = 0;
  if (low > 9 || flag_h(c)) correction |= 0x06;
  if (high > 0x90 || flag_c(c) || (high > 0x80 && low > 9)) correction |= 0x60;
  Uint32 r = c.a + correction;
  c.a = r & 0xFF;
  c.n_source = c.a;
  c.zc_result = c.a | ((correction & 0x60) ? 0x100 : 0);
}

// D = A x B; Z from the whole product, C from bit 7 of its low byte.
void op_mul(state& c) {
  set_d(c, c.a * c.b);
  c.zc_result = c.a | c.b | ((c.b & 0x80) << 1);
}

void op_sex(state& c) {
  c.a = (c.b & 0x80) ? 0xFF : 0x00;
  c.n_source = c.b;
  keep_c(c, c.b);
}

void op_abx(state& c) { c.x = (c.x + c.b) & 0xFFFF; }

}  // namespace

void op_nothing(state&) {}

void install_register_group(handler_pages& pages) {
  pages[0][0x1F] = op_tfr;
  pages[0][0x1E] = op_exg;
  pages[0][0x34] = op_push<&state::s, &state::u>;
  pages[0][0x35] = op_pull<&state::s, &state::u>;
  pages[0][0x36] = op_push<&state::u, &state::s>;
  pages[0][0x37] = op_pull<&state::u, &state::s>;
  pages[0][0x1C] = op_andcc;
  pages[0][0x1A] = op_orcc;
  pages[0][0x19] = op_daa;
  pages[0][0x3D] = op_mul;
  pages[0][0x1D] = op_sex;
  pages[0][0x3A] = op_abx;
  // SYNC and CWAI take their cycles and go on without waiting.
  for (Uint32 op : {0x12u, 0x13u, 0x3Cu}) pages[0][op] = op_nothing;
}

}  // namespace m6809
