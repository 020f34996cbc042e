// Short names of the registers of the Z80 being decoded (the decoders' `cpu`) for the instruction
// groups. Include it last, only from the decoder sources.
#pragma once
#include "cpu/z80/state.h"

#define A_ cpu.regs.af.b.h
#define F_ cpu.regs.af.b.l
#define B_ cpu.regs.bc.b.h
#define C_ cpu.regs.bc.b.l
#define D_ cpu.regs.de.b.h
#define E_ cpu.regs.de.b.l
#define H_ cpu.regs.hl.b.h
#define L_ cpu.regs.hl.b.l
#define AF_ cpu.regs.af.w
#define BC_ cpu.regs.bc.w
#define DE_ cpu.regs.de.w
#define HL_ cpu.regs.hl.w
#define SP_ cpu.regs.sp.w
#define PC_ cpu.regs.pc.w

// One row of eight opcodes whose low three bits select the operand B, C, D, E, h, l, (mem), A;
// `act` is a function-like macro applied to the operand.
#define Z80_ROW_REGS(base, act, h, l)    \
  case (base) + 0: act(B_); break;       \
  case (base) + 1: act(C_); break;       \
  case (base) + 2: act(D_); break;       \
  case (base) + 3: act(E_); break;       \
  case (base) + 4: act(h); break;        \
  case (base) + 5: act(l); break;        \
  case (base) + 7: act(A_); break;
#define Z80_ROW(base, act, h, l, mem) \
  Z80_ROW_REGS(base, act, h, l)       \
  case (base) + 6: act(mem); break;

// Actions for the rows above: loads into a register and the eight ALU operations.
#define TO_B(v) B_ = (v)
#define TO_C(v) C_ = (v)
#define TO_D(v) D_ = (v)
#define TO_E(v) E_ = (v)
#define TO_H(v) H_ = (v)
#define TO_L(v) L_ = (v)
#define TO_A(v) A_ = (v)
#define ALU_ADD(v) add8(cpu, v)
#define ALU_ADC(v) adc8(cpu, v)
#define ALU_SUB(v) sub8(cpu, v)
#define ALU_SBC(v) sbc8(cpu, v)
#define ALU_AND(v) and8(cpu, v)
#define ALU_XOR(v) xor8(cpu, v)
#define ALU_OR(v) or8(cpu, v)
#define ALU_CP(v) cp8(cpu, v)
