// Group 3 (TEST, NOT, NEG, MUL, IMUL, DIV, IDIV of a byte or word operand) and the decimal and
// ASCII adjusts. A zero divisor or a quotient that does not fit enters interrupt 0 after the
// instruction's own cycles, with `pc` past the instruction and the registers as they were.
#pragma once
#include "cpu/x86/i86/alu_group.h"

// The division of AX (bytes) or DX:AX (words) by `divisor`; false, with nothing stored, when the
// quotient does not fit. The 64-bit arithmetic keeps 0x80000000 / -1 defined.
template <bool word>
inline bool i86_cpu::divide(Uint32 divisor, bool is_signed) {
  const Uint32 dividend = word ? (Uint32(ctx.regs[DX]) << 16 | ctx.regs[AX]) : ctx.regs[AX];
  if (divisor == 0) return false;
  int64_t q, r;
  if (is_signed) {
    int64_t n = word ? int64_t(Sint32(dividend)) : int64_t(Sint16(dividend));
    int64_t d = word ? int64_t(Sint16(divisor)) : int64_t(Sint8(divisor));
    q = n / d;
    r = n % d;
    constexpr int64_t limit = word ? 0x8000 : 0x80;
    if (q < -limit || q >= limit) return false;
  } else {
    q = dividend / divisor;
    r = dividend % divisor;
    if (q > (word ? 0xFFFF : 0xFF)) return false;
  }
  if constexpr (word) {
    ctx.regs[AX] = Uint16(q);
    ctx.regs[DX] = Uint16(r);
  } else {
    reg8(AL) = Uint8(q);
    reg8(AH) = Uint8(r);
  }
  return true;
}

template <bool word>
void i86_cpu::op_group3() {
  Uint8 modrm = fetch8();
  int op = (modrm >> 3) & 7;
  bool mem = modrm < 0xC0;
  Uint32 address = 0;
  Uint32 d = read_rm<word>(modrm, address);
  const auto& t = i86_timing;
  constexpr Uint32 mask = word ? 0xFFFF : 0xFF;
  switch (op) {
    case 0:
    case 1: {
      Uint32 imm = word ? fetch16() : fetch8();
      alu<word>(i86_alu::AND, d, imm);
      i86_cycles_left -= mem ? (word ? t.arith_word_imm_mem_cmp : t.arith_byte_imm_mem_cmp)
                             : (word ? t.arith_word_imm_reg : t.arith_byte_imm_reg);
      return;
    }
    case 2:
    case 3:
      write_rm<word>(modrm, address, op == 2 ? (~d & mask) : alu<word>(i86_alu::SUB, 0, d));
      i86_cycles_left -= mem ? (word ? t.negnot_word_mem : t.negnot_byte_mem)
                             : (word ? t.negnot_word_reg : t.negnot_byte_reg);
      return;
    case 4:
    case 5: {
      // SF and PF from the multiplicand, ZF from the whole product; CF = OF = the high half
      // carries significant bits.
      const Uint32 a = word ? ctx.regs[AX] : reg8(AL);
      set_szp<word>(a);
      Uint32 low, high;
      bool significant;
      if (op == 4) {
        Uint32 p = a * d;
        low = p & mask;
        high = word ? p >> 16 : p >> 8;
        significant = high != 0;
      } else {
        Sint32 p = word ? Sint32(Sint16(a)) * Sint16(d) : Sint32(Sint8(a)) * Sint8(d);
        low = Uint32(p) & mask;
        high = word ? (Uint32(p) >> 16) & mask : (Uint32(p) >> 8) & mask;
        significant = word ? p != Sint16(p) : p != Sint8(p);
      }
      if constexpr (word) {
        ctx.regs[AX] = Uint16(low);
        ctx.regs[DX] = Uint16(high);
      } else {
        ctx.regs[AX] = Uint16(low | high << 8);
      }
      ctx.zf_value = low | high;
      ctx.cf_value = ctx.of_value = significant;
      if (op == 4)
        i86_cycles_left -= mem ? (word ? t.mul_word_mem : t.mul_byte_mem) : (word ? t.mul_word_reg : t.mul_byte_reg);
      else
        i86_cycles_left -= mem ? (word ? t.imul_word_mem : t.imul_byte_mem) : (word ? t.imul_word_reg : t.imul_byte_reg);
      return;
    }
    default: {
      if (op == 6)
        i86_cycles_left -= mem ? (word ? t.div_word_mem : t.div_byte_mem) : (word ? t.div_word_reg : t.div_byte_reg);
      else
        i86_cycles_left -= mem ? (word ? t.idiv_word_mem : t.idiv_byte_mem) : (word ? t.idiv_word_reg : t.idiv_byte_reg);
      if (!divide<word>(d, op == 7)) i86_interrupt(0);
      return;
    }
  }
}

// DAA (add) and DAS (subtract): 6 when the low digit overflowed, 0x60 when the byte did; the
// high digit's test is on AL as it was (above 0x99) or CF, as the chip makes it.
template <bool subtract>
void i86_cpu::decimal_adjust() {
  const Uint8 old_al = reg8(AL);
  const bool old_cf = cf();
  const auto adjust = [this](Uint8 by) { reg8(AL) = Uint8(subtract ? reg8(AL) - by : reg8(AL) + by); };
  ctx.af_value = af() || (old_al & 0x0F) > 9;
  if (ctx.af_value) adjust(0x06);
  ctx.cf_value = old_al > 0x99 || old_cf;
  if (ctx.cf_value) adjust(0x60);
  set_szp<false>(reg8(AL));
  i86_cycles_left -= subtract ? i86_timing.decimal_adjust_sub : i86_timing.decimal_adjust_add;
}

// AAA (add) and AAS (subtract): a low digit above 9 (or AF) carries into AH; AL keeps its digit.
template <bool subtract>
void i86_cpu::ascii_adjust() {
  if (af() || (reg8(AL) & 0x0F) > 9) {
    if constexpr (subtract) {
      reg8(AH) = Uint8(reg8(AH) - 1);
      reg8(AL) = Uint8((reg8(AL) - 6) & 0x0F);
    } else {
      reg8(AH) = Uint8(reg8(AH) + (reg8(AL) > 0xF9 ? 2 : 1));
      reg8(AL) = Uint8((reg8(AL) + 6) & 0x0F);
    }
    ctx.af_value = ctx.cf_value = 1;
  } else {
    reg8(AL) &= 0x0F;
    ctx.af_value = ctx.cf_value = 0;
  }
  i86_cycles_left -= subtract ? i86_timing.ascii_adjust_sub : i86_timing.ascii_adjust_add;
}

// AAM: AH = AL / base, AL = AL mod base; SF, ZF and PF from the new AL, as the chip sets them.
inline void i86_cpu::op_aam() {
  const Uint8 base = fetch8();
  i86_cycles_left -= i86_timing.ascii_adjust_mul;
  if (base == 0) {
    i86_interrupt(0);
    return;
  }
  const Uint8 al = reg8(AL);
  reg8(AH) = Uint8(al / base);
  reg8(AL) = Uint8(al % base);
  set_szp<false>(reg8(AL));
}

// AAD: AL = AH * base + AL, AH = 0; SF, ZF and PF from the new AL, as the chip sets them.
inline void i86_cpu::op_aad() {
  const Uint8 base = fetch8();
  reg8(AL) = Uint8(reg8(AH) * base + reg8(AL));
  reg8(AH) = 0;
  set_szp<false>(reg8(AL));
  i86_cycles_left -= i86_timing.ascii_adjust_div;
}
