// The board's interrupt requests. They act between execute calls (the scheduler delivers a
// driver's interrupts after the CPU's slice), on the stored registers; the entry's 7 cycles are
// owed and paid at the start of the next call, so they count towards the slice that takes them.
#include "cpu/m6502/state.h"

namespace {

using namespace m6502;

void enter_interrupt(m6502_cpu& cpu, Uint16 vector) {
  m6502_context& r = cpu.regs;
  r.pc = push_interrupt_frame(cpu.memory, r.s, static_cast<Uint16>(r.pc), r.p, vector);
  r.p = static_cast<Uint8>((r.p & ~B) | I | U);
  r.burn_cycles += interrupt_cycles;
}

void request_irq(m6502_cpu& cpu) {
  if (cpu.regs.jammed) return;
  if (cpu.regs.p & I) {
    cpu.regs.irq_pending = 1;
    cpu.regs.p |= U;
    return;
  }
  enter_interrupt(cpu, irq_vector);
}

}  // namespace

void m6502_cpu::irq() { request_irq(*this); }

void m6502_cpu::nmi() {
  if (!regs.jammed) enter_interrupt(*this, nmi_vector);
}
