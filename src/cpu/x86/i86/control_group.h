// Control transfers (jumps, calls, returns, loops, group 5, INT, IRET) and processor control (HLT,
// the flag instructions, NOP, WAIT, LOCK, ESC, the invalid opcodes).
//
// Byte displacements move the linear `pc` (IP does not wrap within CS); word displacements,
// absolute offsets and popped addresses form a 16-bit IP first. Transfers to a computed address
// report the new `pc` to the board; the relative jumps and loops do not.
#pragma once
#include "cpu/x86/i86/addressing.h"
#include "cpu/x86/i86/stack_group.h"

// Conditions 0x70-0x7F: JO JNO JB JNB JZ JNZ JBE JA JS JNS JP JNP JL JNL JLE JG.
template <int cc>
void i86_cpu::op_jcc() {
  Sint8 d = Sint8(fetch8());
  bool taken;
  switch (cc >> 1) {
    case 0: taken = of(); break;
    case 1: taken = cf(); break;
    case 2: taken = zf(); break;
    case 3: taken = cf() || zf(); break;
    case 4: taken = sf(); break;
    case 5: taken = pf(); break;
    case 6: taken = sf() != of(); break;
    default: taken = zf() || sf() != of(); break;
  }
  if (taken != bool(cc & 1)) {
    ctx.pc += Uint32(Sint32(d));
    i86_cycles_left -= i86_timing.branch_taken;
  } else {
    i86_cycles_left -= i86_timing.branch_not_taken;
  }
}

inline void i86_cpu::op_jmp_short() {
  Sint8 d = Sint8(fetch8());
  ctx.pc += Uint32(Sint32(d));
  i86_cycles_left -= i86_timing.jump_short;
}

inline void i86_cpu::op_jmp_near() {
  Uint16 d = fetch16();
  jump_to(Uint16(ip() + d));
  i86_cycles_left -= i86_timing.jump_near;
  report_pc();
}

inline void i86_cpu::op_jmp_far() {
  Uint16 offset = fetch16();
  load_segment(CS, fetch16());
  jump_to(offset);
  i86_cycles_left -= i86_timing.jump_far;
  report_pc();
}

inline void i86_cpu::op_call_near() {
  Uint16 d = fetch16();
  Uint16 return_ip = ip();
  i86_push(return_ip);
  jump_to(Uint16(return_ip + d));
  i86_cycles_left -= i86_timing.call_near;
  report_pc();
}

inline void i86_cpu::op_call_far() {
  Uint16 offset = fetch16();
  Uint16 segment = fetch16();
  i86_push(ctx.sregs[CS]);
  i86_push(ip());
  load_segment(CS, segment);
  jump_to(offset);
  i86_cycles_left -= i86_timing.call_far;
  report_pc();
}

inline void i86_cpu::op_ret() {
  jump_to(i86_pop());
  i86_cycles_left -= i86_timing.return_near;
  report_pc();
}

inline void i86_cpu::op_ret_imm() {
  Uint16 n = fetch16();
  Uint16 new_ip = i86_pop();
  ctx.regs[SP] = Uint16(ctx.regs[SP] + n);
  jump_to(new_ip);
  i86_cycles_left -= i86_timing.return_near_imm;
  report_pc();
}

inline void i86_cpu::op_retf() {
  Uint16 new_ip = i86_pop();
  load_segment(CS, i86_pop());
  jump_to(new_ip);
  i86_cycles_left -= i86_timing.return_far;
  report_pc();
}

inline void i86_cpu::op_retf_imm() {
  Uint16 n = fetch16();
  Uint16 new_ip = i86_pop();
  load_segment(CS, i86_pop());
  ctx.regs[SP] = Uint16(ctx.regs[SP] + n);
  jump_to(new_ip);
  i86_cycles_left -= i86_timing.return_far_imm;
  report_pc();
}

// The loops: CX counts down first; JCXZ leaves it alone.
inline void i86_cpu::op_loopne() {
  Sint8 d = Sint8(fetch8());
  bool taken = --ctx.regs[CX] != 0 && !zf();
  if (taken) ctx.pc += Uint32(Sint32(d));
  i86_cycles_left -= taken ? i86_timing.loop_taken : i86_timing.loop_not_taken;
}

inline void i86_cpu::op_loope() {
  Sint8 d = Sint8(fetch8());
  bool taken = --ctx.regs[CX] != 0 && zf();
  if (taken) ctx.pc += Uint32(Sint32(d));
  i86_cycles_left -= taken ? i86_timing.loopz_taken : i86_timing.loopz_not_taken;
}

inline void i86_cpu::op_loop() {
  Sint8 d = Sint8(fetch8());
  bool taken = --ctx.regs[CX] != 0;
  if (taken) ctx.pc += Uint32(Sint32(d));
  i86_cycles_left -= taken ? i86_timing.loop_taken : i86_timing.loop_not_taken;
}

inline void i86_cpu::op_jcxz() {
  Sint8 d = Sint8(fetch8());
  bool taken = ctx.regs[CX] == 0;
  if (taken) ctx.pc += Uint32(Sint32(d));
  i86_cycles_left -= taken ? i86_timing.jcxz_taken : i86_timing.jcxz_not_taken;
}

