// The one-byte instructions. Values written to A and to M keep 4 bits.
#include <utility>

#include "cpu/cop421/state.h"

namespace cop421 {

namespace {

constexpr Uint32 subroutine_page_start = 0x080, subroutine_page_end = 0x0FF;

// The bit of M that RMB and SMB change, by opcode.
int changed_bit(Uint8 op) {
  switch (op) {
    case 0x4C:
    case 0x4D: return 0;
    case 0x45:
    case 0x47: return 1;
    case 0x42:
    case 0x46: return 2;
    default: return 3;  // 0x43, 0x4B
  }
}

// A + M + carry-in as ASC and CASC do it: C and the skip follow the carry out of 4 bits.
void add_with_carry(state& s, Uint32 augend) {
  Uint32 sum = augend + m(s) + s.c;
  s.c = sum > 15;
  s.skip = s.c;
  s.a = sum & 0xF;
}

// The table lookup of LQID and JID: a byte of the current 256-byte quarter, chosen by A and M.
Uint8 table_byte(state& s) { return program_byte(s, (s.pc & 0x300) + ((s.a * 16u) & 0xFF) + (m(s) & 0xF)); }

// XIS, XDS: exchange A and M, step Bd (skipping when it wraps), then XOR Br with r.
void exchange_and_step(state& s, Uint8 op, int step) {
  std::swap(s.a, m(s));
  Uint8 wrap_from = step > 0 ? 15 : 0;
  if ((s.bd & 0xF) == wrap_from) s.skip = true;
  s.bd = static_cast<Uint8>((s.bd + step) & 0xF);
  s.br ^= (op >> 4) & 3;
}

void jump_or_call_subroutine(state& s, Uint8 op) {
  if (s.pc >= subroutine_page_start && s.pc <= subroutine_page_end) {
    s.pc = op;  // a jump within the subroutine page, nothing pushed
  } else {
    cop421_push_pc(s);
    s.pc = subroutine_page_start + (op & 0x3F);
  }
}

// Rows 0x00-0x3F: the families whose bits 5-4 give r (a row of RAM, or the row to XOR into Br)
// and the single instructions between them.
void run_low_rows(state& s, Uint8 op) {
  Uint8 r = (op >> 4) & 3;
  if (op & 0x08) {  // LBI r,d: low nibbles 8 to 0xE give digits 9 to 15, 0xF gives 0
    s.br = r;
    s.bd = (op + 1) & 0xF;
    return;
  }
  switch (op & 0x0F) {
    case 0x4: exchange_and_step(s, op, +1); return;  // XIS r
    case 0x7: exchange_and_step(s, op, -1); return;  // XDS r
    case 0x5:                                        // LD r
      s.a = m(s) & 0xF;
      s.br ^= r;
      return;
    case 0x6:  // X r
      std::swap(s.a, m(s));
      s.br ^= r;
      return;
    default: break;
  }
  switch (op) {
    case 0x00: s.a = 0; return;                              // CLRA
    case 0x02: s.a = (s.a ^ m(s)) & 0xF; return;             // XOR
    case 0x10: add_with_carry(s, 15 - (s.a & 0xF)); return;  // CASC
    case 0x12:                                               // XABR
      std::swap(s.a, s.br);
      s.br &= 3;
      return;
    case 0x20: s.skip = s.c; return;                            // SKC
    case 0x21: s.skip = m(s) == s.a; return;                    // SKE
    case 0x22: s.c = 1; return;                                 // SC
    case 0x30: add_with_carry(s, s.a); return;                  // ASC
    case 0x31: s.a = (s.a + m(s)) & 0xF; return;                // ADD
    case 0x32: s.c = 0; return;                                 // RC
    default: s.skip = !(m(s) & (1 << tested_bit(op))); return;  // SKMBZ 0x01, 0x11, 0x03, 0x13
  }
}

// Rows 0x40-0x4F: single instructions, RMB and SMB.
void run_row_4(state& s, Uint8 op) {
  switch (op) {
    case 0x40: s.a = (15 - s.a) & 0xF; return;  // COMP
    case 0x41:                                  // SKT
      if (s.timer_flag) {
        s.timer_flag = 0;
        s.skip = true;
      }
      return;
    case 0x44: return;                    // NOP
    case 0x48: cop421_pop_pc(s); return;  // RET
    case 0x49:                            // RETSK
      cop421_pop_pc(s);
      s.skip = true;
      return;
    case 0x4A: s.a = (s.a + 10) & 0xF; return;  // ADT
    case 0x4E: s.a = s.bd; return;              // CBA
    case 0x4F: std::swap(s.a, s.sio); return;   // XAS
    case 0x42:
    case 0x43:
    case 0x45:
    case 0x4C: m(s) &= ~(1 << changed_bit(op)); return;  // RMB n
    default: m(s) |= 1 << changed_bit(op); return;       // SMB n: 0x46, 0x47, 0x4B, 0x4D
  }
}

}  // namespace

void run_one_byte(state& s, Uint8 op) {
  if (op < 0x40) {
    run_low_rows(s, op);
  } else if (op < 0x50) {
    run_row_4(s, op);
  } else if (op == 0x50) {  // CAB
    s.bd = s.a & 0xF;
  } else if (op < 0x60) {  // AISC y
    Uint32 sum = s.a + (op & 0xF);
    s.a = sum & 0xF;
    s.skip = sum > 15;
  } else if (op < 0x70) {
    // 0x64-0x67 and 0x6C-0x6F do nothing (the others in this row take a second byte).
  } else if (op < 0x80) {  // STII y
    m(s) = op & 0xF;
    s.bd = (s.bd + 1) & 0xF;
  } else if (op < 0xBF) {  // JSRP a, or JP a inside the subroutine page
    jump_or_call_subroutine(s, op);
  } else if (op == 0xBF) {  // LQID
    s.q = table_byte(s);
    s.stack[2] = s.stack[1];
  } else if (op < 0xFF) {  // JP a within the current 64-byte page
    s.pc = (s.pc & 0x3C0) + (op & 0x3F);
  } else {  // JID: the byte becomes the whole PC
    s.pc = table_byte(s);
  }
}

}  // namespace cop421
