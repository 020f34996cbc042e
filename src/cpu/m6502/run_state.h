// The working registers of one execute call. The loop keeps PC, A, X, Y, S and the flags in this
// local object (flags unpacked) and writes them back when the call ends; only the total is stored
// after every instruction, so memory handlers see the cycles run so far.
#pragma once
#include "cpu/m6502/state.h"

namespace m6502 {

struct run_state {
  m6502_cpu& cpu;
  Uint8* const mem;
  Uint16 pc;
  Uint8 a, x, y, s;
  // Flag holders: N is bit 7 of `n`; Z is set when `z` is zero; the others are set when nonzero
  // (`c` is always 0 or 1, so it can be added).
  Uint8 n, z, c, v, d, i, b;
  Sint32 budget;  // cycles still to run in this call
};

inline run_state begin_run(m6502_cpu& cpu, Sint32 budget) {
  const m6502_context& r = cpu.regs;
  return {.cpu = cpu,
          .mem = cpu.memory,
          .pc = static_cast<Uint16>(r.pc),
          .a = r.a,
          .x = r.x,
          .y = r.y,
          .s = r.s,
          .n = static_cast<Uint8>(r.p & N),
          .z = static_cast<Uint8>((r.p & Z) ? 0 : 1),
          .c = static_cast<Uint8>(r.p & C),
          .v = static_cast<Uint8>(r.p & V),
          .d = static_cast<Uint8>(r.p & D),
          .i = static_cast<Uint8>(r.p & I),
          .b = static_cast<Uint8>(r.p & B),
          .budget = budget};
}

inline Uint8 packed_status(const run_state& r) {
  return static_cast<Uint8>((r.n & N) | (r.v ? V : 0) | U | (r.b ? B : 0) | (r.d ? D : 0) | (r.i ? I : 0) |
                            (r.z ? 0 : Z) | (r.c ? C : 0));
}

inline void load_status(run_state& r, Uint8 p) {
  r.n = p & N;
  r.z = (p & Z) ? 0 : 1;
  r.c = p & C;
  r.v = p & V;
  r.d = p & D;
  r.i = p & I;
  r.b = p & B;
}

inline void end_run(const run_state& r) {
  m6502_context& out = r.cpu.regs;
  out.pc = r.pc;
  out.a = r.a;
  out.x = r.x;
  out.y = r.y;
  out.s = r.s;
  out.p = packed_status(r);
}

inline void charge(run_state& r, Sint32 cycles) {
  r.cpu.regs.total_cycles += static_cast<Uint32>(cycles);
  r.budget -= cycles;
}

inline Uint8 set_nz(run_state& r, Uint8 value) {
  r.n = r.z = value;
  return value;
}

// Instruction bytes, read at PC from the memory array.
inline Uint8 next_byte(run_state& r) { return r.mem[r.pc++]; }
inline Uint16 next_word(run_state& r) {
  Uint16 word = array_word(r.mem, r.pc);
  r.pc = static_cast<Uint16>(r.pc + 2);
  return word;
}

// The stack page of the memory array; S wraps within it.
inline void push(run_state& r, Uint8 value) { r.mem[stack_page + r.s--] = value; }
inline Uint8 pull(run_state& r) { return r.mem[stack_page + ++r.s]; }
inline void push_word(run_state& r, Uint16 value) {
  push(r, static_cast<Uint8>(value >> 8));
  push(r, static_cast<Uint8>(value));
}
inline Uint16 pull_word(run_state& r) {
  Uint8 lo = pull(r);
  return static_cast<Uint16>(lo | (pull(r) << 8));
}

// The IRQ entry of the loop: at the start of a call, and right after CLI or RTI.
inline void enter_irq(run_state& r) {
  r.pc = push_interrupt_frame(r.mem, r.s, r.pc, packed_status(r), irq_vector);
  r.i = 1;
  r.b = 0;
  r.cpu.regs.irq_pending = 0;
  charge(r, interrupt_cycles);
}

}  // namespace m6502
