// Effective addresses of every addressing mode, found through the reads the core makes on the
// bus, with the cycles and bytes each indexed mode adds.
#include "m6809_test_board.h"

namespace {

// A load shows its effective address as one bus read and writes nothing, which makes the log easy
// to compare. Each case's extra cycles are added to this opcode's own 4.
constexpr Uint8 LDA_INDEXED = 0xA6;  // 4 cycles, 2 bytes before the post-byte's additions

struct indexed_case {
  const char* name;
  std::vector<Uint8> post_and_offset;
  // The opcode, post-byte and offset bytes are not listed, because the core does not fetch them
  // through the board's read call.
  std::vector<Uint16> reads;  // the pointer's two bytes first when indirect, then the operand
  Uint32 extra_cycles;
  // Null means that none of X, Y, U and S may change. Otherwise it selects the one register that
  // auto-increment or decrement moves, and changed_to is its value afterwards.
  Uint32 m6809_context::*changed = nullptr;
  Uint32 changed_to = 0;
};

// GoogleTest finds this overload by argument lookup and shows the case by name instead of dumping
// its bytes.
void PrintTo(const indexed_case& c, std::ostream* os) { *os << c.name; }

class M6809IndexedTest : public M6809Test, public ::testing::WithParamInterface<indexed_case> {};

// X 0x4000, Y 0x5000, U 0x6000, S 0x7000, A 0x03, B 0xFE (-2). Pointers: 0x2ABC at 0x4000,
// 0x3CDE at 0x2345, 0x0F00 at 0x0000.
TEST_P(M6809IndexedTest, PostByteGivesItsAddressCyclesAndLength) {
  const indexed_case& t = GetParam();
  load(0x4000, {0x2A, 0xBC});
  load(0x2345, {0x3C, 0xDE});
  load(0x0000, {0x0F, 0x00});
  memory[ORIGIN] = LDA_INDEXED;
  for (size_t i = 0; i < t.post_and_offset.size(); ++i) memory[ORIGIN + 1 + i] = t.post_and_offset[i];
  m6809_context before{
      .cc = 0, .dp = 0, .a = 0x03, .b = 0xFE, .x = 0x4000, .y = 0x5000, .u = 0x6000, .s = 0x7000, .pc = ORIGIN};
  // The cycle counter and threshold are masked out, so the zeros this record holds for them do not
  // overwrite the core's own.
  put(before, m6809_set_all & ~(m6809_set_cycles | m6809_set_threshold));
  accesses.clear();

  // A budget of 1 still runs a whole instruction, so the call returns that instruction's full
  // cost.
  EXPECT_EQ(run(1), 4 + t.extra_cycles);

  std::vector<Uint16> reads;
  for (const m6809_access& a : accesses) {
    EXPECT_EQ(a.kind, 'r');
    reads.push_back(a.address);
  }
  // The order counts too: an indirect mode must read the pointer's high byte, then its low byte,
  // then the operand.
  EXPECT_EQ(reads, t.reads);
  m6809_context after = regs();
  // One opcode byte plus the post-byte and its offset: a 16-bit offset takes three bytes after the
  // opcode and leaves PC at ORIGIN + 4.
  EXPECT_EQ(after.pc, ORIGIN + 1 + t.post_and_offset.size());
  m6809_context expected = before;
  if (t.changed) expected.*t.changed = t.changed_to;
  EXPECT_EQ(after.x, expected.x);
  EXPECT_EQ(after.y, expected.y);
  EXPECT_EQ(after.u, expected.u);
  EXPECT_EQ(after.s, expected.s);
}

// Offsets are signed and sums wrap at 16 bits: D is 0x03FE, giving 0x43FE from X, and 0x4000 +
// 0xC000 gives 0x0000. PC-relative modes count from the byte after the offset, so 0x1004 + 0x0100
// is 0x1104. Indirection adds 3 cycles to the plain mode, as in 4 + 3 = 7 for the 16-bit offset.
// In that last case 0x4000 + 0xEB45 wraps to 0x2B45, where the pointer is still zero, so the
// operand is read at 0x0000.
INSTANTIATE_TEST_SUITE_P(
    EveryMode, M6809IndexedTest,
    ::testing::Values(
        indexed_case{"five_bit_zero", {0x00}, {0x4000}, 1}, indexed_case{"five_bit_plus15", {0x0F}, {0x400F}, 1},
        indexed_case{"five_bit_minus16", {0x10}, {0x3FF0}, 1}, indexed_case{"five_bit_minus1", {0x1F}, {0x3FFF}, 1},
        indexed_case{"five_bit_y", {0x21}, {0x5001}, 1}, indexed_case{"five_bit_u", {0x41}, {0x6001}, 1},
        indexed_case{"five_bit_s", {0x61}, {0x7001}, 1},
        indexed_case{"post_increment", {0x80}, {0x4000}, 2, &m6809_context::x, 0x4001},
        indexed_case{"post_increment_twice", {0x81}, {0x4000}, 3, &m6809_context::x, 0x4002},
        indexed_case{"pre_decrement", {0x82}, {0x3FFF}, 2, &m6809_context::x, 0x3FFF},
        indexed_case{"pre_decrement_twice", {0x83}, {0x3FFE}, 3, &m6809_context::x, 0x3FFE},
        indexed_case{"no_offset", {0x84}, {0x4000}, 0}, indexed_case{"no_offset_y", {0xA4}, {0x5000}, 0},
        indexed_case{"no_offset_u", {0xC4}, {0x6000}, 0}, indexed_case{"no_offset_s", {0xE4}, {0x7000}, 0},
        indexed_case{"s_post_increment", {0xE0}, {0x7000}, 2, &m6809_context::s, 0x7001},
        indexed_case{"b_offset_signed", {0x85}, {0x3FFE}, 1}, indexed_case{"a_offset", {0x86}, {0x4003}, 1},
        indexed_case{"d_offset", {0x8B}, {0x43FE}, 4}, indexed_case{"offset8_negative", {0x88, 0x80}, {0x3F80}, 1},
        indexed_case{"offset16", {0x89, 0x12, 0x34}, {0x5234}, 4},
        indexed_case{"offset16_wraps", {0x89, 0xC0, 0x00}, {0x0000}, 4},
        indexed_case{"pc_offset8", {0x8C, 0xF0}, {0x0FF3}, 1},  // PC past the offset is 0x1003
        indexed_case{"pc_offset16", {0x8D, 0x01, 0x00}, {0x1104}, 5}, indexed_case{"undefined_7", {0x87}, {0x0000}, 0},
        indexed_case{"undefined_a", {0x8A}, {0x0000}, 0}, indexed_case{"undefined_e", {0x8E}, {0x0000}, 0},
        indexed_case{"extended_without_indirection", {0x8F, 0x23, 0x45}, {0x2345}, 2},
        indexed_case{"extended_indirect", {0x9F, 0x23, 0x45}, {0x2345, 0x2346, 0x3CDE}, 5},
        indexed_case{"indirect_no_offset", {0x94}, {0x4000, 0x4001, 0x2ABC}, 3},
        indexed_case{"indirect_post_increment", {0x90}, {0x4000, 0x4001, 0x2ABC}, 5, &m6809_context::x, 0x4001},
        indexed_case{"indirect_undefined", {0x97}, {0x0000, 0x0001, 0x0F00}, 3},
        indexed_case{"indirect_offset16", {0x99, 0xEB, 0x45}, {0x2B45, 0x2B46, 0x0000}, 7}));

TEST_F(M6809Test, DirectModeTakesItsPageFromDp) {
  load(ORIGIN, {0x96, 0x34});  // LDA <$34
  put({.dp = 0x12, .pc = ORIGIN}, m6809_set_dp | m6809_set_pc);
  accesses.clear();
  EXPECT_EQ(run(1), 4u);
  // The single entry also shows that the address byte 0x34 was fetched without a bus read.
  EXPECT_EQ(accesses, (std::vector<m6809_access>{{'r', 0x1234, 0}}));
}

TEST_F(M6809Test, ExtendedModeAddressIsTheTwoBytesAfterTheOpcodeHighFirst) {
  memory[0xABCD] = 0x77;
  load(ORIGIN, {0xB6, 0xAB, 0xCD});  // LDA $ABCD
  accesses.clear();
  EXPECT_EQ(run_at(ORIGIN), 5u);
  EXPECT_EQ(accesses, (std::vector<m6809_access>{{'r', 0xABCD, 0x77}}));
  EXPECT_EQ(regs().a, 0x77u);
}

// Only the operand bytes are logged. The gaps at ORIGIN, +2, +5 and +6 are the opcodes and the
// 0x10 prefix of LDY.
TEST_F(M6809Test, ImmediateOperandsAreReadThroughTheBus) {
  load(ORIGIN, {0x86, 0x55, 0x8E, 0x12, 0x34, 0x10, 0x8E, 0xAB, 0xCD});  // LDA #$55; LDX #$1234; LDY #$ABCD
  accesses.clear();
  run_at(ORIGIN);
  run(1);
  run(1);
  EXPECT_EQ(accesses, (std::vector<m6809_access>{{'r', ORIGIN + 1, 0x55},
                                                 {'r', ORIGIN + 3, 0x12},
                                                 {'r', ORIGIN + 4, 0x34},
                                                 {'r', ORIGIN + 7, 0xAB},
                                                 {'r', ORIGIN + 8, 0xCD}}));
  EXPECT_EQ(regs().a, 0x55u);
  EXPECT_EQ(regs().x, 0x1234u);
  EXPECT_EQ(regs().y, 0xABCDu);
}

// If the address were worked out again for the write, 0x42 would land at 0x4001 and X would end at
// 0x4002.
TEST_F(M6809Test, ReadModifyWriteComputesAnAutoIncrementOnce) {
  memory[0x4000] = 0x41;
  load(ORIGIN, {0x6C, 0x80});  // INC ,X+
  put({.x = 0x4000, .pc = ORIGIN}, m6809_set_x | m6809_set_pc);
  accesses.clear();
  EXPECT_EQ(run(1), 6u + 2u);
  EXPECT_EQ(accesses, (std::vector<m6809_access>{{'r', 0x4000, 0x41}, {'w', 0x4000, 0x42}}));
  EXPECT_EQ(regs().x, 0x4001u);
}

// PC is 16 bits: an instruction that straddles 0xFFFF takes its last bytes from 0x0000, and the
// core never reads past the 64 KiB memory array.
TEST_F(M6809Test, InstructionsStraddlingTheTopOfMemoryWrap) {
  memory[0xFFFE] = 0xBE;  // LDX $1234 across the top
  memory[0xFFFF] = 0x12;
  memory[0x0000] = 0x34;
  load(0x1234, {0xBE, 0xEF});
  EXPECT_EQ(run_at(0xFFFE), 6u);
  EXPECT_EQ(regs().x, 0xBEEFu);
  // 0xFFFE plus three bytes is 0x10001, cut to 16 bits.
  EXPECT_EQ(pc(), 0x0001u);

  // The same two cells now hold a new program: 0xFFFF changes from an address byte to an opcode.
  // Its immediate operand does appear in the log, so the wrapped address can be checked directly.
  memory[0xFFFF] = 0x86;  // LDA #imm with its operand at 0x0000
  memory[0x0000] = 0x5A;
  accesses.clear();
  run_at(0xFFFF);
  EXPECT_EQ(regs().a, 0x5Au);
  EXPECT_EQ(accesses, (std::vector<m6809_access>{{'r', 0x0000, 0x5A}}));
  EXPECT_EQ(pc(), 0x0001u);
}

}  // namespace
