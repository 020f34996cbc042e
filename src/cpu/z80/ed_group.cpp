// The ED group: 16-bit arithmetic, block transfers and compares, port instructions and interrupt
// control. See the ED timing table for where it departs from the chip.
#include <cstdio>

#include "cpu/z80/alu.h"
#include "cpu/z80/cycle_tables.h"
#include "cpu/z80/reg_names.h"
#include "startup/ground/log.h"

namespace z80 {

namespace {

Uint16& pair_by_index(unsigned index) {
  switch (index & 3) {
    case 0: return BC_;
    case 1: return DE_;
    case 2: return HL_;
    default: return SP_;
  }
}

Uint8* in_target(unsigned index) {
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
inline void repeat_block() {
  PC_ = static_cast<Uint16>(PC_ - 2);
  z80_cycle_count += BLOCK_REPEAT;
}

// Bits 5 and 3 of the block instructions come from bits 1 and 3 of a helper value n.
inline Uint8 block_undocumented(Uint8 n) { return static_cast<Uint8>((n & XF) | ((n & 0x02) << 4)); }

void block_load(int step, bool repeat) {
  Uint8 v = read8(HL_);
  write8(DE_, v);
  HL_ = static_cast<Uint16>(HL_ + step);
  DE_ = static_cast<Uint16>(DE_ + step);
  --BC_;
  F_ = static_cast<Uint8>((F_ & (SF | ZF | CF)) | (BC_ ? PF : 0) | block_undocumented(static_cast<Uint8>(v + A_)));
  if (repeat && BC_) repeat_block();
}

void block_compare(int step, bool repeat) {
  Uint8 v = read8(HL_);
  Uint8 r = static_cast<Uint8>(A_ - v);
  Uint8 half = (A_ ^ v ^ r) & HF;
  HL_ = static_cast<Uint16>(HL_ + step);
  --BC_;
  F_ = static_cast<Uint8>((F_ & CF) | (z80_sz_flags[r] & (SF | ZF)) | half | NF | (BC_ ? PF : 0) |
                          block_undocumented(static_cast<Uint8>(r - (half ? 1 : 0))));
  if (repeat && BC_ && r) repeat_block();
}

void block_output(bool repeat) {
  port_out(BC_, read8(HL_));
  ++HL_;
  --B_;
  if (repeat && B_) repeat_block();
}

void not_implemented(const char* name) {
  fputs("Instruction executed that is not implemented yet!\n", stdout);
  char text[81];
  snprintf(text, sizeof text, "Unimplemented opcode %s at PC: %x", name, PC_);
  printline("%s", text);
}

void rotate_digit(bool left) {
  Uint8 m = read8(HL_);
  Uint8 result;
  if (left) {
    result = static_cast<Uint8>((m << 4) | (A_ & 0x0F));
    A_ = static_cast<Uint8>((A_ & 0xF0) | (m >> 4));
  } else {
    result = static_cast<Uint8>((A_ << 4) | (m >> 4));
    A_ = static_cast<Uint8>((A_ & 0xF0) | (m & 0x0F));
  }
  write8(HL_, result);
  F_ = static_cast<Uint8>((F_ & CF) | z80_szp_flags[A_]);
}

inline void load_a_special(Uint8 value) {
  A_ = value;
  F_ = static_cast<Uint8>((F_ & CF) | z80_sz_flags[A_] | (z80_regs.iff2 ? PF : 0));
}

}  // namespace

void execute_ed() {
  Uint8 op = next_byte();
  step_r();
  z80_cycle_count += z80_cycles_ed[op];
  if (op >= 0x40 && op < 0x80) {
    unsigned row = (op >> 3) & 7;
    switch (op & 7) {
      case 0: {
        Uint8 v = port_in(BC_);
        F_ = static_cast<Uint8>((F_ & CF) | z80_szp_flags[v]);
        if (Uint8* target = in_target(row)) *target = v;
        return;
      }
      case 1: {
        Uint8* source = in_target(row);
        port_out(BC_, source ? *source : 0);
        return;
      }
      case 2:
        if (op & 0x08)
          HL_ = adc16(HL_, pair_by_index(row >> 1));
        else
          HL_ = sbc16(HL_, pair_by_index(row >> 1));
        return;
      case 3: {
        Uint16 address = next_word();
        if (op & 0x08)
          pair_by_index(row >> 1) = read16(address);
        else
          write16(address, pair_by_index(row >> 1));
        return;
      }
      case 4: {
        Uint8 v = A_;
        A_ = 0;
        sub8(v);
        return;
      }
      case 5:  // RETN and RETI alike: nothing is signalled to the board
        z80_regs.iff1 = z80_regs.iff2;
        pop_pc();
        return;
      case 6:
        z80_regs.im = (row & 3) == 2 ? 1 : (row & 3) == 3 ? 2 : 0;
        return;
      default:
        break;
    }
    switch (op) {
      case 0x47: z80_regs.i = A_; return;
      case 0x4F: z80_regs.r = A_; return;
      case 0x57: load_a_special(z80_regs.i); return;
      case 0x5F: load_a_special(z80_regs.r); return;
      case 0x67: rotate_digit(false); return;
      case 0x6F: rotate_digit(true); return;
      default: break;  // 0x77 and 0x7F are undefined
    }
  } else {
    switch (op) {
      case 0xA0: block_load(1, false); return;
      case 0xA8: block_load(-1, false); return;
      case 0xB0: block_load(1, true); return;
      case 0xB8: block_load(-1, true); return;
      case 0xA1: block_compare(1, false); return;
      case 0xA9: block_compare(-1, false); return;
      case 0xB1: block_compare(1, true); return;
      case 0xB9: block_compare(-1, true); return;
      case 0xA3: block_output(false); return;
      case 0xB3: block_output(true); return;
      case 0xA2: not_implemented("INI"); return;
      case 0xAA: not_implemented("IND"); return;
      case 0xAB: not_implemented("OUTD"); return;
      case 0xB2: not_implemented("INIR"); return;
      case 0xBA: not_implemented("INDR"); return;
      case 0xBB: not_implemented("OTDR"); return;
      default: break;
    }
  }
  fputs("ED NOP!\n", stderr);
}

}  // namespace z80
