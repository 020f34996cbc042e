// The unprefixed instructions.
#include <utility>

#include "cpu/z80/alu.h"
#include "cpu/z80/cycle_tables.h"
#include "cpu/z80/reg_names.h"

namespace z80 {

namespace {

// Only the low three bits of cc count, so callers pass op >> 3 unmasked. Even codes want the flag
// clear and odd ones want it set: 0xDA >> 3 is 0x1B, whose low bits are 3, carry set.
inline bool condition(z80_cpu& cpu, unsigned cc) {
  switch (cc & 7) {
    case 0: return !(F_ & ZF);
    case 1: return F_ & ZF;
    case 2: return !(F_ & CF);
    case 3: return F_ & CF;
    case 4: return !(F_ & PF);
    case 5: return F_ & PF;
    case 6: return !(F_ & SF);
    default: return F_ & SF;
  }
}

// The displacement is fetched even when the jump is not taken, since that moves PC past it. The
// offset therefore counts from the next instruction: at 0x1000 with byte 0xFE, PC is 0x1002 after
// the fetch and -2 brings it back to 0x1000.
inline void jr_if(z80_cpu& cpu, bool taken, Uint8 extra) {
  Sint8 d = static_cast<Sint8>(next_byte(cpu));
  if (taken) {
    cpu.cycle_count += extra;
    PC_ = static_cast<Uint16>(PC_ + d);
  }
}
// The target is read on both paths; skipping it would leave PC on the operand bytes.
inline void jp_if(z80_cpu& cpu, bool taken) {
  Uint16 target = next_word(cpu);
  if (taken) PC_ = target;
}
// PC must already be past the whole instruction, because its value here becomes the return
// address.
inline void call(z80_cpu& cpu, Uint16 target) {
  push(cpu, PC_);
  PC_ = target;
}
inline void call_if(z80_cpu& cpu, bool taken) {
  Uint16 target = next_word(cpu);
  if (taken) {
    // The cycle table holds the not-taken count, so only a taken call adds the difference.
    cpu.cycle_count += taken_call;
    call(cpu, target);
  }
}
inline void ret_if(z80_cpu& cpu, bool taken) {
  if (taken) {
    cpu.cycle_count += taken_ret;
    pop_pc(cpu);
  }
}

// HALT: PC stays on the opcode and the rest of the budget is burnt in 4-cycle steps, ending the call.
inline void halt(z80_cpu& cpu) {
  cpu.regs.halted = 1;
  // Staying on the opcode makes the next execute() call run HALT again, until an accepted
  // interrupt steps PC past it.
  --PC_;
  // The difference is taken as signed because the count may already exceed the request, as when
  // HALT follows an EI at the end of the budget; unsigned, it would look like a huge remainder.
  Sint32 remaining = static_cast<Sint32>(cpu.cycles_requested - cpu.cycle_count);
  // Rounds up past the budget, by 1 to 4 cycles: 10 remaining burn 12, and 8 remaining also burn
  // 12.
  if (remaining > 0) cpu.cycle_count += 4 * (static_cast<Uint32>(remaining) / 4 + 1);
}

inline void rlca(z80_cpu& cpu) {
  // Bit 7 wraps round to bit 0, which is also the carry's position in F, so the next line takes C
  // straight from the new A. A = 0x81 becomes 0x03 with C set.
  A_ = static_cast<Uint8>((A_ << 1) | (A_ >> 7));
  F_ = static_cast<Uint8>((F_ & (SF | ZF | PF)) | (A_ & (YF | XF | CF)));
}
inline void rrca(z80_cpu& cpu) {
  // Saved before A changes: the old bit 0 becomes both the new bit 7 and the carry.
  Uint8 carry = A_ & 1;
  A_ = static_cast<Uint8>((A_ >> 1) | (carry << 7));
  F_ = static_cast<Uint8>((F_ & (SF | ZF | PF)) | (A_ & (YF | XF)) | carry);
}
inline void rla(z80_cpu& cpu) {
  Uint8 carry = A_ >> 7;
  // Nine-bit rotation: the old carry enters at bit 0, so F must not be rewritten before this line.
  // A = 0x80 with C clear gives A = 0 and C set, while Z keeps its old value.
  A_ = static_cast<Uint8>((A_ << 1) | (F_ & CF));
  F_ = static_cast<Uint8>((F_ & (SF | ZF | PF)) | (A_ & (YF | XF)) | carry);
}
inline void rra(z80_cpu& cpu) {
  Uint8 carry = A_ & 1;
  // The old carry moves from bit 0 of F to bit 7 of A.
  A_ = static_cast<Uint8>((A_ >> 1) | ((F_ & CF) << 7));
  F_ = static_cast<Uint8>((F_ & (SF | ZF | PF)) | (A_ & (YF | XF)) | carry);
}
inline void daa(z80_cpu& cpu) {
  // The shifts move N, H and C to index bits 10, 9 and 8, above A, and the entry replaces A and F
  // together. After 0x15 + 0x27, A is 0x3C with the three flags clear; the entry is 0x4214, so A
  // becomes 0x42.
  AF_ = z80_daa_table[((F_ & NF) << 9) | ((F_ & HF) << 5) | ((F_ & CF) << 8) | A_];
}
inline void cpl(z80_cpu& cpu) {
  A_ = static_cast<Uint8>(~A_);
  // Bits 5 and 3 come from the complemented A, so A has to be updated first.
  F_ = static_cast<Uint8>((F_ & (SF | ZF | PF | CF)) | HF | NF | (A_ & (YF | XF)));
}
// H and N are cleared by being left out of the mask.
inline void scf(z80_cpu& cpu) { F_ = static_cast<Uint8>((F_ & (SF | ZF | PF)) | CF | (A_ & (YF | XF))); }
inline void ccf(z80_cpu& cpu) {
  // The old carry is copied to H by the shift before the XOR inverts C; N is dropped. With C set
  // on entry, H ends set and C clear.
  F_ = static_cast<Uint8>(((F_ & (SF | ZF | PF | CF)) | ((F_ & CF) << 4) | (A_ & (YF | XF))) ^ CF);
}
// The stack word is read before it is overwritten, and SP itself does not move.
inline void ex_sp(z80_cpu& cpu, Uint16& pair) {
  Uint16 v = read16(cpu, SP_);
  write16(cpu, SP_, pair);
  pair = v;
}

}  // namespace

// The opcode is already fetched, R stepped and the table cycles added when run_one_instruction
// gets here, so the cases add only what a taken branch or HALT costs beyond that. The prefixes
// 0xCB, 0xDD, 0xED and 0xFD hand over to their own decoders.
void execute_main(z80_cpu& cpu, Uint8 op) {
#define TO_HL_MEM(v) write8(cpu, HL_, (v))
  switch (op) {
    case 0x00: break;
    case 0x01: BC_ = next_word(cpu); break;
    case 0x02: write8(cpu, BC_, A_); break;
    case 0x03: ++BC_; break;
    case 0x04: B_ = inc8(cpu, B_); break;
    case 0x05: B_ = dec8(cpu, B_); break;
    case 0x06: B_ = next_byte(cpu); break;
    case 0x07: rlca(cpu); break;
    case 0x08: std::swap(AF_, cpu.regs.af_alt.w); break;
    case 0x09: HL_ = add16(cpu, HL_, BC_); break;
    case 0x0A: A_ = read8(cpu, BC_); break;
    case 0x0B: --BC_; break;
    case 0x0C: C_ = inc8(cpu, C_); break;
    case 0x0D: C_ = dec8(cpu, C_); break;
    case 0x0E: C_ = next_byte(cpu); break;
    case 0x0F: rrca(cpu); break;

    // B is decremented before the test and no flags change. Starting from 0 it wraps to 0xFF and
    // still jumps, giving 256 passes.
    case 0x10: jr_if(cpu, --B_ != 0, taken_djnz); break;
    case 0x11: DE_ = next_word(cpu); break;
    case 0x12: write8(cpu, DE_, A_); break;
    case 0x13: ++DE_; break;
    case 0x14: D_ = inc8(cpu, D_); break;
    case 0x15: D_ = dec8(cpu, D_); break;
    case 0x16: D_ = next_byte(cpu); break;
    case 0x17: rla(cpu); break;
    // This jump is unconditional, so its table entry needs no extra.
    case 0x18: jr_if(cpu, true, 0); break;
    case 0x19: HL_ = add16(cpu, HL_, DE_); break;
    case 0x1A: A_ = read8(cpu, DE_); break;
    case 0x1B: --DE_; break;
    case 0x1C: E_ = inc8(cpu, E_); break;
    case 0x1D: E_ = dec8(cpu, E_); break;
    case 0x1E: E_ = next_byte(cpu); break;
    case 0x1F: rra(cpu); break;

    case 0x20: jr_if(cpu, !(F_ & ZF), taken_jr); break;
    case 0x21: HL_ = next_word(cpu); break;
    case 0x22: write16(cpu, next_word(cpu), HL_); break;
    case 0x23: ++HL_; break;
    case 0x24: H_ = inc8(cpu, H_); break;
    case 0x25: H_ = dec8(cpu, H_); break;
    case 0x26: H_ = next_byte(cpu); break;
    case 0x27: daa(cpu); break;
    case 0x28: jr_if(cpu, F_ & ZF, taken_jr); break;
    case 0x29: HL_ = add16(cpu, HL_, HL_); break;
    case 0x2A: HL_ = read16(cpu, next_word(cpu)); break;
    case 0x2B: --HL_; break;
    case 0x2C: L_ = inc8(cpu, L_); break;
    case 0x2D: L_ = dec8(cpu, L_); break;
    case 0x2E: L_ = next_byte(cpu); break;
    case 0x2F: cpl(cpu); break;

    case 0x30: jr_if(cpu, !(F_ & CF), taken_jr); break;
    case 0x31: SP_ = next_word(cpu); break;
    case 0x32: write8(cpu, next_word(cpu), A_); break;
    case 0x33: ++SP_; break;
    case 0x34: write8(cpu, HL_, inc8(cpu, read8(cpu, HL_))); break;
    case 0x35: write8(cpu, HL_, dec8(cpu, read8(cpu, HL_))); break;
    case 0x36: write8(cpu, HL_, next_byte(cpu)); break;
    case 0x37: scf(cpu); break;
    case 0x38: jr_if(cpu, F_ & CF, taken_jr); break;
    case 0x39: HL_ = add16(cpu, HL_, SP_); break;
    case 0x3A: A_ = read8(cpu, next_word(cpu)); break;
    case 0x3B: --SP_; break;
    case 0x3C: A_ = inc8(cpu, A_); break;
    case 0x3D: A_ = dec8(cpu, A_); break;
    case 0x3E: A_ = next_byte(cpu); break;
    case 0x3F: ccf(cpu); break;

    // Each row expands to eight cases, one per operand. The 0x70 row stores into (HL) and uses the
    // register-only form, because its seventh slot, 0x76, is HALT; the full form would produce a
    // duplicate case.
    Z80_ROW(0x40, TO_B, H_, L_, read8(cpu, HL_))
    Z80_ROW(0x48, TO_C, H_, L_, read8(cpu, HL_))
    Z80_ROW(0x50, TO_D, H_, L_, read8(cpu, HL_))
    Z80_ROW(0x58, TO_E, H_, L_, read8(cpu, HL_))
    Z80_ROW(0x60, TO_H, H_, L_, read8(cpu, HL_))
    Z80_ROW(0x68, TO_L, H_, L_, read8(cpu, HL_))
    Z80_ROW_REGS(0x70, TO_HL_MEM, H_, L_)
    case 0x76: halt(cpu); break;
    Z80_ROW(0x78, TO_A, H_, L_, read8(cpu, HL_))

    Z80_ROW(0x80, ALU_ADD, H_, L_, read8(cpu, HL_))
    Z80_ROW(0x88, ALU_ADC, H_, L_, read8(cpu, HL_))
    Z80_ROW(0x90, ALU_SUB, H_, L_, read8(cpu, HL_))
    Z80_ROW(0x98, ALU_SBC, H_, L_, read8(cpu, HL_))
    Z80_ROW(0xA0, ALU_AND, H_, L_, read8(cpu, HL_))
    Z80_ROW(0xA8, ALU_XOR, H_, L_, read8(cpu, HL_))
    Z80_ROW(0xB0, ALU_OR, H_, L_, read8(cpu, HL_))
    Z80_ROW(0xB8, ALU_CP, H_, L_, read8(cpu, HL_))

    case 0xC0: case 0xC8: case 0xD0: case 0xD8: case 0xE0: case 0xE8: case 0xF0: case 0xF8:
      ret_if(cpu, condition(cpu, op >> 3));
      break;
    case 0xC2: case 0xCA: case 0xD2: case 0xDA: case 0xE2: case 0xEA: case 0xF2: case 0xFA:
      jp_if(cpu, condition(cpu, op >> 3));
      break;
    case 0xC4: case 0xCC: case 0xD4: case 0xDC: case 0xE4: case 0xEC: case 0xF4: case 0xFC:
      call_if(cpu, condition(cpu, op >> 3));
      break;
    case 0xC6: case 0xCE: case 0xD6: case 0xDE: case 0xE6: case 0xEE: case 0xF6: case 0xFE:
      // Bits 3 to 5 choose the operation, in the same order as the rows 0x80 to 0xB8.
      alu8(cpu, op >> 3, next_byte(cpu));
      break;
    case 0xC7: case 0xCF: case 0xD7: case 0xDF: case 0xE7: case 0xEF: case 0xF7: case 0xFF:
      // The target is encoded in the opcode itself: 0xEF & 0x38 gives 0x28.
      call(cpu, op & 0x38);
      break;

    case 0xC1: BC_ = pop(cpu); break;
    case 0xD1: DE_ = pop(cpu); break;
    case 0xE1: HL_ = pop(cpu); break;
    case 0xF1: AF_ = pop(cpu); break;
    case 0xC5: push(cpu, BC_); break;
    case 0xD5: push(cpu, DE_); break;
    case 0xE5: push(cpu, HL_); break;
    case 0xF5: push(cpu, AF_); break;

    case 0xC3: PC_ = next_word(cpu); break;
    case 0xC9: pop_pc(cpu); break;
    case 0xCB: z80_execute_cb(cpu); break;
    // The argument is evaluated before call() runs, so the PC it pushes is already past the
    // operand.
    case 0xCD: call(cpu, next_word(cpu)); break;
    case 0xD3: {
      Uint8 port = next_byte(cpu);
      // A supplies the high half of the port address as well as the data: A = 0x12 with operand
      // 0x34 writes 0x12 to port 0x1234.
      port_out(cpu, static_cast<Uint16>((A_ << 8) | port), A_);
      break;
    }
    case 0xD9:
      // AF is not part of this exchange; opcode 0x08 swaps it separately.
      std::swap(BC_, cpu.regs.bc_alt.w);
      std::swap(DE_, cpu.regs.de_alt.w);
      std::swap(HL_, cpu.regs.hl_alt.w);
      break;
    case 0xDB: {
      Uint8 port = next_byte(cpu);
      // The address is formed from the old A before the input replaces it.
      A_ = port_in(cpu, static_cast<Uint16>((A_ << 8) | port));
      break;
    }
    // 0xDD and 0xFD share one decoder and differ only in the index register handed over.
    case 0xDD: execute_xy(cpu, cpu.regs.ix); break;
    case 0xE3: ex_sp(cpu, HL_); break;
    // Jumps to the value of HL; memory is not read.
    case 0xE9: PC_ = HL_; break;
    case 0xEB: std::swap(DE_, HL_); break;
    case 0xED: execute_ed(cpu); break;
    case 0xF3: cpu.regs.iff1 = cpu.regs.iff2 = 0; break;
    case 0xF9: SP_ = HL_; break;
    // ei_pending makes execute() run one more instruction before it looks at the interrupt lines,
    // so a handler ending in EI and RET can return before the next IRQ is accepted.
    case 0xFB: cpu.regs.iff1 = cpu.regs.iff2 = cpu.regs.ei_pending = 1; break;
    case 0xFD: execute_xy(cpu, cpu.regs.iy); break;
  }
#undef TO_HL_MEM
}

}  // namespace z80
