// Interrupt lines, the acknowledge callbacks and the acceptance of NMI and IRQ (modes 0, 1, 2).
#include <cstdio>

#include "cpu/z80/state.h"

z80_irq_ack_fn z80_irq_ack = z80_default_irq_ack;
z80_nmi_ack_fn z80_nmi_ack = z80_default_nmi_ack;

namespace {

enum : Uint8 { NMI_CYCLES = 11, IM1_CYCLES = 13, IM2_CYCLES = 19, IM0_SWALLOWED_CYCLES = 2 };
enum : Uint16 { NMI_VECTOR = 0x66, IM1_VECTOR = 0x38 };

// Acceptance steps R and, when the CPU sits on a HALT, moves PC past it so the return address
// is the instruction after the HALT.
void leave_halt_and_step_r() {
  z80::step_r();
  if (z80_regs.halted) {
    ++z80_regs.pc.w;
    z80_regs.halted = 0;
  }
}

void jump_to_handler(Uint16 target, Uint8 cycles) {
  z80_cycle_count += cycles;
  z80::push(z80_regs.pc.w);
  z80_regs.pc.w = target;
}

}  // namespace

void z80_set_irq_line(int state) { z80_regs.irq_line = static_cast<Uint8>(state); }
void z80_set_nmi_line(int state) { z80_regs.nmi_line = static_cast<Uint8>(state); }
void z80_set_irq_ack_callback(z80_irq_ack_fn callback) { z80_irq_ack = callback ? callback : z80_default_irq_ack; }
void z80_set_nmi_ack_callback(z80_nmi_ack_fn callback) { z80_nmi_ack = callback ? callback : z80_default_nmi_ack; }

int z80_default_irq_ack(int) {
  z80_set_irq_line(0);
  return 0xFF;
}

int z80_default_nmi_ack() {
  z80_set_nmi_line(0);
  return 0;
}

void z80_service_nmi() {
  z80_nmi_ack();
  leave_halt_and_step_r();
  z80_regs.iff1 = 0;
  jump_to_handler(NMI_VECTOR, NMI_CYCLES);
  z80_regs.nmi_line = 0;  // a new NMI needs a new assertion, whatever the callback did
}

void z80_service_irq() {
  int bus = z80_irq_ack(0);
  leave_halt_and_step_r();
  z80_regs.iff1 = z80_regs.iff2 = 0;
  switch (z80_regs.im) {
    case 0:
      if (bus != 0xFF) {
        // Only RST 38h (an idle bus) is supported in mode 0; the interrupt is swallowed.
        z80_cycle_count += IM0_SWALLOWED_CYCLES;
        fputs("Z80 error: Using interrupt mode 0, a value other than 0xFF was returned on the bus.\n", stderr);
        fputs("This is unsupported.  You'll have to code in support for this if you need it.\n", stderr);
        return;
      }
      jump_to_handler(IM1_VECTOR, IM1_CYCLES);
      return;
    case 1:
      jump_to_handler(IM1_VECTOR, IM1_CYCLES);
      return;
    default: {
      Uint16 table = static_cast<Uint16>((z80_regs.i << 8) + bus);
      z80_cycle_count += IM2_CYCLES;
      z80::push(z80_regs.pc.w);
      z80_regs.pc.w = z80::read16(table);
      return;
    }
  }
}

namespace z80 {

void check_interrupts() {
  if (z80_regs.nmi_line == 1)
    z80_service_nmi();
  else if (z80_regs.irq_line == 1 && z80_regs.iff1)
    z80_service_irq();
}

}  // namespace z80
