// The DD and FD groups: the IX and IY forms of the HL instructions, the (IX+d) memory forms and
// the undocumented half-register forms. Any other opcode runs as its unprefixed instruction.
#include "cpu/z80/alu.h"
#include "cpu/z80/cycle_tables.h"
#include "cpu/z80/reg_names.h"

namespace z80 {

namespace {

// (IX+d) with PC moved past the displacement before the access.
inline Uint16 indexed_address(z80_cpu& cpu, const z80_pair& xy) {
  // The displacement is a signed byte and the sum wraps at 16 bits: with the register at 0x1000, a
  // byte of 0x05 gives 0x1005 and 0xFE gives 0x0FFE.
  return static_cast<Uint16>(xy.w + static_cast<Sint8>(next_byte(cpu)));
}
inline Uint8 indexed_read(z80_cpu& cpu, const z80_pair& xy) { return read8(cpu, indexed_address(cpu, xy)); }
// The arithmetic and INC/DEC forms read their operand while PC is still on the displacement.
inline Uint16 indexed_address_in_place(z80_cpu& cpu, const z80_pair& xy) {
  return static_cast<Uint16>(xy.w + static_cast<Sint8>(cpu.memory[PC_]));
}
inline Uint8 indexed_read_in_place(z80_cpu& cpu, const z80_pair& xy) {
  Uint8 v = read8(cpu, indexed_address_in_place(cpu, xy));
  ++PC_;
  return v;
}
template <typename Op>
inline void indexed_modify(z80_cpu& cpu, const z80_pair& xy, Op op) {
  // One address serves both accesses. PC steps between them, so a board watching it sees the
  // displacement during the read and the byte after it during the write.
  Uint16 address = indexed_address_in_place(cpu, xy);
  Uint8 v = read8(cpu, address);
  ++PC_;
  write8(cpu, address, op(cpu, v));
}

}  // namespace

void execute_xy(z80_cpu& cpu, z80_pair& xy) {
  // Further DD or FD prefixes are skipped; the first one keeps choosing the register.
  Uint8 op = next_byte(cpu);
  // R steps once per opcode byte fetched here, skipped prefixes included. Displacements and
  // immediates come through next_byte alone and leave R as it is.
  step_r(cpu);
  while (op == 0xDD || op == 0xFD) {
    // A skipped prefix costs 4 cycles; the table below then adds the cost of the final opcode. The
    // sequence DD FD 21 still loads IX, because xy was bound by the caller.
    cpu.cycle_count += 4;
    op = next_byte(cpu);
    step_r(cpu);
  }
  cpu.cycle_count += z80_cycles_xy[op];
#define XH xy.b.h
#define XL xy.b.l
#define TO_XH(v) XH = (v)
#define TO_XL(v) XL = (v)
#define TO_INDEXED(v) write8(cpu, address, (v))
  switch (op) {
    case 0x09: xy.w = add16(cpu, xy.w, BC_); break;
    case 0x19: xy.w = add16(cpu, xy.w, DE_); break;
    case 0x29: xy.w = add16(cpu, xy.w, xy.w); break;
    case 0x39: xy.w = add16(cpu, xy.w, SP_); break;
    case 0x21: xy.w = next_word(cpu); break;
    case 0x22: write16(cpu, next_word(cpu), xy.w); break;
    case 0x2A: xy.w = read16(cpu, next_word(cpu)); break;
    case 0x23: ++xy.w; break;
    case 0x2B: --xy.w; break;
    case 0x24: XH = inc8(cpu, XH); break;
    case 0x25: XH = dec8(cpu, XH); break;
    case 0x26: XH = next_byte(cpu); break;
    case 0x2C: XL = inc8(cpu, XL); break;
    case 0x2D: XL = dec8(cpu, XL); break;
    case 0x2E: XL = next_byte(cpu); break;
    case 0x34: indexed_modify(cpu, xy, inc8); break;
    case 0x35: indexed_modify(cpu, xy, dec8); break;
    // The stream holds the displacement before the value, so the address needs its own statement
    // first: DD 36 05 7F writes 0x7F at IX+5.
    case 0x36: {
      Uint16 address = indexed_address(cpu, xy);
      write8(cpu, address, next_byte(cpu));
      break;
    }

    case 0x44: B_ = XH; break;
    case 0x45: B_ = XL; break;
    case 0x46: B_ = indexed_read(cpu, xy); break;
    case 0x4C: C_ = XH; break;
    case 0x4D: C_ = XL; break;
    case 0x4E: C_ = indexed_read(cpu, xy); break;
    case 0x54: D_ = XH; break;
    case 0x55: D_ = XL; break;
    case 0x56: D_ = indexed_read(cpu, xy); break;
    case 0x5C: E_ = XH; break;
    case 0x5D: E_ = XL; break;
    case 0x5E: E_ = indexed_read(cpu, xy); break;
    Z80_ROW_REGS(0x60, TO_XH, XH, XL)
    case 0x66: H_ = indexed_read(cpu, xy); break;
    Z80_ROW_REGS(0x68, TO_XL, XH, XL)
    case 0x6E: L_ = indexed_read(cpu, xy); break;
    // 0x76 is left out and reaches the default case. The row is handed H_ and L_, not the index
    // halves: with a memory operand, 0x74 and 0x75 store the real H and L.
    case 0x70: case 0x71: case 0x72: case 0x73: case 0x74: case 0x75: case 0x77: {
      Uint16 address = indexed_address(cpu, xy);
      switch (op & 7) {
        Z80_ROW_REGS(0, TO_INDEXED, H_, L_)
      }
      break;
    }
    case 0x7C: A_ = XH; break;
    case 0x7D: A_ = XL; break;
    case 0x7E: A_ = indexed_read(cpu, xy); break;

    // In these rows the index halves stand in for H and L, and the memory operand is the read that
    // leaves PC on the displacement until the bus call is over.
    Z80_ROW(0x80, ALU_ADD, XH, XL, indexed_read_in_place(cpu, xy))
    Z80_ROW(0x88, ALU_ADC, XH, XL, indexed_read_in_place(cpu, xy))
    Z80_ROW(0x90, ALU_SUB, XH, XL, indexed_read_in_place(cpu, xy))
    Z80_ROW(0x98, ALU_SBC, XH, XL, indexed_read_in_place(cpu, xy))
    Z80_ROW(0xA0, ALU_AND, XH, XL, indexed_read_in_place(cpu, xy))
    Z80_ROW(0xA8, ALU_XOR, XH, XL, indexed_read_in_place(cpu, xy))
    Z80_ROW(0xB0, ALU_OR, XH, XL, indexed_read_in_place(cpu, xy))
    Z80_ROW(0xB8, ALU_CP, XH, XL, indexed_read_in_place(cpu, xy))

    case 0xCB: execute_xycb(cpu, xy); break;
    case 0xE1: xy.w = pop(cpu); break;
    // The old stack word must be read in full before the register is written over it; SP itself
    // does not move.
    case 0xE3: {
      Uint16 v = read16(cpu, SP_);
      write16(cpu, SP_, xy.w);
      xy.w = v;
      break;
    }
    case 0xE5: push(cpu, xy.w); break;
    // The jump goes to the register's own value; no memory is read.
    case 0xE9: PC_ = xy.w; break;
    case 0xF9: SP_ = xy.w; break;
    // The opcode byte is already fetched and counted in R, which is the state execute_main
    // expects.
    default: execute_main(cpu, op); break;  // the prefix changes nothing (ED included)
  }
#undef XH
#undef XL
#undef TO_XH
#undef TO_XL
#undef TO_INDEXED
}

}  // namespace z80
