// The ED group: 16-bit arithmetic, block transfers, compares and port moves, port instructions and
// interrupt control. See the ED timing table for where it departs from the chip.
#include <cstdio>

#include "cpu/z80/alu.h"
#include "cpu/z80/cycle_tables.h"
#include "cpu/z80/reg_names.h"

namespace z80 {

namespace {

Uint16& pair_by_index(z80_cpu& cpu, unsigned index) {
  switch (index & 3) {
    case 0: return BC_;
    case 1: return DE_;
    case 2: return HL_;
    default: return SP_;
  }
}

Uint8* in_target(z80_cpu& cpu, unsigned index) {
  switch (index & 7) {
    case 0: return &B_;
    case 1: return &C_;
    case 2: return &D_;
    case 3: return &E_;
    case 4: return &H_;
    case 5: return &L_;
    case 6: return nullptr;  // IN (C): flags only
    default: return &A_;
  }
}

// A repeating block instruction steps back onto itself, so every repetition is a new instruction.
inline void repeat_block(z80_cpu& cpu) {
  PC_ = static_cast<Uint16>(PC_ - 2);
  cpu.cycle_count += block_repeat;
}

// Bits 5 and 3 of the block transfers and compares come from bits 1 and 3 of a helper value n.
inline Uint8 block_undocumented(Uint8 n) { return static_cast<Uint8>((n & XF) | ((n & 0x02) << 4)); }

void block_load(z80_cpu& cpu, int step, bool repeat) {
  Uint8 v = read8(cpu, HL_);
  write8(cpu, DE_, v);
  HL_ = static_cast<Uint16>(HL_ + step);
  DE_ = static_cast<Uint16>(DE_ + step);
  --BC_;
  F_ = static_cast<Uint8>((F_ & (SF | ZF | CF)) | (BC_ ? PF : 0) | block_undocumented(static_cast<Uint8>(v + A_)));
  if (repeat && BC_) repeat_block(cpu);
}

void block_compare(z80_cpu& cpu, int step, bool repeat) {
  Uint8 v = read8(cpu, HL_);
  Uint8 r = static_cast<Uint8>(A_ - v);
  Uint8 half = (A_ ^ v ^ r) & HF;
  HL_ = static_cast<Uint16>(HL_ + step);
  --BC_;
  F_ = static_cast<Uint8>((F_ & CF) | (z80_sz_flags[r] & (SF | ZF)) | half | NF | (BC_ ? PF : 0) |
                          block_undocumented(static_cast<Uint8>(r - (half ? 1 : 0))));
  if (repeat && BC_ && r) repeat_block(cpu);
}

// The flags the block port instructions leave, as the chip does: S, Z, 5 and 3 from the new B; N
// from bit 7 of the byte moved; H and C the carry out of byte + k; P/V the even parity of
// ((byte + k) & 7) ^ B. k is C + 1 (INI) or C - 1 (IND), within 8 bits, and the new L for the
// output forms.
void block_port_flags(z80_cpu& cpu, Uint8 data, unsigned k) {
  unsigned sum = data + k;
  F_ = static_cast<Uint8>(z80_sz_flags[B_] | ((data >> 6) & NF) | (sum > 0xFF ? HF | CF : 0) |
                          (z80_szp_flags[(sum & 7) ^ B_] & PF));
}

// A repeating port step that goes round again leaves different flags from the last step: the chip
// is still counting B while it steps PC back. Bits 5 and 3 come from the high byte of the
// instruction's own address. Without a carry P/V also takes the parity of B's low three bits; with
// one it takes that of B's next value in the direction of N (B - 1 when N is set, else B + 1), and
// H is set only when that step carries out of B's low nibble.
void repeat_port_flags(z80_cpu& cpu) {
  Uint8 f = static_cast<Uint8>((F_ & ~(YF | XF)) | ((PC_ >> 8) & (YF | XF)));
  Uint8 parity_of = B_;
  if (f & CF) {
    const bool down = f & NF;
    parity_of = static_cast<Uint8>(down ? B_ - 1 : B_ + 1);
    const bool nibble_carry = down ? (B_ & 0x0F) == 0x00 : (B_ & 0x0F) == 0x0F;
    f = static_cast<Uint8>((f & ~HF) | (nibble_carry ? HF : 0));
  }
  const bool odd = !(z80_szp_flags[parity_of & 7] & PF);
  F_ = static_cast<Uint8>(f ^ (odd ? PF : 0));
}

inline void repeat_port_block(z80_cpu& cpu) {
  repeat_block(cpu);
  repeat_port_flags(cpu);
}

// INI, IND, INIR, INDR: the port is BC with B before its decrement.
void block_input(z80_cpu& cpu, int step, bool repeat) {
  Uint8 data = port_in(cpu, BC_);
  write8(cpu, HL_, data);
  HL_ = static_cast<Uint16>(HL_ + step);
  --B_;
  block_port_flags(cpu, data, static_cast<Uint8>(C_ + step));
  if (repeat && B_) repeat_port_block(cpu);
}

// OUTI, OUTD, OTIR, OTDR: B is decremented before the write, so the port is BC with the new B.
void block_output(z80_cpu& cpu, int step, bool repeat) {
  Uint8 data = read8(cpu, HL_);
  --B_;
  port_out(cpu, BC_, data);
  HL_ = static_cast<Uint16>(HL_ + step);
  block_port_flags(cpu, data, L_);
  if (repeat && B_) repeat_port_block(cpu);
}

void rotate_digit(z80_cpu& cpu, bool left) {
  Uint8 m = read8(cpu, HL_);
  Uint8 result;
  if (left) {
    result = static_cast<Uint8>((m << 4) | (A_ & 0x0F));
    A_ = static_cast<Uint8>((A_ & 0xF0) | (m >> 4));
  } else {
    result = static_cast<Uint8>((A_ << 4) | (m >> 4));
    A_ = static_cast<Uint8>((A_ & 0xF0) | (m & 0x0F));
  }
  write8(cpu, HL_, result);
  F_ = static_cast<Uint8>((F_ & CF) | z80_szp_flags[A_]);
}

inline void load_a_special(z80_cpu& cpu, Uint8 value) {
  A_ = value;
  F_ = static_cast<Uint8>((F_ & CF) | z80_sz_flags[A_] | (cpu.regs.iff2 ? PF : 0));
}

}  // namespace

void execute_ed(z80_cpu& cpu) {
  Uint8 op = next_byte(cpu);
  step_r(cpu);
  cpu.cycle_count += z80_cycles_ed[op];
  if (op >= 0x40 && op < 0x80) {
    unsigned row = (op >> 3) & 7;
    switch (op & 7) {
      case 0: {
        Uint8 v = port_in(cpu, BC_);
        F_ = static_cast<Uint8>((F_ & CF) | z80_szp_flags[v]);
        if (Uint8* target = in_target(cpu, row)) *target = v;
        return;
      }
      case 1: {
        Uint8* source = in_target(cpu, row);
        port_out(cpu, BC_, source ? *source : 0);
        return;
      }
      case 2:
        if (op & 0x08)
          HL_ = adc16(cpu, HL_, pair_by_index(cpu, row >> 1));
        else
          HL_ = sbc16(cpu, HL_, pair_by_index(cpu, row >> 1));
        return;
      case 3: {
        Uint16 address = next_word(cpu);
        if (op & 0x08)
          pair_by_index(cpu, row >> 1) = read16(cpu, address);
        else
          write16(cpu, address, pair_by_index(cpu, row >> 1));
        return;
      }
      case 4: {
        Uint8 v = A_;
        A_ = 0;
        sub8(cpu, v);
        return;
      }
      case 5:  // RETN and RETI alike: nothing is signalled to the board
        cpu.regs.iff1 = cpu.regs.iff2;
        pop_pc(cpu);
        return;
      case 6:
        cpu.regs.im = (row & 3) == 2 ? 1 : (row & 3) == 3 ? 2 : 0;
        return;
      default:
        break;
    }
    switch (op) {
      case 0x47: cpu.regs.i = A_; return;
      case 0x4F: cpu.regs.r = A_; return;
      case 0x57: load_a_special(cpu, cpu.regs.i); return;
      case 0x5F: load_a_special(cpu, cpu.regs.r); return;
      case 0x67: rotate_digit(cpu, false); return;
      case 0x6F: rotate_digit(cpu, true); return;
      default: break;  // 0x77 and 0x7F are undefined
    }
  } else {
    switch (op) {
      case 0xA0: block_load(cpu, 1, false); return;
      case 0xA8: block_load(cpu, -1, false); return;
      case 0xB0: block_load(cpu, 1, true); return;
      case 0xB8: block_load(cpu, -1, true); return;
      case 0xA1: block_compare(cpu, 1, false); return;
      case 0xA9: block_compare(cpu, -1, false); return;
      case 0xB1: block_compare(cpu, 1, true); return;
      case 0xB9: block_compare(cpu, -1, true); return;
      case 0xA2: block_input(cpu, 1, false); return;
      case 0xAA: block_input(cpu, -1, false); return;
      case 0xB2: block_input(cpu, 1, true); return;
      case 0xBA: block_input(cpu, -1, true); return;
      case 0xA3: block_output(cpu, 1, false); return;
      case 0xAB: block_output(cpu, -1, false); return;
      case 0xB3: block_output(cpu, 1, true); return;
      case 0xBB: block_output(cpu, -1, true); return;
      default: break;
    }
  }
  fputs("ED NOP!\n", stderr);
}

}  // namespace z80
