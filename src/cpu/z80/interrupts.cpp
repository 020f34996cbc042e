// Interrupt lines, the acknowledge callbacks and the acceptance of NMI and IRQ (modes 0, 1, 2).
#include <cstdio>

#include "cpu/z80/state.h"

namespace {

enum : Uint8 { nmi_cycles = 11, im1_cycles = 13, im2_cycles = 19, im0_swallowed_cycles = 2 };
enum : Uint16 { nmi_vector = 0x66, im1_vector = 0x38 };

// Acceptance steps R and, when the CPU sits on a HALT, moves PC past it so the return address
// is the instruction after the HALT.
void leave_halt_and_step_r(z80_cpu& cpu) {
  z80::step_r(cpu);
  if (cpu.regs.halted) {
    ++cpu.regs.pc.w;
    cpu.regs.halted = 0;
  }
}

void jump_to_handler(z80_cpu& cpu, Uint16 target, Uint8 cycles) {
  cpu.cycle_count += cycles;
  z80::push(cpu, cpu.regs.pc.w);
  cpu.regs.pc.w = target;
}

}  // namespace

int z80_default_irq_ack(void* cpu, int) {
  static_cast<z80_cpu*>(cpu)->set_irq_line(0);
  return 0xFF;
}

int z80_default_nmi_ack(void* cpu) {
  static_cast<z80_cpu*>(cpu)->set_nmi_line(0);
  return 0;
}

void z80_service_nmi(z80_cpu& cpu) {
  cpu.nmi_ack(cpu.nmi_ack_context);
  leave_halt_and_step_r(cpu);
  cpu.regs.iff1 = 0;
  jump_to_handler(cpu, nmi_vector, nmi_cycles);
  cpu.regs.nmi_line = 0;  // a new NMI needs a new assertion, whatever the callback did
}

void z80_service_irq(z80_cpu& cpu) {
  int bus = cpu.irq_ack(cpu.irq_ack_context, 0);
  leave_halt_and_step_r(cpu);
  cpu.regs.iff1 = cpu.regs.iff2 = 0;
  switch (cpu.regs.im) {
    case 0:
      if (bus != 0xFF) {
        // Only RST 38h (an idle bus) is supported in mode 0; the interrupt is swallowed.
        cpu.cycle_count += im0_swallowed_cycles;
        fputs("Z80 error: Using interrupt mode 0, a value other than 0xFF was returned on the bus.\n", stderr);
        fputs("This is unsupported.  You'll have to code in support for this if you need it.\n", stderr);
        return;
      }
      jump_to_handler(cpu, im1_vector, im1_cycles);
      return;
    case 1:
      jump_to_handler(cpu, im1_vector, im1_cycles);
      return;
    default: {
      Uint16 table = static_cast<Uint16>((cpu.regs.i << 8) + bus);
      cpu.cycle_count += im2_cycles;
      z80::push(cpu, cpu.regs.pc.w);
      cpu.regs.pc.w = z80::read16(cpu, table);
      return;
    }
  }
}

namespace z80 {

void check_interrupts(z80_cpu& cpu) {
  if (cpu.regs.nmi_line == 1)
    z80_service_nmi(cpu);
  else if (cpu.regs.irq_line == 1 && cpu.regs.iff1)
    z80_service_irq(cpu);
}

}  // namespace z80
