// The instruction loop. Interrupt lines are looked at only at the start of a call and right after
// the instruction that follows an EI, so a line raised during a call waits for the next one.
#include "cpu/z80/cycle_tables.h"
#include "cpu/z80/state.h"

namespace {

inline void run_one_instruction(z80_cpu& cpu) {
  Uint8 op = z80::next_byte(cpu);
  z80::step_r(cpu);
  cpu.cycle_count += z80_cycles_main[op];
  z80::execute_main(cpu, op);
}

}  // namespace

Uint32 z80_cpu::execute(Uint32 cycles) {
  z80_cpu& cpu = *this;
  cpu.cycle_count = 0;
  cpu.cycles_requested = cycles;
  if (cycles == 0) return 0;
  z80::check_interrupts(cpu);
  while (cpu.cycle_count < cycles) {
    run_one_instruction(cpu);
    if (cpu.regs.ei_pending) {
      // The instruction after EI runs whatever the budget; a chain of EIs extends the delay.
      do {
        cpu.regs.ei_pending = 0;
        run_one_instruction(cpu);
      } while (cpu.regs.ei_pending);
      if (cpu.cycle_count < cycles) z80::check_interrupts(cpu);
    }
  }
  return cpu.cycle_count;
}
