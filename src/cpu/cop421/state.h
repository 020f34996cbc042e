// What one cop421_cpu holds: registers, data memory, return stack, instruction timer and the
// board's port callbacks, with the steps every instruction group shares.
#pragma once
#include "cpu/cop421/cop421.h"

namespace cop421 {

constexpr Uint32 program_mask = 0x3FF;  // 1 KiB of program memory
constexpr Uint32 ram_rows = 4, ram_digits = 16;
constexpr Uint32 stack_levels = 3;

// The instruction timer's count runs 0, 1, ..., 1024 and the tick that finds it above 1023
// raises the flag and starts it again at 0: the flag rises once every 1,025 instruction cycles,
// one more than the data sheet's 1,024. Kept on purpose: the board's program has always been
// run with this period.
constexpr Uint32 timer_last_count = 1023;

struct state {
  const Uint8* program = nullptr;
  Uint32 pc = 0;                    // 10 bits
  Uint32 stack[stack_levels] = {};  // return addresses: SA (top), SB, SC
  Uint8 a = 0;                      // accumulator
  Uint8 br = 0, bd = 0;             // RAM row and digit select
  Uint8 ram[ram_rows][ram_digits] = {};
  Uint8 c = 0;    // carry
  Uint8 en = 0;   // enable register
  Uint8 g = 0;    // G output register
  Uint8 q = 0;    // L output latch
  Uint8 l = 0;    // last value read from the L port
  Uint8 sio = 0;  // serial shift register
  bool skip = false;
  Uint32 timer_count = 0;
  Uint8 timer_flag = 0;
  cop421_ports ports;
};

inline Uint8 program_byte(const state& s, Uint32 address) { return s.program[address & program_mask]; }
inline void advance_pc(state& s) { s.pc = (s.pc + 1) & program_mask; }

// Any row and digit select, even one loaded from an out-of-range value, lands inside the RAM.
inline Uint8& ram_at(state& s, Uint32 row, Uint32 digit) { return s.ram[row % ram_rows][digit % ram_digits]; }
inline Uint8& m(state& s) { return ram_at(s, s.br, s.bd); }

// The return stack: a call pushes the address after it; what was at the bottom is lost. A return
// pops and clears the bottom.
inline void cop421_push_pc(state& s) {
  s.stack[2] = s.stack[1];
  s.stack[1] = s.stack[0];
  s.stack[0] = s.pc;
}
inline void cop421_pop_pc(state& s) {
  s.pc = s.stack[0] & program_mask;
  s.stack[0] = s.stack[1];
  s.stack[1] = s.stack[2];
  s.stack[2] = 0;
}

inline void cop421_tick_timer(state& s) {
  if (s.timer_count > timer_last_count) {
    s.timer_count = 0;
    s.timer_flag = 1;
  } else {
    ++s.timer_count;
  }
}

// Port access through the board's callbacks.
inline Uint8 cop421_read_g(state& s) { return s.ports.read_g ? s.ports.read_g(s.ports.board) : 0; }
inline Uint8 cop421_read_l(state& s) { return s.ports.read_l ? s.ports.read_l(s.ports.board) : 0; }
inline Uint8 cop421_read_si(state& s) { return s.ports.read_si ? s.ports.read_si(s.ports.board) : 0; }
inline void cop421_write_d(state& s, Uint8 v) {
  if (s.ports.write_d) s.ports.write_d(s.ports.board, v);
}
inline void cop421_write_l(state& s, Uint8 v) {
  if (s.ports.write_l) s.ports.write_l(s.ports.board, v);
}
inline void cop421_write_so(state& s, Uint8 v) {
  if (s.ports.write_so) s.ports.write_so(s.ports.board, v);
}

// The bit that SKMBZ and SKGBZ test, from their codes 0x01, 0x11, 0x03, 0x13 (bits 0 to 3).
inline int tested_bit(Uint8 code) { return (code & 0x02) | ((code >> 4) & 1); }

// Opcodes that take a second byte.
inline bool is_two_byte(Uint8 op) {
  return op == 0x23 || op == 0x33 || (op >= 0x60 && op <= 0x63) || (op >= 0x68 && op <= 0x6B);
}

// The instruction groups; a one-byte instruction runs with PC past it, a two-byte one with PC
// past both bytes.
void run_one_byte(state& s, Uint8 op);
void run_two_byte(state& s, Uint8 op, Uint8 second);

Uint32 run(state& s, Uint32 cycles);

}  // namespace cop421
