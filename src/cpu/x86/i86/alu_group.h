// Arithmetic and logic: ADD, OR, ADC, SBB, AND, SUB, XOR, CMP in their six forms and in the
// immediate group 1 (0x80-0x83), TEST, INC and DEC of registers and of group 4 (0xFE).
#pragma once
#include "cpu/x86/i86/addressing.h"

namespace i86_alu {
enum : int { ADD, OR, ADC, SBB, AND, SUB, XOR, CMP };
}

// The operation `op` (opcode bits 5-3 or a ModRM reg field) on d and s, with the flags stored as
// raw values; returns the result, of which the caller keeps the operand's width. The carry-in of
// ADC and SBB goes into the result, not into s, so OF and AF come out as the chip's.
template <bool word>
inline Uint32 i86_cpu::alu(int op, Uint32 d, Uint32 s) {
  constexpr Uint32 top = word ? 0x8000 : 0x80;
  constexpr Uint32 cbit = word ? 0x10000 : 0x100;
  Uint32 r;
  switch (op) {
    case i86_alu::ADD:
    case i86_alu::ADC:
      r = d + s + (op == i86_alu::ADC && cf() ? 1 : 0);
      ctx.cf_value = r & cbit;
      ctx.of_value = (r ^ s) & (r ^ d) & top;
      ctx.af_value = (r ^ s ^ d) & 0x10;
      break;
    case i86_alu::SUB:
    case i86_alu::SBB:
    case i86_alu::CMP:
      r = d - s - (op == i86_alu::SBB && cf() ? 1 : 0);
      ctx.cf_value = r & cbit;
      ctx.of_value = (d ^ s) & (d ^ r) & top;
      ctx.af_value = (r ^ s ^ d) & 0x10;
      break;
    default:
      r = op == i86_alu::AND ? (d & s) : op == i86_alu::OR ? (d | s) : (d ^ s);
      ctx.cf_value = ctx.of_value = ctx.af_value = 0;
      break;
  }
  set_szp<word>(r);
  return r;
}

// INC (or DEC): an addition of 1 that leaves CF alone.
template <bool word>
inline Uint32 i86_cpu::incdec(Uint32 d, bool dec) {
  Uint32 carry = ctx.cf_value;
  Uint32 r = alu<word>(dec ? i86_alu::SUB : i86_alu::ADD, d, 1);
  ctx.cf_value = carry;
  return r;
}

// Forms by opcode bits 2-0: 0 r/m8,r8; 1 r/m16,r16; 2 r8,r/m8; 3 r16,r/m16; 4 AL,imm8; 5 AX,imm16.
template <int op, int form>
void i86_cpu::op_alu() {
  constexpr bool word = form & 1;
  constexpr bool writes = op != i86_alu::CMP;
  if constexpr (form >= 4) {
    Uint32 s = word ? fetch16() : fetch8();
    Uint32 r = alu<word>(op, word ? ctx.regs[AX] : reg8(AL), s);
    if constexpr (writes) {
      if constexpr (word)
        ctx.regs[AX] = Uint16(r);
      else
        reg8(AL) = Uint8(r);
    }
    i86_cycles_left -= word ? i86_timing.arith_word_imm_reg : i86_timing.arith_byte_imm_reg;
    return;
  }
  Uint8 modrm = fetch8();
  Uint32 address = 0;
  Uint32 rm = read_rm<word>(modrm, address);
  Uint32 reg = read_reg<word>(modrm);
  constexpr bool to_rm = form < 2;
  Uint32 r = to_rm ? alu<word>(op, rm, reg) : alu<word>(op, reg, rm);
  if constexpr (writes) {
    if constexpr (to_rm)
      write_rm<word>(modrm, address, r);
    else
      write_reg<word>(modrm, r);
  }
  if (modrm >= 0xC0)
    i86_cycles_left -= word ? i86_timing.arith_word_reg : i86_timing.arith_byte_reg;
  else if (to_rm && writes)
    i86_cycles_left -= word ? i86_timing.arith_word_to_mem : i86_timing.arith_byte_to_mem;
  else
    i86_cycles_left -= word ? i86_timing.arith_word_from_mem : i86_timing.arith_byte_from_mem;
}

template <int r, bool dec>
void i86_cpu::op_incdec_reg() {
  ctx.regs[r] = Uint16(incdec<true>(ctx.regs[r], dec));
  i86_cycles_left -= i86_timing.incdec_word_reg;
}

// TEST r/m, r: AND for the flags only.
template <bool word>
void i86_cpu::op_test_rm() {
  Uint8 modrm = fetch8();
  Uint32 address = 0;
  Uint32 rm = read_rm<word>(modrm, address);
  alu<word>(i86_alu::AND, rm, read_reg<word>(modrm));
  if (modrm >= 0xC0)
    i86_cycles_left -= word ? i86_timing.arith_word_reg : i86_timing.arith_byte_reg;
  else
    i86_cycles_left -= word ? i86_timing.arith_word_from_mem : i86_timing.arith_byte_from_mem;
}

template <bool word>
void i86_cpu::op_test_acc() {
  Uint32 s = word ? fetch16() : fetch8();
  alu<word>(i86_alu::AND, word ? ctx.regs[AX] : reg8(AL), s);
  i86_cycles_left -= word ? i86_timing.arith_word_imm_reg : i86_timing.arith_byte_imm_reg;
}

// Group 1: 0x80 and 0x82 r/m8, imm8; 0x81 r/m16, imm16; 0x83 r/m16, imm8 sign-extended. The
// immediate follows any displacement.
template <int opcode>
void i86_cpu::op_group1() {
  constexpr bool word = opcode & 1;
  constexpr bool sign_extended = opcode == 0x83;
  Uint8 modrm = fetch8();
  int op = (modrm >> 3) & 7;
  Uint32 address = 0;
  Uint32 d = read_rm<word>(modrm, address);
  Uint32 s = sign_extended ? Uint32(Uint16(Sint16(Sint8(fetch8())))) : word ? fetch16() : fetch8();
  Uint32 r = alu<word>(op, d, s);
  if (op != i86_alu::CMP) write_rm<word>(modrm, address, r);
  const auto& t = i86_timing;
  if (modrm >= 0xC0)
    i86_cycles_left -= sign_extended ? t.arith_word_imm8_reg : word ? t.arith_word_imm_reg : t.arith_byte_imm_reg;
  else if (op != i86_alu::CMP)
    i86_cycles_left -= sign_extended ? t.arith_word_imm8_mem : word ? t.arith_word_imm_mem : t.arith_byte_imm_mem;
  else
    i86_cycles_left -= sign_extended ? t.arith_word_imm8_mem_cmp
                       : word        ? t.arith_word_imm_mem_cmp
                                     : t.arith_byte_imm_mem_cmp;
}

// Group 4 (0xFE): reg 0 increments the byte operand, every other reg decrements it.
inline void i86_cpu::op_group4() {
  Uint8 modrm = fetch8();
  Uint32 address = 0;
  Uint32 d = read_rm<false>(modrm, address);
  write_rm<false>(modrm, address, incdec<false>(d, (modrm & 0x38) != 0));
  i86_cycles_left -= modrm >= 0xC0 ? i86_timing.incdec_byte_reg : i86_timing.incdec_byte_mem;
}
