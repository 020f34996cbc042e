// The 8086's register file as the board and the tests see it: reset, the program counter and its
// CS reload, the FLAGS word composed from and expanded into the raw flag values, context copies,
// the info texts, and the 20-bit wrap of a word at the top of memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "i86_test_board.h"

using namespace i86_reg;

TEST(I86Registers, ResetStartsAtTheTopOfMemoryWithEveryFlagClear) {
  i86_test_board b;
  b.cpu.set_reg(AX, 0x1234);
  b.cpu.set_reg(FLAGS, 0x0FD5);
  b.pc_reports.clear();
  b.cpu.reset();
  EXPECT_EQ(b.reg(FLAGS), 0x0000u);
  EXPECT_EQ(b.reg(IP), 0xFFF0u);
  EXPECT_EQ(b.reg(CS), 0xF000u);
  EXPECT_EQ(b.reg(AX), 0u);
  EXPECT_EQ(b.cpu.pc(), 0xFFFF0u);
  EXPECT_EQ(b.pc_reports, std::vector<Uint32>{0xFFFF0});
}

struct set_pc_case {
  Uint32 pc;
  unsigned cs, ip;
};

TEST(I86Registers, SetPcReloadsCsOnlyOutsideItsWindow) {
  for (const set_pc_case& c : {set_pc_case{0x12345, 0x1234, 0x0005}, {0xFFFF8, 0xF000, 0xFFF8}, {0xFFF0, 0x0FFF, 0}}) {
    i86_test_board b;
    b.pc_reports.clear();
    b.cpu.set_pc(c.pc);
    EXPECT_EQ(b.cpu.pc(), c.pc);
    EXPECT_EQ(b.reg(CS), c.cs) << std::hex << c.pc;
    EXPECT_EQ(b.reg(IP), c.ip) << std::hex << c.pc;
    EXPECT_TRUE(b.pc_reports.empty());
  }
}

TEST(I86Registers, FlagsComposeBackFromTheirRawValuesWithoutTheFixedBits) {
  for (auto [in, out] : {std::pair{0x0FD5u, 0x0FD5u}, {0xFFFFu, 0x0FD5u}, {0x0000u, 0x0000u}, {0x0801u, 0x0801u}}) {
    i86_test_board b;
    b.cpu.set_reg(FLAGS, in);
    EXPECT_EQ(b.reg(FLAGS), out) << std::hex << in;
  }
}

TEST(I86Registers, ContextCopiesRestoreTheRegistersAndReportThePc) {
  i86_test_board b;
  b.cpu.set_reg(DS, 0x1234);
  b.cpu.set_reg(SI, 0xBEEF);
  b.cpu.set_reg(FLAGS, 0x0891);
  std::vector<Uint8> saved(b.cpu.context_size());
  b.cpu.get_context(saved.data());
  b.cpu.reset();
  b.pc_reports.clear();
  b.cpu.set_context(saved.data());
  EXPECT_EQ(b.reg(DS), 0x1234u);
  EXPECT_EQ(b.reg(SI), 0xBEEFu);
  EXPECT_EQ(b.reg(FLAGS), 0x0891u);
  EXPECT_EQ(b.pc_reports, std::vector<Uint32>{0xFFFF0});
  EXPECT_LE(b.cpu.context_size(), 128u);
  b.cpu.set_context(nullptr);  // nothing to load: nothing changes
  EXPECT_EQ(b.reg(SI), 0xBEEFu);
}

TEST(I86Registers, InfoTexts) {
  i86_test_board b;
  b.cpu.set_reg(FLAGS, 0x0801);
  b.cpu.set_reg(BX, 0xABCD);
  const std::pair<int, const char*> texts[] = {
      {128, "....O..........C"}, {10, "F :0801"}, {1, "IP:FFF0"},         {5, "BX:ABCD"}, {12, "CS:F000"},
      {15, "V :  00"},           {17, "NMI:  0"}, {129, "I8086"}, {130, "Intel 80x86"}, {131, "1.4"},
      {999, ""}};
  for (const auto& [index, text] : texts) EXPECT_EQ(b.cpu.info(index), text) << index;
  b.load(0xFFFF0, {0xEA});
  EXPECT_EQ(b.cpu.dasm(0xFFFF0), "$EA");
}

// MOV AX,[BX] at the top of memory and an immediate whose high byte lies past it: both take their
// high byte from linear 0.
TEST(I86Registers, WordsAtTheLastByteOfMemoryWrapToLinearZero) {
  i86_test_board b;
  b.ram[0xFFFFF] = 0x34;
  b.ram[0x00000] = 0x12;
  b.cpu.set_reg(DS, 0xF000);
  b.cpu.set_reg(BX, 0xFFFF);
  b.run(0x1000, {0x8B, 0x07});  // MOV AX,[BX]
  b.cpu.i86_step();
  EXPECT_EQ(b.reg(AX), 0x1234u);

  b.load(0xFFFFE, {0xB8, 0x78});  // MOV AX, imm16 with its high byte at linear 0
  b.ram[0] = 0x56;
  b.start_at(0xFFFF, 0xE);
  b.cpu.i86_step();
  EXPECT_EQ(b.reg(AX), 0x5678u);
}

TEST(I86Registers, StackWordQueriesReadAboveSp) {
  i86_test_board b;
  b.cpu.set_reg(SS, 0x2000);
  b.cpu.set_reg(SP, 0x0100);
  b.cpu.set_reg(-4, 0x1111);
  b.cpu.set_reg(-5, 0x2222);
  EXPECT_EQ(b.word_at(0x20100), 0x1111u);
  EXPECT_EQ(b.word_at(0x20102), 0x2222u);
  EXPECT_EQ(b.reg(-3), 0x20100u);
  b.cpu.set_reg(-3, 0x54321);  // outside SS's window: SS and SP are reloaded
  EXPECT_EQ(b.reg(SS), 0x5432u);
  EXPECT_EQ(b.reg(SP), 0x0001u);
}
