// Data movement: MOV in its register, memory, immediate and direct-address forms, XCHG, the
// segment-register moves, LEA, LDS and LES, XLAT, CBW, CWD, LAHF and SAHF.
#pragma once
#include "cpu/x86/i86/addressing.h"

// 0x88-0x8B: between a register and a register or memory.
template <bool word, bool to_reg>
void i86_cpu::op_mov_rm() {
  Uint8 modrm = fetch8();
  const auto& t = i86_timing;
  if constexpr (to_reg) {
    Uint32 address = 0;
    write_reg<word>(modrm, read_rm<word>(modrm, address));
    if (modrm >= 0xC0)
      i86_cycles_left -= word ? t.move_word_reg : t.move_byte_reg;
    else
      i86_cycles_left -= word ? t.move_word_from_mem : t.move_byte_from_mem;
  } else {
    Uint32 address = modrm >= 0xC0 ? 0 : i86_ea_decode(modrm);
    write_rm<word>(modrm, address, read_reg<word>(modrm));
    if (modrm >= 0xC0)
      i86_cycles_left -= word ? t.move_word_reg : t.move_byte_reg;
    else
      i86_cycles_left -= word ? t.move_word_to_mem : t.move_byte_to_mem;
  }
}

// 0xC6, 0xC7: the reg field is ignored; the immediate follows any displacement.
template <bool word>
void i86_cpu::op_mov_rm_imm() {
  Uint8 modrm = fetch8();
  Uint32 address = modrm >= 0xC0 ? 0 : i86_ea_decode(modrm);
  write_rm<word>(modrm, address, word ? fetch16() : fetch8());
  const auto& t = i86_timing;
  if (modrm >= 0xC0)
    i86_cycles_left -= word ? t.move_word_imm_reg : t.move_byte_imm_reg;
  else
    i86_cycles_left -= word ? t.move_word_imm_mem : t.move_byte_imm_mem;
}

template <int r>
void i86_cpu::op_mov_reg8_imm() {
  reg8(r) = fetch8();
  i86_cycles_left -= i86_timing.move_byte_imm_reg;
}

template <int r>
void i86_cpu::op_mov_reg16_imm() {
  ctx.regs[r] = fetch16();
  i86_cycles_left -= i86_timing.move_word_imm_reg;
}

// 0xA0-0xA3: AL or AX and a direct address in the data segment; no effective address is decoded.
template <bool word, bool to_memory>
void i86_cpu::op_mov_acc_direct() {
  Uint32 address = data_base() + fetch16();
  const auto& t = i86_timing;
  if constexpr (to_memory) {
    if constexpr (word)
      i86_mem_write_word(address, ctx.regs[AX]);
    else
      write8(address, reg8(AL));
    i86_cycles_left -= word ? t.move_acc_to_addr16 : t.move_acc_to_addr8;
  } else {
    if constexpr (word)
      ctx.regs[AX] = i86_mem_read_word(address);
    else
      reg8(AL) = read8(address);
    i86_cycles_left -= word ? t.move_acc_from_addr16 : t.move_acc_from_addr8;
  }
}

// 0x86, 0x87: memory is read once, then written once.
template <bool word>
void i86_cpu::op_xchg_rm() {
  Uint8 modrm = fetch8();
  Uint32 address = 0;
  Uint32 v = read_reg<word>(modrm);
  write_reg<word>(modrm, read_rm<word>(modrm, address));
  write_rm<word>(modrm, address, v);
  const auto& t = i86_timing;
  if (modrm >= 0xC0)
    i86_cycles_left -= word ? t.exchange_word_reg : t.exchange_byte_reg;
  else
    i86_cycles_left -= word ? t.exchange_word_mem : t.exchange_byte_mem;
}

template <int r>
void i86_cpu::op_xchg_acc() {
  Uint16 v = ctx.regs[AX];
  ctx.regs[AX] = ctx.regs[r];
  ctx.regs[r] = v;
  i86_cycles_left -= i86_timing.exchange_acc;
}

// 0x8C: reg 0-3 names ES, CS, SS, DS. Reg 4-7 only costs its cycles: no address is decoded, so
// displacement bytes that follow run as the next opcodes.
inline void i86_cpu::op_mov_rm_sreg() {
  Uint8 modrm = fetch8();
  bool reg_form = modrm >= 0xC0;
  i86_cycles_left -= reg_form ? i86_timing.move_reg_from_sreg : i86_timing.move_mem_from_sreg;
  if (modrm & 0x20) return;
  Uint32 address = reg_form ? 0 : i86_ea_decode(modrm);
  write_rm<true>(modrm, address, ctx.sregs[(modrm >> 3) & 3]);
}

// 0x8E: loads ES, SS or DS (reg 0, 2, 3); reg 1 (CS) and 4-7 read the source and load nothing.
// A load of SS runs the next instruction at once, so no interrupt comes between it and the load
// of SP that normally follows.
inline void i86_cpu::op_mov_sreg_rm() {
  Uint8 modrm = fetch8();
  Uint32 address = 0;
  Uint16 v = Uint16(read_rm<true>(modrm, address));
  i86_cycles_left -= modrm >= 0xC0 ? i86_timing.move_sreg_from_reg : i86_timing.move_sreg_from_mem;
  int s = (modrm >> 3) & 7;
  if (s == CS || s > DS) return;
  load_segment(s, v);
  if (s == SS) chain_next_instruction();
}

// LEA takes the offset alone. Its register form has no address to take: it loads the offset of
// the last address decoded, and never reaches the table of memory forms.
inline void i86_cpu::op_lea() {
  Uint8 modrm = fetch8();
  if (modrm < 0xC0) i86_ea_decode(modrm);
  write_reg<true>(modrm, i86_ea_offset);
  i86_cycles_left -= i86_timing.load_effective_address;
}

// LES (0xC4), LDS (0xC5): offset and segment from four bytes of memory. The register form reads
// the segment beside the last address decoded.
template <int s>
void i86_cpu::op_load_far_pointer() {
  Uint8 modrm = fetch8();
  Uint32 address = 0;
  write_reg<true>(modrm, read_rm<true>(modrm, address));
  load_segment(s, i86_mem_read_word(i86_ea_linear + 2));
  i86_cycles_left -= i86_timing.load_far_pointer;
}

// XLAT: AL from the data segment at BX + AL.
inline void i86_cpu::op_xlat() {
  reg8(AL) = read8(data_base() + ctx.regs[BX] + reg8(AL));
  i86_cycles_left -= i86_timing.translate_byte;
}

inline void i86_cpu::op_cbw() {
  ctx.regs[AX] = Uint16(Sint16(Sint8(reg8(AL))));
  i86_cycles_left -= i86_timing.convert_byte_word;
}

inline void i86_cpu::op_cwd() {
  ctx.regs[DX] = (ctx.regs[AX] & 0x8000) ? 0xFFFF : 0;
  i86_cycles_left -= i86_timing.convert_word_dword;
}

// LAHF: the low byte of FLAGS as the chip has it, bit 1 set.
inline void i86_cpu::op_lahf() {
  reg8(AH) = Uint8(compose_flags() | 0x02);
  i86_cycles_left -= i86_timing.load_ah_flags;
}

// SAHF: SF, ZF, AF, PF and CF from AH; the other flags keep their values.
inline void i86_cpu::op_sahf() {
  Uint16 w = Uint16((compose_flags() & 0xFF00) | reg8(AH));
  expand_flags(w);
  i86_cycles_left -= i86_timing.store_ah_flags;
}
