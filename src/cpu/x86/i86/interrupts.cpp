// Interrupt entry and the two interrupt lines.
#include "cpu/x86/i86/stack_group.h"

// Enters interrupt n (-1: the acknowledge callback names it). The vector is read before anything
// is pushed; the flags, CS and the return IP are pushed; the entry's cycles are owed to the
// budget. Without a callback a maskable request is not entered.
void i86_cpu::i86_interrupt(int n) {
  const Uint16 return_ip = ip();
  if (n < 0) {
    if (!irq_ack) return;
    n = irq_ack(irq_ack_board, 0);
  }
  const Uint32 entry = Uint32(n) * 4;
  const Uint16 offset = i86_mem_read_word(entry);
  const Uint16 segment = i86_mem_read_word(entry + 2);
  op_pushf();
  ctx.trap_flag = 0;
  ctx.int_flag = 0;
  i86_push(ctx.sregs[CS]);
  i86_push(return_ip);
  load_segment(CS, segment);
  jump_to(offset);
  report_pc();
  ctx.owed_cycles += i86_timing.interrupt_entry;
}

// The moments a pending maskable request is looked at: after STI's next instruction, after POPF
// and after IRET.
void i86_cpu::take_pending_irq() {
  if (ctx.int_flag && ctx.irq_line) i86_interrupt(-1);
}

void i86_cpu::set_irq_line(int line, int state) {
  if (line == nmi_line_number) {
    if (Sint8(state) == ctx.nmi_line) return;
    ctx.nmi_line = Sint8(state);
    if (state) i86_interrupt(2);
    return;
  }
  ctx.irq_line = Sint8(state);
  take_pending_irq();
}
