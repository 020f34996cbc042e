// What one m6809_cpu holds: registers, lazy condition codes, counters, interrupt requests, the
// board's bus and the decoding state of the instruction being run, with the accessors every
// instruction group shares.
#pragma once
#include <array>

#include "cpu/m6809/m6809.h"

namespace m6809 {

struct state;
using handler = void (*)(state&);

// How an opcode finds its operand.
enum class mode : Uint8 {
  direct = 0,
  inherent = 1,
  relative = 2,
  immediate = 3,
  indexed = 4,
  extended = 5,
  prefix = 6
};

// One opcode of a page: its addressing mode, base cycles, length in bytes (prefix included on
// pages 1 and 2) and handler.
struct opcode {
  mode kind;
  Uint8 cycles;
  Uint8 length;
  handler run;
};
using page = std::array<opcode, 256>;

// Page 0 holds the single-byte opcodes, page 1 those after 0x10, page 2 those after 0x11.
const page* opcode_pages();

constexpr unsigned fetch_bytes = 5;  // the longest instruction

struct state {
  // A, B and DP hold 8 bits; X, Y, U, S and PC 16 bits.
  Uint32 a = 0, b = 0, dp = 0, x = 0, y = 0, u = 0, s = 0, pc = 0;

  // Condition codes, kept as the raw values of the last instruction that set each flag:
  // E, F and I as bits; N from bit 7 of `n_source`; Z from the low 8 bits and C from bit 8 of
  // `zc_result`; V from bit 7 of (NOT (v1 XOR v2)) AND (v1 XOR vr); H from bit 4 of the sum of
  // the low nibbles of h1 and h2.
  Uint32 flag_bits = 0, n_source = 0, zc_result = 0, v_operand1 = 0, v_operand2 = 0, v_result = 0;
  Uint32 h_operand1 = 0, h_operand2 = 0;

  Uint32 cycles = 0;  // counts up across calls, wrapping
  Uint32 threshold = 0xFFFFFFFF;
  void (*cycle_callback)(void*) = nullptr;
  void* cycle_argument = nullptr;

  Sint32 nmi_pending = 0, firq_pending = 0, irq_pending = 0;

  Uint8* memory = nullptr;
  // Data reads and writes: the board's handlers, or the memory array when the board has none.
  Uint8 (*read)(void* board, Uint16 address) = nullptr;
  void* read_board = nullptr;
  void (*write)(void* board, Uint16 address, Uint8 value) = nullptr;
  void* write_board = nullptr;
  m6809_trap_fn trap = nullptr;
  void* trap_argument = nullptr;
  const page* pages = opcode_pages();

