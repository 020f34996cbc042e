// Branches, jumps, calls, returns and the software interrupts. Every new PC and stack pointer is
// taken modulo 0x10000; PC already points past the instruction when a handler runs.
#include <utility>

#include "cpu/m6809/handlers.h"

namespace m6809 {

namespace {

constexpr Uint32 long_branch_taken_cycles = 1;
constexpr Uint32 vector_swi3 = 0xFFF2, vector_swi2 = 0xFFF4, vector_swi = 0xFFFA;

// The sixteen conditions in opcode order: BRA, BRN, BHI, BLS, BCC, BCS, BNE, BEQ, BVC, BVS, BPL,
// BMI, BGE, BLT, BGT, BLE.
template <unsigned CONDITION>
inline bool holds(const state& c) {
  // Each odd condition negates the even one before it. N differing from V means signed less: 0x80
  // - 0x01 gives 0x7F with N clear and V set, so BLT holds for -128 against 1.
  switch (CONDITION) {
    case 0x0: return true;
    case 0x1: return false;
    case 0x2: return !flag_c(c) && !flag_z(c);
    case 0x3: return flag_c(c) || flag_z(c);
    case 0x4: return !flag_c(c);
    case 0x5: return flag_c(c);
    case 0x6: return !flag_z(c);
    case 0x7: return flag_z(c);
    case 0x8: return !flag_v(c);
    case 0x9: return flag_v(c);
    case 0xA: return !flag_n(c);
    case 0xB: return flag_n(c);
    case 0xC: return flag_n(c) == flag_v(c);
    case 0xD: return flag_n(c) != flag_v(c);
    case 0xE: return !flag_z(c) && flag_n(c) == flag_v(c);
    default: return flag_z(c) || flag_n(c) != flag_v(c);
  }
}

inline Uint32 sign8(Uint32 v) { return static_cast<Uint32>(static_cast<Sint32>(static_cast<Sint8>(v))); }

template <unsigned CONDITION>
void op_branch(state& c) {
  // A two-byte branch at 0x1000 has PC 0x1002 here; offset 0xFE adds 0xFFFFFFFE, and the sum wraps
  // to 0x1000, the branch itself.
  if (holds<CONDITION>(c)) c.pc = (c.pc + sign8(operand_byte(c, 0))) & 0xFFFF;
}

template <unsigned CONDITION>
void op_long_branch(state& c) {
  if (holds<CONDITION>(c)) {
    c.cycles += long_branch_taken_cycles;
    // A 16-bit offset needs no sign extension because the sum is cut to 16 bits: 0x1004 + 0xFFFC
    // gives 0x1000.
    c.pc = (c.pc + operand_word(c, 0)) & 0xFFFF;
  }
}

inline void call(state& c, Uint32 target) {
  push16(c, c.s, c.pc);
  c.pc = target & 0xFFFF;
}

void op_lbra(state& c) { c.pc = (c.pc + operand_word(c, 0)) & 0xFFFF; }
void op_lbsr(state& c) { call(c, c.pc + operand_word(c, 0)); }
void op_bsr(state& c) { call(c, c.pc + sign8(operand_byte(c, 0))); }
void op_jmp(state& c) { c.pc = effective_address(c, 0); }
// The target is worked out before call() pushes PC. Indexed offset bytes move PC, so the other
// order would stack a return address inside the instruction.
void op_jsr(state& c) { call(c, effective_address(c, 0)); }
void op_rts(state& c) { c.pc = pull16(c, c.s); }

// CC comes off first because its E bit tells which frame lies on the stack: three bytes after a
// FIRQ, twelve after push_all. The pulls reverse the push order, and the cycles added equal the
// bytes pulled, 3 or 12.
void op_rti(state& c) {
  write_cc(c, pull8(c, c.s));
  c.cycles += 1;
  if (c.flag_bits & cc_e) {
    c.a = pull8(c, c.s);
    c.b = pull8(c, c.s);
    c.dp = pull8(c, c.s);
    c.x = pull16(c, c.s);
    c.y = pull16(c, c.s);
    c.u = pull16(c, c.s);
    c.cycles += 3 * 1 + 3 * 2;
  }
  c.pc = pull16(c, c.s);
  c.cycles += 2;
}

template <Uint32 VECTOR, Uint32 MASKS>
void op_software_interrupt(state& c) {
  c.flag_bits |= cc_e;
  push_all(c);
  c.flag_bits |= MASKS;
  c.pc = read16(c, VECTOR);
}

template <unsigned... CONDITIONS>
void install_branches(handler_pages& pages, std::integer_sequence<unsigned, CONDITIONS...>) {
  ((pages[0][0x20 + CONDITIONS] = op_branch<CONDITIONS>), ...);
  ((pages[1][0x20 + CONDITIONS] = op_long_branch<CONDITIONS>), ...);
}

}  // namespace

void install_flow_group(handler_pages& pages) {
  install_branches(pages, std::make_integer_sequence<unsigned, 16>{});
  pages[0][0x16] = op_lbra;
  pages[0][0x17] = op_lbsr;
  pages[0][0x8D] = op_bsr;
  for (Uint32 op : {0x0Eu, 0x6Eu, 0x7Eu}) pages[0][op] = op_jmp;
  for (Uint32 op : {0x9Du, 0xADu, 0xBDu}) pages[0][op] = op_jsr;
  pages[0][0x39] = op_rts;
  pages[0][0x3B] = op_rti;
  pages[0][0x3F] = op_software_interrupt<vector_swi, cc_f | cc_i>;
  pages[1][0x3F] = op_software_interrupt<vector_swi2, 0>;
  pages[2][0x3F] = op_software_interrupt<vector_swi3, 0>;
}

}  // namespace m6809
