// The instruction loop. Interrupt lines are looked at only at the start of a call and right after
// the instruction that follows an EI, so a line raised during a call waits for the next one.
#include "cpu/z80/cycle_tables.h"
#include "cpu/z80/state.h"

namespace {

inline void run_one_instruction() {
  Uint8 op = z80::next_byte();
  z80::step_r();
  z80_cycle_count += z80_cycles_main[op];
  z80::execute_main(op);
}

}  // namespace

Uint32 z80_execute(Uint32 cycles) {
  z80_cycle_count = 0;
  z80_cycles_requested = cycles;
  if (cycles == 0) return 0;
  z80::check_interrupts();
  while (z80_cycle_count < cycles) {
    run_one_instruction();
    if (z80_regs.ei_pending) {
      // The instruction after EI runs whatever the budget; a chain of EIs extends the delay.
      do {
        z80_regs.ei_pending = 0;
        run_one_instruction();
      } while (z80_regs.ei_pending);
      if (z80_cycle_count < cycles) z80::check_interrupts();
    }
  }
  return z80_cycle_count;
}
