// String instructions (MOVS, CMPS, STOS, LODS, SCAS) and the repeat prefixes.
//
// The source is the data segment (or the prefix's) at SI, the destination always ES at DI; after
// each element the pointers the instruction uses step by the direction, twice for words.
#pragma once
#include "cpu/x86/i86/alu_group.h"

namespace i86_string {
enum kind { MOVS, CMPS, STOS, LODS, SCAS };
constexpr kind kind_of(int opcode) {
  switch (opcode & 0xFE) {
    case 0xA4: return MOVS;
    case 0xA6: return CMPS;
    case 0xAA: return STOS;
    case 0xAC: return LODS;
    default: return SCAS;
  }
}
struct costs {
  Uint8 single, rep_base, rep_item;
};
constexpr costs costs_of(int opcode) {
  const auto& t = i86_timing;
  switch (opcode) {
    case 0xA4: return {t.movsb_single, t.movsb_rep_base, t.movsb_rep_item};
    case 0xA5: return {t.movsw_single, t.movsw_rep_base, t.movsw_rep_item};
    case 0xA6: return {t.cmpsb_single, t.cmpsb_rep_base, t.cmpsb_rep_item};
    case 0xA7: return {t.cmpsw_single, t.cmpsw_rep_base, t.cmpsw_rep_item};
    case 0xAA: return {t.stosb_single, t.stosb_rep_base, t.stosb_rep_item};
    case 0xAB: return {t.stosw_single, t.stosw_rep_base, t.stosw_rep_item};
    case 0xAC: return {t.lodsb_single, t.lodsb_rep_base, t.lodsb_rep_item};
    case 0xAD: return {t.lodsw_single, t.lodsw_rep_base, t.lodsw_rep_item};
    case 0xAE: return {t.scasb_single, t.scasb_rep_base, t.scasb_rep_item};
    default: return {t.scasw_single, t.scasw_rep_base, t.scasw_rep_item};
  }
}
}  // namespace i86_string

// One element, as the single instruction does it. The compares subtract the destination from the
// source (CMPS) or from the accumulator (SCAS) and keep only the flags.
template <int opcode>
inline void i86_cpu::string_element() {
  constexpr bool word = opcode & 1;
  constexpr i86_string::kind kind = i86_string::kind_of(opcode);
  const Uint16 step = Uint16(ctx.df_step * (word ? 2 : 1));
  auto read = [this](Uint32 address) -> Uint32 { return word ? i86_mem_read_word(address) : read8(address); };
  auto write = [this](Uint32 address, Uint32 v) {
    if constexpr (word)
      i86_mem_write_word(address, Uint16(v));
    else
      write8(address, Uint8(v));
  };
  const Uint32 source = data_base() + ctx.regs[SI];
  const Uint32 destination = ctx.seg_base[ES] + ctx.regs[DI];
  Uint32 accumulator = word ? ctx.regs[AX] : reg8(AL);
  if constexpr (kind == i86_string::MOVS) {
    write(destination, read(source));
  } else if constexpr (kind == i86_string::CMPS) {
    Uint32 d = read(destination);
    alu<word>(i86_alu::CMP, read(source), d);
  } else if constexpr (kind == i86_string::STOS) {
    write(destination, accumulator);
  } else if constexpr (kind == i86_string::LODS) {
    if constexpr (word)
      ctx.regs[AX] = Uint16(read(source));
    else
      reg8(AL) = Uint8(read(source));
  } else {
    alu<word>(i86_alu::CMP, accumulator, read(destination));
  }
  if constexpr (kind == i86_string::MOVS || kind == i86_string::CMPS || kind == i86_string::LODS)
    ctx.regs[SI] = Uint16(ctx.regs[SI] + step);
  if constexpr (kind != i86_string::LODS) ctx.regs[DI] = Uint16(ctx.regs[DI] + step);
}

template <int opcode>
void i86_cpu::op_string() {
  string_element<opcode>();
  i86_cycles_left -= i86_string::costs_of(opcode).single;
}

// The repeated instruction: its base cost, then elements while CX lasts (and, for the compares,
// while ZF is what the mode asks: set for REPE, clear for REPNE). With CX 0 nothing happens, the
// flags included. When the budget runs out first, CX keeps what is left and the instruction
// starts again from its first prefix in the next slice, paying its prefixes and base again.
template <int opcode>
void i86_cpu::rep_string(int mode) {
  constexpr i86_string::costs c = i86_string::costs_of(opcode);
  constexpr i86_string::kind kind = i86_string::kind_of(opcode);
  constexpr bool compares = kind == i86_string::CMPS || kind == i86_string::SCAS;
  i86_cycles_left -= c.rep_base;
  Uint16 count = ctx.regs[CX];
  while (count != 0) {
    if (i86_cycles_left <= 0) {
      ctx.pc = restart_pc;
      break;
    }
    string_element<opcode>();
    --count;
    i86_cycles_left -= c.rep_item;
    if (compares && zf() != (mode == 1)) break;
  }
  ctx.regs[CX] = count;
}

// REPNE (mode 0) and REP/REPE (mode 1): segment prefixes after the repeat prefix are taken here;
// a string instruction repeats; any other instruction runs once, as without the prefix.
inline void i86_cpu::i86_rep(int mode) {
  for (;;) {
    Uint8 op = fetch8();
    switch (op) {
      case 0x26:
      case 0x2E:
      case 0x36:
      case 0x3E:
        if (chain_cut()) {
          ctx.pc -= 1;
          return;
        }
        i86_prefix_active = 1;
        i86_prefix_base = ctx.seg_base[(op >> 3) & 3];
        i86_cycles_left -= i86_timing.segment_prefix;
        continue;
      case 0xA4: return rep_string<0xA4>(mode);
      case 0xA5: return rep_string<0xA5>(mode);
      case 0xA6: return rep_string<0xA6>(mode);
      case 0xA7: return rep_string<0xA7>(mode);
      case 0xAA: return rep_string<0xAA>(mode);
      case 0xAB: return rep_string<0xAB>(mode);
      case 0xAC: return rep_string<0xAC>(mode);
      case 0xAD: return rep_string<0xAD>(mode);
      case 0xAE: return rep_string<0xAE>(mode);
      case 0xAF: return rep_string<0xAF>(mode);
      default:
        ctx.pc -= 1;
        chain_next_opcode();
        return;
    }
  }
}
