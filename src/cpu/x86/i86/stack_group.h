// The stack (PUSH, POP of registers, segment registers and memory, PUSHF, POPF) and the ports.
#pragma once
#include "cpu/x86/i86/addressing.h"

// PUSH SP pushes the value SP has after its decrement.
template <int r>
void i86_cpu::op_push_reg() {
  i86_push(r == SP ? Uint16(ctx.regs[SP] - 2) : ctx.regs[r]);
  i86_cycles_left -= i86_timing.push_reg;
}

// POP SP keeps the popped word (the pop's increment is overwritten).
template <int r>
void i86_cpu::op_pop_reg() {
  ctx.regs[r] = i86_pop();
  i86_cycles_left -= i86_timing.pop_reg;
}

template <int s>
void i86_cpu::op_push_sreg() {
  i86_push(ctx.sregs[s]);
  i86_cycles_left -= i86_timing.push_sreg;
}

// POP SS runs the next instruction at once, like MOV SS.
template <int s>
void i86_cpu::op_pop_sreg() {
  load_segment(s, i86_pop());
  i86_cycles_left -= i86_timing.pop_sreg;
  if constexpr (s == SS) chain_next_instruction();
}

// 0x8F: the word is popped before the address is decoded; the reg field is not looked at.
inline void i86_cpu::op_pop_rm() {
  Uint8 modrm = fetch8();
  Uint16 v = i86_pop();
  Uint32 address = modrm >= 0xC0 ? 0 : i86_ea_decode(modrm);
  write_rm<true>(modrm, address, v);
  i86_cycles_left -= modrm >= 0xC0 ? i86_timing.pop_reg : i86_timing.pop_mem;
}

// The flags word as the chip pushes it: bits 1 and 12-15 always set. Interrupt entries push
// through here too.
inline void i86_cpu::op_pushf() {
  i86_cycles_left -= i86_timing.push_flags;
  i86_push(Uint16(compose_flags() | 0xF002));
}

// POPF (and the flag pop of IRET). With TF loaded, one more instruction runs, then the trap;
// then a pending maskable request is taken when IF is set.
inline void i86_cpu::op_popf() {
  expand_flags(i86_pop());
  i86_cycles_left -= i86_timing.pop_flags;
  if (ctx.trap_flag) {
    chain_next_instruction();
    i86_interrupt(1);
  }
  take_pending_irq();
}

// IN and OUT, with the port from an immediate byte or from DX. A word is two byte accesses, low
// then high, the second port number wrapping at 16 bits.
template <bool word, bool out, bool imm>
void i86_cpu::op_port() {
  Uint16 port = imm ? fetch8() : ctx.regs[DX];
  if constexpr (out) {
    port_out(port, reg8(AL));
    if constexpr (word) port_out(Uint16(port + 1), reg8(AH));
  } else {
    reg8(AL) = port_in(port);
    if constexpr (word) reg8(AH) = port_in(Uint16(port + 1));
  }
  const auto& t = i86_timing;
  if constexpr (out)
    i86_cycles_left -= imm ? (word ? t.out_word_imm : t.out_byte_imm) : (word ? t.out_word_dx : t.out_byte_dx);
  else
    i86_cycles_left -= imm ? (word ? t.in_word_imm : t.in_byte_imm) : (word ? t.in_word_dx : t.in_byte_dx);
}
