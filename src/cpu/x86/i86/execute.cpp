// The execute call and the step: one opcode fetched and dispatched through the table, with the
// instructions that run the next opcode at once (prefixes, LOCK, POP SS, MOV SS, STI, POPF with
// TF) chaining into it within the same step.
#include <climits>

#include "cpu/x86/i86/access.h"

// Runs whole steps until the budget is spent. The result counts the overrun of the last step and
// the interrupt entries of the call; entries owed from before the call come out of the budget.
Uint32 i86_cpu::execute(Uint32 cycles) {
  const Sint32 requested = Sint32(cycles);
  if (!i86_opcode_mem) return cycles;  // no memory to run from yet: the slice passes idle
  i86_cycles_left = requested - ctx.owed_cycles;
  ctx.owed_cycles = 0;
  while (i86_cycles_left > 0) step();
  i86_cycles_left -= ctx.owed_cycles;
  ctx.owed_cycles = 0;
  return Uint32(requested - i86_cycles_left);
}

Sint32 i86_cpu::i86_step() {
  constexpr Sint32 unlimited = INT_MAX / 2;
  i86_cycles_left = unlimited;
  if (i86_opcode_mem) step();
  // HLT ends the budget it was given rather than charging for itself: in a step it charged nothing.
  if (i86_cycles_left == 0) return 0;
  return unlimited - i86_cycles_left;
}

void i86_cpu::step() {
  i86_prefix_active = 0;
  chain_links = 0;
  ctx.prev_pc = restart_pc = ctx.pc;
  run_next_opcode();
}

void i86_cpu::run_next_opcode() {
  const Uint8 opcode = fetch8();
  (this->*i86_op_table[opcode])();
}

// A step is a handful of opcodes at most; memory full of prefixes (or of STI, or of repeat
// prefixes, which cost nothing) would chain without end, so past the limit the step ends, at the
// cost of a NOP, and the next opcode starts the next step.
void i86_cpu::chain_next_opcode() {
  if (chain_cut()) return;
  run_next_opcode();
}

bool i86_cpu::chain_cut() {
  if (++chain_links <= max_chain_links) return false;
  i86_cycles_left -= i86_timing.no_operation;
  return true;
}

void i86_cpu::chain_next_instruction() {
  restart_pc = ctx.pc;
  chain_next_opcode();
}
