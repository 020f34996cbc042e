// The three opcode pages: the published addressing mode, base cycle count and length of every
// opcode, joined with the handlers the instruction groups install. Cycles that depend on the
// operand (indexed post-bytes, registers pushed or pulled, taken long branches, the registers
// SWI and RTI move) are added by the handlers; the table holds the rest. Undefined opcodes do
// nothing for one cycle (two, and one operand byte, for 0x01), so a run of them still advances
// the clock; on pages 1 and 2 they consume only the prefix.
#include <cstddef>

#include "cpu/m6809/handlers.h"

namespace m6809 {

namespace {

struct timing {
  mode kind;
  Uint8 cycles;
  Uint8 length;
  bool defined;
};

constexpr timing dir(Uint8 cycles, Uint8 length) { return {mode::direct, cycles, length, true}; }
constexpr timing inh(Uint8 cycles, Uint8 length) { return {mode::inherent, cycles, length, true}; }
constexpr timing rel(Uint8 cycles, Uint8 length) { return {mode::relative, cycles, length, true}; }
constexpr timing imm(Uint8 cycles, Uint8 length) { return {mode::immediate, cycles, length, true}; }
constexpr timing idx(Uint8 cycles, Uint8 length) { return {mode::indexed, cycles, length, true}; }
constexpr timing ext(Uint8 cycles, Uint8 length) { return {mode::extended, cycles, length, true}; }
constexpr timing pfx() { return {mode::prefix, 0, 0, true}; }
constexpr timing undefined(Uint8 cycles, Uint8 length) { return {mode::inherent, cycles, length, false}; }
constexpr timing ___ = undefined(1, 1);

// clang-format off
constexpr timing page0_timing[256] = {
  // 0x00: memory unary, direct
  dir(6,2), undefined(2,2), inh(0,1), dir(6,2), dir(6,2), ___, dir(6,2), dir(6,2),
  dir(6,2), dir(6,2), dir(6,2), ___, dir(6,2), dir(6,2), dir(3,2), dir(6,2),
  // 0x10: prefixes, NOP, SYNC, LBRA, LBSR, DAA, ORCC, ANDCC, SEX, EXG, TFR
  pfx(), pfx(), inh(2,1), inh(4,1), ___, ___, rel(5,3), rel(9,3),
  ___, inh(2,1), imm(3,2), ___, imm(3,2), inh(2,1), imm(8,2), imm(6,2),
  // 0x20: short branches
  rel(3,2), rel(3,2), rel(3,2), rel(3,2), rel(3,2), rel(3,2), rel(3,2), rel(3,2),
  rel(3,2), rel(3,2), rel(3,2), rel(3,2), rel(3,2), rel(3,2), rel(3,2), rel(3,2),
  // 0x30: LEA, PSH/PUL, RTS, ABX, RTI, CWAI, MUL, SWI
  idx(4,2), idx(4,2), idx(4,2), idx(4,2), imm(5,2), imm(5,2), imm(5,2), imm(5,2),
  ___, inh(5,1), inh(3,1), inh(3,1), imm(20,2), inh(11,1), ___, inh(7,1),
  // 0x40: unary A
  inh(2,1), ___, ___, inh(2,1), inh(2,1), ___, inh(2,1), inh(2,1),
  inh(2,1), inh(2,1), inh(2,1), ___, inh(2,1), inh(2,1), ___, inh(2,1),
  // 0x50: unary B
  inh(2,1), ___, ___, inh(2,1), inh(2,1), ___, inh(2,1), inh(2,1),
  inh(2,1), inh(2,1), inh(2,1), ___, inh(2,1), inh(2,1), ___, inh(2,1),
  // 0x60: memory unary, indexed
  idx(6,2), ___, ___, idx(6,2), idx(6,2), ___, idx(6,2), idx(6,2),
  idx(6,2), idx(6,2), idx(6,2), ___, idx(6,2), idx(6,2), idx(3,2), idx(6,2),
  // 0x70: memory unary, extended
  ext(7,3), ___, ___, ext(7,3), ext(7,3), ___, ext(7,3), ext(7,3),
  ext(7,3), ext(7,3), ext(7,3), ___, ext(7,3), ext(7,3), ext(4,3), ext(7,3),
  // 0x80: A immediate, SUBD, CMPX, BSR, LDX
  imm(2,2), imm(2,2), imm(2,2), imm(4,3), imm(2,2), imm(2,2), imm(2,2), ___,
  imm(2,2), imm(2,2), imm(2,2), imm(2,2), imm(4,3), rel(7,2), imm(3,3), ___,
  // 0x90: A direct, SUBD, CMPX, JSR, LDX, STX
  dir(4,2), dir(4,2), dir(4,2), dir(6,2), dir(4,2), dir(4,2), dir(4,2), dir(4,2),
  dir(4,2), dir(4,2), dir(4,2), dir(4,2), dir(6,2), dir(7,2), dir(5,2), dir(5,2),
  // 0xA0: A indexed
  idx(4,2), idx(4,2), idx(4,2), idx(6,2), idx(4,2), idx(4,2), idx(4,2), idx(4,2),
  idx(4,2), idx(4,2), idx(4,2), idx(4,2), idx(6,2), idx(7,2), idx(5,2), idx(5,2),
  // 0xB0: A extended
  ext(5,3), ext(5,3), ext(5,3), ext(7,3), ext(5,3), ext(5,3), ext(5,3), ext(5,3),
  ext(5,3), ext(5,3), ext(5,3), ext(5,3), ext(7,3), ext(8,3), ext(6,3), ext(6,3),
  // 0xC0: B immediate, ADDD, LDD, LDU
  imm(2,2), imm(2,2), imm(2,2), imm(4,3), imm(2,2), imm(2,2), imm(2,2), ___,
  imm(2,2), imm(2,2), imm(2,2), imm(2,2), imm(3,3), ___, imm(3,3), ___,
  // 0xD0: B direct, ADDD, LDD, STD, LDU, STU
  dir(4,2), dir(4,2), dir(4,2), dir(6,2), dir(4,2), dir(4,2), dir(4,2), dir(4,2),
  dir(4,2), dir(4,2), dir(4,2), dir(4,2), dir(5,2), dir(5,2), dir(5,2), dir(5,2),
  // 0xE0: B indexed
  idx(4,2), idx(4,2), idx(4,2), idx(6,2), idx(4,2), idx(4,2), idx(4,2), idx(4,2),
  idx(4,2), idx(4,2), idx(4,2), idx(4,2), idx(5,2), idx(5,2), idx(5,2), idx(5,2),
  // 0xF0: B extended
  ext(5,3), ext(5,3), ext(5,3), ext(7,3), ext(5,3), ext(5,3), ext(5,3), ext(5,3),
  ext(5,3), ext(5,3), ext(5,3), ext(5,3), ext(6,3), ext(6,3), ext(6,3), ext(6,3),
};
// clang-format on

struct listed {
  Uint8 opcode;
  timing time;
};

// Page 1 (after 0x10): long branches, SWI2, CMPD, CMPY, LDY, STY, LDS, STS.
constexpr listed page1_timing[] = {
    {0x21, rel(5, 4)}, {0x22, rel(5, 4)}, {0x23, rel(5, 4)}, {0x24, rel(5, 4)}, {0x25, rel(5, 4)}, {0x26, rel(5, 4)},
    {0x27, rel(5, 4)}, {0x28, rel(5, 4)}, {0x29, rel(5, 4)}, {0x2A, rel(5, 4)}, {0x2B, rel(5, 4)}, {0x2C, rel(5, 4)},
    {0x2D, rel(5, 4)}, {0x2E, rel(5, 4)}, {0x2F, rel(5, 4)}, {0x3F, inh(8, 2)},  //
    {0x83, imm(5, 4)}, {0x8C, imm(5, 4)}, {0x8E, imm(4, 4)},                     //
    {0x93, dir(7, 3)}, {0x9C, dir(7, 3)}, {0x9E, dir(6, 3)}, {0x9F, dir(6, 3)},  //
    {0xA3, idx(7, 3)}, {0xAC, idx(7, 3)}, {0xAE, idx(6, 3)}, {0xAF, idx(6, 3)},  //
    {0xB3, ext(8, 4)}, {0xBC, ext(8, 4)}, {0xBE, ext(7, 4)}, {0xBF, ext(7, 4)},  //
    {0xCE, imm(4, 4)}, {0xDE, dir(6, 3)}, {0xDF, dir(6, 3)},                     //
    {0xEE, idx(6, 3)}, {0xEF, idx(6, 3)}, {0xFE, ext(7, 4)}, {0xFF, ext(7, 4)},
};

// Page 2 (after 0x11): SWI3, CMPU, CMPS.
constexpr listed page2_timing[] = {
    {0x3F, inh(8, 2)},  //
    {0x83, imm(5, 4)}, {0x8C, imm(5, 4)}, {0x93, dir(7, 3)}, {0x9C, dir(7, 3)},
    {0xA3, idx(7, 3)}, {0xAC, idx(7, 3)}, {0xB3, ext(8, 4)}, {0xBC, ext(8, 4)},
};

opcode join(const timing& t, handler h) { return {t.kind, t.cycles, t.length, t.defined ? h : op_nothing}; }

template <std::size_t N>
void join_listed(page& out, const listed (&list)[N], const std::array<handler, 256>& handlers) {
  out.fill(join(___, nullptr));
  for (const listed& entry : list) out[entry.opcode] = join(entry.time, handlers[entry.opcode]);
}

std::array<page, 3> build_pages() {
  handler_pages handlers{};
  install_alu_group(handlers);
  install_unary_group(handlers);
  install_word_group(handlers);
  install_flow_group(handlers);
  install_register_group(handlers);
  install_dispatch_group(handlers);

  std::array<page, 3> pages{};
  for (unsigned op = 0; op < 256; ++op) pages[0][op] = join(page0_timing[op], handlers[0][op]);
  join_listed(pages[1], page1_timing, handlers[1]);
  join_listed(pages[2], page2_timing, handlers[2]);
  return pages;
}

}  // namespace

const page* opcode_pages() {
  static const std::array<page, 3> pages = build_pages();
  return pages.data();
}

}  // namespace m6809
