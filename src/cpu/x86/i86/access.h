// What every instruction group shares: instruction-byte fetches, data and port accesses, the
// stack, segment loads and the flags kept as raw values. All inline: the handlers call them on
// every instruction.
#pragma once
#include <bit>

#include "cpu/x86/i86/i86.h"
#include "cpu/x86/i86/tables.h"

static_assert(std::endian::native == std::endian::little, "byte registers are the halves of the word registers");

// Instruction bytes: read straight from the memory array at `pc` & the fetch mask; `pc` itself is
// never wrapped.
inline Uint8 i86_cpu::fetch8() { return i86_opcode_mem[ctx.pc++ & i86_fetch_mask]; }
inline Uint16 i86_cpu::fetch16() {
  Uint8 lo = fetch8();
  return Uint16(lo | fetch8() << 8);
}

// Data: one bus call per byte, every address masked to the 20 address lines. A word is its low
// byte at the address and its high byte at the next linear address (not wrapped in the segment).
inline Uint8 i86_cpu::read8(Uint32 address) { return mem_read.call(mem_read.board, address & i86_address_lines); }
inline void i86_cpu::write8(Uint32 address, Uint8 value) {
  mem_write.call(mem_write.board, address & i86_address_lines, value);
}
inline Uint16 i86_cpu::i86_mem_read_word(Uint32 address) {
  Uint8 lo = read8(address);
  return Uint16(lo | read8(address + 1) << 8);
}
inline void i86_cpu::i86_mem_write_word(Uint32 address, Uint16 value) {
  write8(address, Uint8(value));
  write8(address + 1, Uint8(value >> 8));
}

// The stack, always in SS whatever prefix is in force; SP wraps at 16 bits.
inline void i86_cpu::i86_push(Uint16 value) {
  ctx.regs[SP] = Uint16(ctx.regs[SP] - 2);
  i86_mem_write_word(ctx.seg_base[SS] + ctx.regs[SP], value);
}
inline Uint16 i86_cpu::i86_pop() {
  Uint16 value = i86_mem_read_word(ctx.seg_base[SS] + ctx.regs[SP]);
  ctx.regs[SP] = Uint16(ctx.regs[SP] + 2);
  return value;
}

inline Uint8 i86_cpu::port_in(Uint16 port) { return port_read.call(port_read.board, port); }
inline void i86_cpu::port_out(Uint16 port, Uint8 value) { port_write.call(port_write.board, port, value); }

// Tells the board where the program went (far transfers, returns, interrupt entries, reset).
inline void i86_cpu::report_pc() {
  if (pc_changed.call) pc_changed.call(pc_changed.board, ctx.pc);
}

// Byte register r: the low byte of word register r for AL..BL, the high byte of r - 4 for AH..BH.
inline Uint8& i86_cpu::reg8(int r) { return reinterpret_cast<Uint8*>(ctx.regs)[i86_modrm::byte_index(r)]; }

inline void i86_cpu::load_segment(int s, Uint16 value) {
  ctx.sregs[s] = value;
  ctx.seg_base[s] = Uint32(value) << 4;
}

// A transfer to a 16-bit IP in the current code segment.
inline void i86_cpu::jump_to(Uint16 new_ip) { ctx.pc = (ctx.seg_base[CS] + new_ip) & i86_address_lines; }

// The segment of data operands: the prefix's when one is in force, else DS.
inline Uint32 i86_cpu::data_base() const { return i86_prefix_active ? i86_prefix_base : ctx.seg_base[DS]; }

inline bool i86_cpu::pf() const { return i86_parity_table[ctx.pf_byte] != 0; }

// SF and ZF from the result read as a signed value of the operand's width, PF from its low byte.
template <bool word>
inline void i86_cpu::set_szp(Uint32 r) {
  ctx.sf_value = ctx.zf_value = word ? Sint32(Sint16(r)) : Sint32(Sint8(r));
  ctx.pf_byte = Uint8(r);
}

// The FLAGS word from the raw values. The bits the chip always sets (1 and 12-15) are left 0
// here and set where the word is pushed.
inline Uint16 i86_cpu::compose_flags() const {
  return Uint16((cf() ? 0x001 : 0) | (pf() ? 0x004 : 0) | (af() ? 0x010 : 0) | (zf() ? 0x040 : 0) |
                (sf() ? 0x080 : 0) | (ctx.trap_flag ? 0x100 : 0) | (ctx.int_flag ? 0x200 : 0) |
                (ctx.df_step < 0 ? 0x400 : 0) | (of() ? 0x800 : 0));
}

// Raw values that compose back to w (the parity table gives bit 2 back from 0 or 1).
inline void i86_cpu::expand_flags(Uint16 w) {
  ctx.cf_value = w & 0x001;
  ctx.pf_byte = Uint8(1 - ((w >> 2) & 1));
  ctx.af_value = w & 0x010;
  ctx.zf_value = 1 - ((w >> 6) & 1);
  ctx.sf_value = -Sint32((w >> 7) & 1);
  ctx.trap_flag = Uint8((w >> 8) & 1);
  ctx.int_flag = Uint8((w >> 9) & 1);
  ctx.df_step = (w & 0x400) ? -1 : 1;
  ctx.of_value = w & 0x800;
}
