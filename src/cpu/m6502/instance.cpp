// One 6502: its memory array, reset, context copies and counters.
#include <cstring>

#include "cpu/m6502/state.h"
#include "ground/log.h"

// Registers stay as they are, so PC still holds the old array's vector until reset() reads the new
// one.
void m6502_cpu::set_memory(Uint8* array) {
  if (!array) {
    LOGW("6502: no memory array was given; the CPU runs on an empty one of its own");
    memory = detached_memory;
    return;
  }
  memory = array;
}

void m6502_cpu::reset() {
  using namespace m6502;
  regs.p = U | I | Z;
  regs.burn_cycles = reset_cycles;
  regs.pc = array_word(memory, reset_vector);
  regs.irq_pending = 0;
  regs.jammed = 0;
  jam_reported = false;
}

void m6502_cpu::get_context(Uint8* buffer) const { std::memcpy(buffer, &regs, sizeof regs); }

// The buffer must hold context_size() bytes but needs no alignment, as the copy is bytewise. Owed
// cycles, a pending IRQ and the total are loaded as stored.
void m6502_cpu::set_context(const Uint8* buffer) {
  std::memcpy(&regs, buffer, sizeof regs);
  regs.pc &= 0xFFFF;
  regs.jammed = 0;
}

Uint32 m6502_cpu::total_cycles(bool reset) {
  Uint32 total = regs.total_cycles;
  if (reset) regs.total_cycles = 0;
  return total;
}
