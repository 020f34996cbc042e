// The shift and rotate group (0xD0-0xD3): by 1 or by CL, the reg field choosing ROL, ROR, RCL,
// RCR, SHL, SHR, SHL (reg 6, the same as 4) or SAR. CL is not reduced: every count up to 255 has
// its full effect, and counts at or above the operand's width give the chip's result.
#pragma once
#include "cpu/x86/i86/addressing.h"

namespace i86_shift {
enum : int { ROL, ROR, RCL, RCR, SHL, SHR, SHL_TOO, SAR };
}

// One step: the result (operand width) with CF and OF set; the shifts also set AF, SF, ZF, PF.
template <bool word>
inline Uint32 i86_cpu::shift_once(int op, Uint32 d) {
  constexpr int w = word ? 16 : 8;
  constexpr Uint32 top = word ? 0x8000 : 0x80;
  constexpr Uint32 cbit = word ? 0x10000 : 0x100;
  const Uint32 c = cf() ? 1 : 0;
  Uint32 r;
  switch (op) {
    case i86_shift::ROL:
      r = (d << 1) | (d >> (w - 1));
      ctx.cf_value = d & top;
      break;
    case i86_shift::ROR:
      r = (d >> 1) | ((d & 1) << (w - 1));
      ctx.cf_value = d & 1;
      break;
    case i86_shift::RCL:
      r = (d << 1) | c;
      ctx.cf_value = r & cbit;
      break;
    case i86_shift::RCR:
      r = (d >> 1) | (c << (w - 1));
      ctx.cf_value = d & 1;
      break;
    case i86_shift::SHR:
      r = d >> 1;
      ctx.cf_value = d & 1;
      break;
    case i86_shift::SAR:
      r = (d >> 1) | (d & top);
      ctx.cf_value = d & 1;
      break;
    default:  // SHL, reg 4 and 6
      r = d << 1;
      ctx.cf_value = r & cbit;
      break;
  }
  ctx.of_value = op == i86_shift::SHR ? d & top : op == i86_shift::SAR ? 0 : (r ^ d) & top;
  if (op >= i86_shift::SHL) {
    ctx.af_value = 1;
    set_szp<word>(r);
  }
  return r & (cbit - 1);
}

// Two steps or more; OF keeps its value. The rotations are their single steps repeated; the
// shifts shift once by the whole count.
template <bool word>
inline Uint32 i86_cpu::shift_many(int op, Uint32 d, unsigned n) {
  constexpr unsigned w = word ? 16 : 8;
  constexpr Uint32 mask = word ? 0xFFFF : 0xFF;
  const Uint32 of_kept = ctx.of_value;
  Uint32 r;
  switch (op) {
    case i86_shift::ROL:
    case i86_shift::ROR:
    case i86_shift::RCL:
    case i86_shift::RCR:
      r = d;
      for (unsigned i = 0; i < n; ++i) r = shift_once<word>(op, r);
      ctx.of_value = of_kept;
      return r;
    case i86_shift::SHR:
      r = n > w ? 0 : d >> n;
      ctx.cf_value = n > w ? 0 : (d >> (n - 1)) & 1;
      break;
    case i86_shift::SAR: {
      const Sint32 s = word ? Sint32(Sint16(d)) : Sint32(Sint8(d));
      r = Uint32(n >= w ? (s < 0 ? -1 : 0) : s >> n) & mask;
      ctx.cf_value = n >= w ? (s < 0) : (s >> (n - 1)) & 1;
      break;
    }
    default:  // SHL, reg 4 and 6
      r = n > w ? 0 : (d << n) & mask;
      ctx.cf_value = n > w ? 0 : (d << n) & (mask + 1);
      break;
  }
  ctx.af_value = 1;
  set_szp<word>(r);
  return r;
}

template <bool word, bool by_cl>
void i86_cpu::op_shift() {
  Uint8 modrm = fetch8();
  Uint32 address = 0;
  Uint32 d = read_rm<word>(modrm, address);
  const unsigned n = by_cl ? reg8(CL) : 1;
  const int op = (modrm >> 3) & 7;
  const auto& t = i86_timing;
  const bool mem = modrm < 0xC0;
  const Uint8 base = !mem ? t.shift_reg_base : word ? t.shift_mem16_base : t.shift_mem8_base;
  if (n == 0) {
    i86_cycles_left -= base;
    return;
  }
  if (n == 1) {
    i86_cycles_left -= !mem ? t.shift_reg_1 : word ? t.shift_mem16_1 : t.shift_mem8_1;
    write_rm<word>(modrm, address, shift_once<word>(op, d));
  } else {
    i86_cycles_left -= base + (!mem ? t.shift_reg_multi : word ? t.shift_mem16_multi : t.shift_mem8_multi);
    write_rm<word>(modrm, address, shift_many<word>(op, d, n));
  }
}