// Group 5 (0xFF) by the reg field: INC, DEC, CALL near, CALL far, JMP near, JMP far, PUSH, and 7,
// which does nothing but consume its ModRM byte. The far forms read the segment word beside the
// offset, the CALL after its two pushes; their register forms take it beside the last address
// decoded.
inline void i86_cpu::op_group5() {
  Uint8 modrm = fetch8();
  int op = (modrm >> 3) & 7;
  const auto& t = i86_timing;
  if (op == 7) {
    i86_cycles_left -= t.group5_none;
    return;
  }
  bool reg_form = modrm >= 0xC0;
  Uint32 address = 0;
  Uint16 v = Uint16(read_rm<true>(modrm, address));
  if (reg_form) address = i86_ea_linear;
  switch (op) {
    case 0:
    case 1:
      write_rm<true>(modrm, address, incdec<true>(v, op == 1));
      i86_cycles_left -= reg_form ? t.incdec_word_reg : t.incdec_word_mem;
      return;
    case 2:
      i86_push(ip());
      jump_to(v);
      i86_cycles_left -= reg_form ? t.call_reg : t.call_mem;
      break;
    case 3:
      i86_push(ctx.sregs[CS]);
      i86_push(ip());
      load_segment(CS, i86_mem_read_word(address + 2));
      jump_to(v);
      i86_cycles_left -= t.call_mem_far;
      break;
    case 4:
      jump_to(v);
      i86_cycles_left -= reg_form ? t.jump_reg : t.jump_mem;
      break;
    case 5:
      load_segment(CS, i86_mem_read_word(address + 2));
      jump_to(v);
      i86_cycles_left -= t.jump_mem_far;
      break;
    default:  // PUSH SP pushes SP as it is after the decrement, as 0x54 does
      i86_push(reg_form && i86_modrm_rm16[modrm] == SP ? Uint16(v - 2) : v);
      i86_cycles_left -= reg_form ? t.push_reg : t.push_mem;
      return;
  }
  report_pc();
}

inline void i86_cpu::op_int3() {
  i86_cycles_left -= i86_timing.int3_instr;
  i86_interrupt(3);
}

inline void i86_cpu::op_int_imm() {
  Uint8 n = fetch8();
  i86_cycles_left -= i86_timing.int_imm_instr;
  i86_interrupt(n);
}

inline void i86_cpu::op_into() {
  if (of()) {
    i86_cycles_left -= i86_timing.into_taken;
    i86_interrupt(4);
  } else {
    i86_cycles_left -= i86_timing.into_not_taken;
  }
}

// IRET: IP, CS, then the flags through POPF (its trap and its pending-request check), then the
// new PC is reported and a pending request is taken when IF is still set.
inline void i86_cpu::op_iret() {
  i86_cycles_left -= i86_timing.interrupt_return;
  Uint16 new_ip = i86_pop();
  load_segment(CS, i86_pop());
  jump_to(new_ip);
  op_popf();
  report_pc();
  take_pending_irq();
}

// HLT stays on its own byte and ends the slice; only an interrupt moves the CPU on.
inline void i86_cpu::op_hlt() {
  ctx.pc -= 1;
  i86_cycles_left = 0;
}

inline void i86_cpu::op_cmc() {
  ctx.cf_value = !cf();
  i86_cycles_left -= i86_timing.flag_op;
}
inline void i86_cpu::op_clc() {
  ctx.cf_value = 0;
  i86_cycles_left -= i86_timing.flag_op;
}
inline void i86_cpu::op_stc() {
  ctx.cf_value = 1;
  i86_cycles_left -= i86_timing.flag_op;
}
inline void i86_cpu::op_cli() {
  ctx.int_flag = 0;
  i86_cycles_left -= i86_timing.flag_op;
}
inline void i86_cpu::op_cld() {
  ctx.df_step = 1;
  i86_cycles_left -= i86_timing.flag_op;
}
inline void i86_cpu::op_std() {
  ctx.df_step = -1;
  i86_cycles_left -= i86_timing.flag_op;
}

// STI: the next instruction runs before any interrupt can be taken; after it a pending request is
// taken only if IF is still set (STI; CLI takes nothing).
inline void i86_cpu::op_sti() {
  i86_cycles_left -= i86_timing.flag_op;
  ctx.int_flag = 1;
  chain_next_instruction();
  take_pending_irq();
}

inline void i86_cpu::op_nop() { i86_cycles_left -= i86_timing.no_operation; }
inline void i86_cpu::op_wait() { i86_cycles_left -= i86_timing.wait_instr; }

inline void i86_cpu::op_lock() {
  i86_cycles_left -= i86_timing.no_operation;
  chain_next_opcode();
}

// ESC (0xD8-0xDF): there is no coprocessor; a memory operand is still read once.
inline void i86_cpu::op_escape() {
  Uint8 modrm = fetch8();
  i86_cycles_left -= i86_timing.no_operation;
  if (modrm < 0xC0) read8(i86_ea_decode(modrm));
}

// An invalid opcode reads the byte after it and stays put: the step runs it again until an
// interrupt moves the CPU on, and the address that interrupt pushes is the opcode's.
inline void i86_cpu::i86_invalid() {
  read8(ctx.pc);
  ctx.pc -= 1;
  i86_cycles_left -= i86_timing.invalid_opcode;
}
