// Branches, jumps, subroutines, interrupts by BRK and RTI, and the status register on the stack.
#pragma once
#include "cpu/m6502/run_state.h"

namespace m6502 {

// Not taken: the offset byte is skipped unread. Taken: one more cycle, two when the target lies
// in another page than the address after the branch.
inline void branch_if(run_state& r, bool taken) {
  if (!taken) {
    ++r.pc;
    return;
  }
  Sint8 offset = static_cast<Sint8>(next_byte(r));
  Uint16 target = static_cast<Uint16>(r.pc + offset);
  charge(r, ((target ^ r.pc) & 0xFF00) ? 2 : 1);
  r.pc = target;
}

// The pointer is read in the memory array; its high byte comes from the same page (the NMOS
// chip does not carry into the pointer's high byte: JMP (0x30FF) reads 0x30FF and 0x3000).
inline void jmp_indirect(run_state& r) {
  Uint16 pointer = next_word(r);
  Uint16 high = static_cast<Uint16>((pointer & 0xFF00) | ((pointer + 1) & 0x00FF));
  r.pc = static_cast<Uint16>(r.mem[pointer] | (r.mem[high] << 8));
}

// Pushes the address of its own last byte, then reads the target.
inline void jsr(run_state& r) {
  push_word(r, static_cast<Uint16>(r.pc + 1));
  r.pc = array_word(r.mem, r.pc);
}

inline void rts(run_state& r) { r.pc = static_cast<Uint16>(pull_word(r) + 1); }

// PHP and BRK push B and bit 5 set, whatever the B holder says.
inline void php(run_state& r) { push(r, packed_status(r) | B | U); }
// B is a real bit of P here: PLP and RTI take it from the pulled byte.
inline void plp(run_state& r) { load_status(r, pull(r)); }

inline void rti(run_state& r) {
  plp(r);
  r.pc = pull_word(r);
}

// The byte after the BRK opcode is skipped; B stays set afterwards; D is left alone.
inline void brk(run_state& r) {
  push_word(r, static_cast<Uint16>(r.pc + 1));
  php(r);
  r.i = 1;
  r.b = 1;
  r.pc = array_word(r.mem, irq_vector);
}

}  // namespace m6502
