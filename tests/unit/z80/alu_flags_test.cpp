/*
 * Runs single Z80 instructions from a table and compares the whole AF register afterwards, so both
 * the result in A and each flag bit in F are checked. Every case loads its bytes at 0x0100, seeds
 * the registers, runs and reads AF back.
 */
#include "z80_test_board.h"

namespace {

struct alu_case {
  const char* name;
  std::vector<Uint8> program;
  Uint16 af_in;
  Uint16 af_out;
};

void PrintTo(const alu_case& c, std::ostream* os) { *os << c.name; }

class Z80AluFlagsTest : public Z80Test, public ::testing::WithParamInterface<alu_case> {};

TEST_P(Z80AluFlagsTest, OneInstructionGivesAAndF) {
  const alu_case& c = GetParam();
  for (size_t i = 0; i < c.program.size(); ++i) memory[0x0100 + i] = c.program[i];
  Uint16 af = c.af_in;
  change([af](z80_context& r) {
    r.af.w = af;
    // HL and DE serve the ADD HL,DE case: 0x0FFF + 1 carries out of bit 11 and sets half carry.
    r.hl.w = 0x0FFF;
    r.de.w = 0x0001;
  });
  run_at(0x0100, 1);
  EXPECT_EQ(regs().af.w, c.af_out);
}

// A is the high byte and F the low one: 0x7F + 1 gives 0x80 with sign, half carry and overflow
// set, hence 0x8094.
INSTANTIATE_TEST_SUITE_P(Cases, Z80AluFlagsTest,
                         ::testing::Values(alu_case{"AddOverflow", {0xC6, 0x01}, 0x7F00, 0x8094},
                                           alu_case{"SubBorrow", {0xD6, 0x01}, 0x0000, 0xFFBB},
                                           alu_case{"AndSetsH", {0xE6, 0x0F}, 0x3C00, 0x0C1C},
                                           alu_case{"DaaAfterAdd", {0x27}, 0x3C00, 0x4214},
                                           alu_case{"DaaAfterSubtract", {0x27}, 0x0F02, 0x090E},
                                           alu_case{"IncKeepsCarry", {0x3C}, 0x7F01, 0x8095},
                                           alu_case{"DecOverflow", {0x3D}, 0x8000, 0x7F3E},
                                           alu_case{"AddHlHalfCarry", {0x19}, 0x00C5, 0x00D4},
                                           alu_case{"Rlca", {0x07}, 0x81C4, 0x03C5},
                                           alu_case{"Cpl", {0x2F}, 0x5A00, 0xA532}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
