// Shifts and rotates by counts at and above the operand's width, and their costs: every count has
// its full effect, as on the chip, with no shift the host leaves undefined.
#include <gtest/gtest.h>

#include "i86_test_board.h"

using namespace i86_reg;

namespace {

struct shift_case {
  const char* what;
  Uint8 opcode, modrm;  // D2 / D3 with a register operand (AL or AX)
  Uint16 value;
  Uint8 count;
  bool carry_in;
  Uint16 result;
  bool carry;
};

}  // namespace

TEST(I86Shifts, CountsAtAndAboveTheWidthGiveTheChipsResult) {
  const shift_case cases[] = {
      {"SHL AL,8", 0xD2, 0xE0, 0x01, 8, false, 0x00, true},
      {"SHL AL,9", 0xD2, 0xE0, 0xFF, 9, false, 0x00, false},
      {"SHL AL,40", 0xD2, 0xE0, 0xFF, 40, true, 0x00, false},
      {"SHR AX,16", 0xD3, 0xE8, 0x8000, 16, false, 0x0000, true},
      {"SHR AX,33", 0xD3, 0xE8, 0xFFFF, 33, true, 0x0000, false},
      {"SAR AL,200 negative", 0xD2, 0xF8, 0x80, 200, false, 0xFF, true},
      {"SAR AL,200 positive", 0xD2, 0xF8, 0x7F, 200, true, 0x00, false},
      {"SAR AX,15", 0xD3, 0xF8, 0x8000, 15, false, 0xFFFF, false},
      {"ROL AL,9 is ROL AL,1", 0xD2, 0xC0, 0x81, 9, false, 0x03, true},
      {"RCL AL,9 leaves AL and CF", 0xD2, 0xD0, 0x5A, 9, true, 0x5A, true},
      {"RCR AX,17 leaves AX and CF", 0xD3, 0xD8, 0x1234, 17, false, 0x1234, false},
      {"ROR AX,255", 0xD3, 0xC8, 0x0001, 255, false, 0x0002, false},
      {"SHL AL,6 (reg 6 as 4)", 0xD2, 0xF0, 0x03, 6, false, 0xC0, false},
  };
  for (const shift_case& c : cases) {
    i86_test_board b;
    b.cpu.set_reg(AX, c.value);
    b.cpu.set_reg(CX, c.count);
    b.cpu.set_reg(FLAGS, c.carry_in ? 0x0801 : 0x0800);
    b.run(0x1000, {c.opcode, c.modrm});
    EXPECT_EQ(b.cpu.i86_step(), 12) << c.what;
    unsigned mask = c.opcode == 0xD2 ? 0xFF : 0xFFFF;
    EXPECT_EQ(b.reg(AX) & mask, c.result) << c.what;
    EXPECT_EQ((b.reg(FLAGS) & 1) != 0, c.carry) << c.what;
    EXPECT_TRUE(b.reg(FLAGS) & 0x0800) << c.what << ": OF keeps its value for counts above 1";
  }
}

TEST(I86Shifts, CountZeroReadsTheOperandAndChangesNothing) {
  i86_test_board b;
  b.cpu.set_reg(DS, 0x0200);
  b.ram[0x2010] = 0x81;
  b.cpu.set_reg(FLAGS, 0x08D5);
  b.run(0x1000, {0xD2, 0x06, 0x10, 0x00});  // SHL byte [0010],CL with CL 0
  b.reads.clear();
  EXPECT_EQ(b.cpu.i86_step(), 20 + 6);
  EXPECT_EQ(b.reads, std::vector<Uint32>{0x2010});
  EXPECT_EQ(b.ram[0x2010], 0x81);
  EXPECT_EQ(b.reg(FLAGS), 0x08D5u);
}
