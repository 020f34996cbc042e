// Cycles and lengths of every opcode against the published instruction set, run one at a time
// with neutral operands (indexed through ,X, which adds nothing; branches with offset 0).
#include <set>
#include <sstream>

#include "m6809_test_board.h"

namespace {

struct timing_case {
  std::vector<Uint8> bytes;
  Uint32 cycles;
  Uint32 length;
  bool moves_pc;  // jumps, calls, returns and software interrupts: PC is not checked
};

std::string hex(const std::vector<Uint8>& bytes) {
  std::ostringstream os;
  for (Uint8 b : bytes) os << std::hex << std::uppercase << (b < 16 ? "0" : "") << int(b) << ' ';
  return os.str();
}

std::vector<Uint8> with_prefix(int prefix, std::vector<Uint8> bytes) {
  if (prefix) bytes.insert(bytes.begin(), static_cast<Uint8>(prefix));
  return bytes;
}

constexpr Uint8 POST_X = 0x84;  // ,X

// One opcode in the four memory modes (immediate where `imm` is not 0).
struct four_modes {
  int prefix;
  Uint8 imm, dir, idx, ext;
  Uint8 cycles_imm, cycles_dir, cycles_idx, cycles_ext;
  bool wide_immediate;
};

void add_four(std::vector<timing_case>& cases, const four_modes& f, bool moves_pc = false) {
  Uint32 p = f.prefix ? 1 : 0;
  if (f.imm) {
    std::vector<Uint8> bytes = {f.imm, 0};
    if (f.wide_immediate) bytes.push_back(0);
    cases.push_back({with_prefix(f.prefix, bytes), f.cycles_imm, Uint32(bytes.size()) + p, moves_pc});
  }
  cases.push_back({with_prefix(f.prefix, {f.dir, 0}), f.cycles_dir, 2 + p, moves_pc});
  cases.push_back({with_prefix(f.prefix, {f.idx, POST_X}), f.cycles_idx, 2 + p, moves_pc});
  cases.push_back({with_prefix(f.prefix, {f.ext, 0, 0}), f.cycles_ext, 3 + p, moves_pc});
}

std::vector<timing_case> published_cases() {
  std::vector<timing_case> cases;

  // 8-bit accumulator operations: SUB CMP SBC AND BIT LD (ST) EOR ADC OR ADD, for A and B.
  for (Uint8 base : {0x80, 0xC0}) {
    for (Uint8 low : {0x0, 0x1, 0x2, 0x4, 0x5, 0x6, 0x8, 0x9, 0xA, 0xB})
      add_four(cases, {0, Uint8(base + low), Uint8(base + 0x10 + low), Uint8(base + 0x20 + low),
                       Uint8(base + 0x30 + low), 2, 4, 4, 5, false});
    add_four(cases, {0, 0, Uint8(base + 0x17), Uint8(base + 0x27), Uint8(base + 0x37), 0, 4, 4, 5, false});  // ST
  }
  // 16-bit arithmetic and compares.
  add_four(cases, {0, 0x83, 0x93, 0xA3, 0xB3, 4, 6, 6, 7, true});     // SUBD
  add_four(cases, {0, 0xC3, 0xD3, 0xE3, 0xF3, 4, 6, 6, 7, true});     // ADDD
  add_four(cases, {0, 0x8C, 0x9C, 0xAC, 0xBC, 4, 6, 6, 7, true});     // CMPX
  add_four(cases, {0x10, 0x83, 0x93, 0xA3, 0xB3, 5, 7, 7, 8, true});  // CMPD
  add_four(cases, {0x10, 0x8C, 0x9C, 0xAC, 0xBC, 5, 7, 7, 8, true});  // CMPY
  add_four(cases, {0x11, 0x83, 0x93, 0xA3, 0xB3, 5, 7, 7, 8, true});  // CMPU
  add_four(cases, {0x11, 0x8C, 0x9C, 0xAC, 0xBC, 5, 7, 7, 8, true});  // CMPS
  // 16-bit loads and stores.
  add_four(cases, {0, 0x8E, 0x9E, 0xAE, 0xBE, 3, 5, 5, 6, true});      // LDX
  add_four(cases, {0, 0xCC, 0xDC, 0xEC, 0xFC, 3, 5, 5, 6, true});      // LDD
  add_four(cases, {0, 0xCE, 0xDE, 0xEE, 0xFE, 3, 5, 5, 6, true});      // LDU
  add_four(cases, {0, 0, 0x9F, 0xAF, 0xBF, 0, 5, 5, 6, true});         // STX
  add_four(cases, {0, 0, 0xDD, 0xED, 0xFD, 0, 5, 5, 6, true});         // STD
  add_four(cases, {0, 0, 0xDF, 0xEF, 0xFF, 0, 5, 5, 6, true});         // STU
  add_four(cases, {0x10, 0x8E, 0x9E, 0xAE, 0xBE, 4, 6, 6, 7, true});   // LDY
  add_four(cases, {0x10, 0xCE, 0xDE, 0xEE, 0xFE, 4, 6, 6, 7, true});   // LDS
  add_four(cases, {0x10, 0, 0x9F, 0xAF, 0xBF, 0, 6, 6, 7, true});      // STY
  add_four(cases, {0x10, 0, 0xDF, 0xEF, 0xFF, 0, 6, 6, 7, true});      // STS
  add_four(cases, {0, 0, 0x9D, 0xAD, 0xBD, 0, 7, 7, 8, false}, true);  // JSR

  // Single-operand operations: NEG COM LSR ROR ASR ASL ROL DEC INC TST CLR, and JMP.
  for (Uint8 low : {0x0, 0x3, 0x4, 0x6, 0x7, 0x8, 0x9, 0xA, 0xC, 0xD, 0xF}) {
    add_four(cases, {0, 0, low, Uint8(0x60 + low), Uint8(0x70 + low), 0, 6, 6, 7, false});
    cases.push_back({{Uint8(0x40 + low)}, 2, 1, false});
    cases.push_back({{Uint8(0x50 + low)}, 2, 1, false});
  }
  add_four(cases, {0, 0, 0x0E, 0x6E, 0x7E, 0, 3, 3, 4, false}, true);  // JMP

  // Inherent and post-byte instructions.
  cases.push_back({{0x12}, 2, 1, false});                                                  // NOP
  cases.push_back({{0x13}, 4, 1, false});                                                  // SYNC
  cases.push_back({{0x19}, 2, 1, false});                                                  // DAA
  cases.push_back({{0x1D}, 2, 1, false});                                                  // SEX
  cases.push_back({{0x3A}, 3, 1, false});                                                  // ABX
  cases.push_back({{0x3D}, 11, 1, false});                                                 // MUL
  cases.push_back({{0x1A, 0}, 3, 2, false});                                               // ORCC
  cases.push_back({{0x1C, 0}, 3, 2, false});                                               // ANDCC
  cases.push_back({{0x1E, 0x89}, 8, 2, false});                                            // EXG A,B
  cases.push_back({{0x1F, 0x89}, 6, 2, false});                                            // TFR A,B
  cases.push_back({{0x3C, 0xFF}, 20, 2, false});                                           // CWAI
  for (Uint8 op : {0x34, 0x35, 0x36, 0x37}) cases.push_back({{op, 0}, 5, 2, false});       // PSH/PUL nothing
  for (Uint8 op : {0x30, 0x31, 0x32, 0x33}) cases.push_back({{op, POST_X}, 4, 2, false});  // LEA
  cases.push_back({{0x39}, 5, 1, true});                                                   // RTS
  cases.push_back({{0x3B}, 6, 1, true});         // RTI, E clear in the pulled CC
  cases.push_back({{0x3F}, 19, 1, true});        // SWI
  cases.push_back({{0x10, 0x3F}, 20, 2, true});  // SWI2
  cases.push_back({{0x11, 0x3F}, 20, 2, true});  // SWI3

  // Branches with offset 0. CC = 0 makes BHI, BCC, BNE, BVC, BPL, BGE and BGT true, which costs
  // the long forms one more cycle.
  for (Uint8 op = 0x20; op <= 0x2F; ++op) cases.push_back({{op, 0}, 3, 2, false});
  cases.push_back({{0x8D, 0}, 7, 2, true});      // BSR
  cases.push_back({{0x16, 0, 0}, 5, 3, false});  // LBRA
  cases.push_back({{0x17, 0, 0}, 9, 3, true});   // LBSR
  for (Uint8 op = 0x21; op <= 0x2F; ++op) {
    bool taken_under_cc0 = (op % 2) == 0;
    cases.push_back({{0x10, op, 0, 0}, 5u + (taken_under_cc0 ? 1 : 0), 4, false});
  }
  return cases;
}

// Page-0 opcodes the published set leaves undefined (0x01 aside).
constexpr Uint8 undefined_page0[] = {0x05, 0x0B, 0x14, 0x15, 0x18, 0x1B, 0x38, 0x3E, 0x41, 0x42, 0x45,
                                     0x4B, 0x4E, 0x51, 0x52, 0x55, 0x5B, 0x5E, 0x61, 0x62, 0x65, 0x6B,
                                     0x71, 0x72, 0x75, 0x7B, 0x87, 0x8F, 0xC7, 0xCD, 0xCF};

class M6809TimingTest : public M6809Test {
 protected:
  // Runs one instruction from a neutral state and returns its cycles.
  Uint32 run_alone(const std::vector<Uint8>& bytes) {
    for (size_t i = 0; i < 8; ++i) memory[ORIGIN + i] = i < bytes.size() ? bytes[i] : 0;
    m6809_context c{};
    c.pc = ORIGIN;
    c.s = STACK;
    c.u = 0x7000;
    put(c, m6809_set_all & ~(m6809_set_cycles | m6809_set_threshold));
    for (Uint16 a = STACK; a < STACK + 16; ++a) memory[a] = 0;
    return run(1);
  }
};

TEST_F(M6809TimingTest, EveryPublishedOpcodeHasItsCyclesAndLength) {
  for (const timing_case& t : published_cases()) {
    SCOPED_TRACE(hex(t.bytes));
    EXPECT_EQ(run_alone(t.bytes), t.cycles);
    if (!t.moves_pc) {
      EXPECT_EQ(pc(), ORIGIN + t.length);
    }
  }
}

TEST_F(M6809TimingTest, TheCardCoversEveryPageZeroOpcode) {
  std::set<int> seen;
  for (const timing_case& t : published_cases())
    if (t.bytes[0] != 0x10 && t.bytes[0] != 0x11) seen.insert(t.bytes[0]);
  for (Uint8 op : undefined_page0) seen.insert(op);
  for (int op : {0x01, 0x02, 0x10, 0x11}) seen.insert(op);  // told apart below
  EXPECT_EQ(seen.size(), 256u);
}

TEST_F(M6809TimingTest, UndefinedOpcodesCostOneCycleSoARunOfThemEnds) {
  for (Uint8 op : undefined_page0) {
    SCOPED_TRACE(int(op));
    EXPECT_EQ(run_alone({op}), 1u);
    EXPECT_EQ(pc(), ORIGIN + 1u);
  }
  EXPECT_EQ(run_alone({0x01, 0x00}), 2u);  // takes an operand byte
  EXPECT_EQ(pc(), ORIGIN + 2u);

  // A memory full of one undefined opcode still ends a request.
  std::fill(memory.begin(), memory.end(), 0x05);
  put({.pc = 0}, m6809_set_pc);
  EXPECT_EQ(run(1000), 1000u);
}

TEST_F(M6809TimingTest, UndefinedPrefixedOpcodesConsumeOnlyThePrefix) {
  std::set<int> defined1, defined2;
  for (const timing_case& t : published_cases()) {
    if (t.bytes[0] == 0x10) defined1.insert(t.bytes[1]);
    if (t.bytes[0] == 0x11) defined2.insert(t.bytes[1]);
  }
  for (int page : {0x10, 0x11}) {
    const std::set<int>& defined = page == 0x10 ? defined1 : defined2;
    for (int op = 0; op < 256; ++op) {
      if (defined.count(op)) continue;
      SCOPED_TRACE(testing::Message() << std::hex << page << ' ' << op);
      EXPECT_EQ(run_alone({Uint8(page), Uint8(op)}), 1u);
      EXPECT_EQ(pc(), ORIGIN + 1u);
    }
  }
  // 0x10 0x00: the prefix goes, then 0x00 runs as NEG direct.
  run_alone({0x10, 0x00, 0x20});
  EXPECT_EQ(run(1), 6u);
  EXPECT_EQ(pc(), ORIGIN + 3u);

  // A memory full of prefixes ends a request too.
  std::fill(memory.begin(), memory.end(), 0x10);
  put({.pc = 0}, m6809_set_pc);
  EXPECT_EQ(run(500), 500u);
}

}  // namespace