  // The instruction being run: its mode, the bytes fetched at its address and the next operand
  // byte among them.
  mode kind = mode::inherent;
  Uint8 fetched[fetch_bytes] = {};
  const Uint8* operand = fetched + 1;
};


// Condition-code bits.
constexpr Uint32 cc_e = 0x80, cc_f = 0x40, cc_h = 0x20, cc_i = 0x10, cc_n = 0x08, cc_z = 0x04, cc_v = 0x02, cc_c = 0x01;

inline bool flag_n(const state& c) { return c.n_source & 0x80; }
inline bool flag_z(const state& c) { return (c.zc_result & 0xFF) == 0; }
inline bool flag_c(const state& c) { return c.zc_result & 0x100; }
inline bool flag_v(const state& c) { return (~(c.v_operand1 ^ c.v_operand2) & (c.v_operand1 ^ c.v_result)) & 0x80; }
inline bool flag_h(const state& c) { return ((c.h_operand1 & 0xF) + (c.h_operand2 & 0xF)) & 0x10; }

inline Uint32 build_cc(const state& c) {
  return c.flag_bits | (flag_h(c) ? cc_h : 0) | (flag_n(c) ? cc_n : 0) | (flag_z(c) ? cc_z : 0) |
         (flag_v(c) ? cc_v : 0) | (flag_c(c) ? cc_c : 0);
}

// Sets the lazy fields so that build_cc gives back exactly the low 8 bits of `value`.
inline void write_cc(state& c, Uint32 value) {
  value &= 0xFF;
  c.flag_bits = value & (cc_e | cc_f | cc_i);
  c.n_source = (value << 4) & 0x80;
  c.zc_result = ((value << 8) & 0x100) | (~value & cc_z);
  c.v_operand1 = c.v_operand2 = 0;
  c.v_result = (value << 6) & 0x80;
  c.h_operand1 = c.h_operand2 = (value >> 2) & 8;
}

// Flag recording shared by the instruction groups.
inline void keep_c(state& c, Uint32 value) { c.zc_result = value | (c.zc_result & 0x100); }
inline void clear_v(state& c) { c.v_operand1 = c.v_result; }
// The overflow of a - m = r: the operands differ in sign and the result's sign is not a's.
inline void set_v_sub(state& c, Uint32 a, Uint32 m, Uint32 r) {
  c.v_operand1 = a;
  c.v_operand2 = ~m;
  c.v_result = r;
}
inline void set_v_add(state& c, Uint32 a, Uint32 m, Uint32 r) {
  c.v_operand1 = a;
  c.v_operand2 = m;
  c.v_result = r;
}

// Data accesses through the bus; 16-bit values high byte first, the second address wrapping.
inline Uint8 read8(state& c, Uint32 address) { return c.read(c.read_board, static_cast<Uint16>(address)); }
inline void write8(state& c, Uint32 address, Uint32 value) {
  c.write(c.write_board, static_cast<Uint16>(address), static_cast<Uint8>(value));
}
inline Uint32 read16(state& c, Uint32 address) {
  Uint32 high = read8(c, address);
  return (high << 8) | read8(c, (address + 1) & 0xFFFF);
}
inline void write16(state& c, Uint32 address, Uint32 value) {
  write8(c, address, value >> 8);
  write8(c, (address + 1) & 0xFFFF, value);
}

// Stacks: a push lowers the pointer first, a pull raises it after the read.
inline void push8(state& c, Uint32& sp, Uint32 value) {
  sp = (sp - 1) & 0xFFFF;
  write8(c, sp, value);
}
inline void push16(state& c, Uint32& sp, Uint32 value) {
  sp = (sp - 2) & 0xFFFF;
  write16(c, sp, value);
}
inline Uint32 pull8(state& c, Uint32& sp) {
  Uint32 v = read8(c, sp);
  sp = (sp + 1) & 0xFFFF;
  return v;
}
inline Uint32 pull16(state& c, Uint32& sp) {
  Uint32 v = read16(c, sp);
  sp = (sp + 2) & 0xFFFF;
  return v;
}

inline Uint32 reg_d(const state& c) { return (c.a << 8) | c.b; }
inline void set_d(state& c, Uint32 value) {
  c.a = (value >> 8) & 0xFF;
  c.b = value & 0xFF;
}

// Operand bytes of the opcode stream.
inline Uint32 operand_byte(const state& c, unsigned i) { return c.operand[i]; }
inline Uint32 operand_word(const state& c, unsigned i) { return (Uint32(c.operand[i]) << 8) | c.operand[i + 1]; }

// The effective address of the instruction's operand; immediate operands are read like data at
// the bytes just behind PC.
Uint32 indexed_address(state& c);
inline Uint32 effective_address(state& c, unsigned operand_size) {
  switch (c.kind) {
    case mode::direct: return (c.dp << 8) | operand_byte(c, 0);
    case mode::extended: return operand_word(c, 0);
    case mode::immediate: return (c.pc - operand_size) & 0xFFFF;
    case mode::indexed: return indexed_address(c);
    default: return 0;
  }
}
inline Uint32 read_operand8(state& c) { return read8(c, effective_address(c, 1)); }
inline Uint32 read_operand16(state& c) { return read16(c, effective_address(c, 2)); }

// Entry to an interrupt or software interrupt: every register pushed on S, CC last (12 cycles).
void push_all(state& c);

// Runs instructions until at least `cycles` have passed.
Uint32 run(state& c, Uint32 cycles);

void get_context(const state& c, m6809_context* context);
void set_context(state& c, const m6809_context* context, unsigned mask);

}  // namespace m6809
