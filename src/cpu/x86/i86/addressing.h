// Effective addresses, ModRM operands and the segment prefixes.
#pragma once
#include "cpu/x86/i86/access.h"

// One of the 24 memory forms of a ModRM byte (mod 0-2, r/m 0-7): fetches the displacement,
// charges the form's cycles, and leaves the 16-bit offset and the linear address (segment base
// plus offset, not masked) as the last effective address.
template <int mod, int rm>
Uint32 i86_cpu::ea() {
  constexpr bool direct = mod == 0 && rm == 6;
  constexpr Uint8 cost[3][8] = {{7, 8, 8, 7, 5, 5, 6, 5}, {11, 12, 12, 11, 9, 9, 9, 9}, {11, 12, 12, 11, 9, 9, 9, 9}};
  Uint16 offset;
  if constexpr (direct) {
    offset = fetch16();
  } else {
    const Uint16* r = ctx.regs;
    constexpr int base_reg[8] = {BX, BX, BP, BP, -1, -1, BP, BX};
    constexpr int index_reg[8] = {SI, DI, SI, DI, SI, DI, -1, -1};
    Uint32 sum = 0;
    if constexpr (base_reg[rm] >= 0) sum += r[base_reg[rm]];
    if constexpr (index_reg[rm] >= 0) sum += r[index_reg[rm]];
    if constexpr (mod == 1) sum += Uint32(Sint32(Sint8(fetch8())));
    if constexpr (mod == 2) sum += fetch16();
    offset = Uint16(sum);
  }
  i86_cycles_left -= cost[mod][rm];
  // The forms built on BP address the stack segment; a prefix replaces it as it replaces DS.
  constexpr bool stack_form = !direct && (rm == 2 || rm == 3 || rm == 6);
  Uint32 base = i86_prefix_active ? i86_prefix_base : ctx.seg_base[stack_form ? SS : DS];
  i86_ea_offset = offset;
  i86_ea_linear = base + offset;
  return i86_ea_linear;
}

// The r/m operand: the register of the r/m field for ModRM 0xC0 and above, else memory at the
// decoded address, which is handed back for the write of the result.
template <bool word>
inline Uint32 i86_cpu::read_rm(Uint8 modrm, Uint32& address) {
  if (modrm >= 0xC0) {
    if constexpr (word) return ctx.regs[i86_modrm_rm16[modrm]];
    return reinterpret_cast<Uint8*>(ctx.regs)[i86_modrm_rm8[modrm]];
  }
  address = i86_ea_decode(modrm);
  if constexpr (word) return i86_mem_read_word(address);
  return read8(address);
}

template <bool word>
inline void i86_cpu::write_rm(Uint8 modrm, Uint32 address, Uint32 value) {
  if (modrm >= 0xC0) {
    if constexpr (word)
      ctx.regs[i86_modrm_rm16[modrm]] = Uint16(value);
    else
      reinterpret_cast<Uint8*>(ctx.regs)[i86_modrm_rm8[modrm]] = Uint8(value);
  } else if constexpr (word) {
    i86_mem_write_word(address, Uint16(value));
  } else {
    write8(address, Uint8(value));
  }
}

// The register of the reg field.
template <bool word>
inline Uint32 i86_cpu::read_reg(Uint8 modrm) {
  if constexpr (word) return ctx.regs[i86_modrm_reg16[modrm]];
  return reinterpret_cast<Uint8*>(ctx.regs)[i86_modrm_reg8[modrm]];
}

template <bool word>
inline void i86_cpu::write_reg(Uint8 modrm, Uint32 value) {
  if constexpr (word)
    ctx.regs[i86_modrm_reg16[modrm]] = Uint16(value);
  else
    reinterpret_cast<Uint8*>(ctx.regs)[i86_modrm_reg8[modrm]] = Uint8(value);
}

// ES:, CS:, SS:, DS:: the segment's base as it is now replaces the default data segment for the
// rest of the step; the prefixed instruction runs at once, with no budget check or interrupt in
// between.
template <int s>
void i86_cpu::op_segment_prefix() {
  i86_prefix_active = 1;
  i86_prefix_base = ctx.seg_base[s];
  i86_cycles_left -= i86_timing.segment_prefix;
  chain_next_opcode();
}
