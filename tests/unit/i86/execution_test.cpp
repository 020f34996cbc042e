// The execute call and its cycle accounting, prefix chains, repeated string instructions
// suspended by the budget, and the forms that must never hang or crash the host.
#include <gtest/gtest.h>

#include <algorithm>

#include "i86_test_board.h"

using namespace i86_reg;

namespace {

struct budget_case {
  const char* what;
  std::vector<Uint8> program;
  Uint32 budget;
  Uint32 returned;
};

}  // namespace

TEST(I86Execution, ExecuteRunsWholeStepsAndReturnsTheCyclesRun) {
  const budget_case cases[] = {
      {"PUSH AX overruns a 1-cycle budget", {0x50}, 1, 15},
      {"an invalid opcode costs 10 each time it runs", {0x0F}, 100, 100},
      {"CS: ES: MOV AX,[BX]: 2 + 2 + 8 + 5", {0x2E, 0x26, 0x8B, 0x07}, 1, 17},
      {"ESC with a register operand", {0xD8, 0xC0}, 1, 2},
      {"ESC with [BX+SI] reads memory: 2 + 7", {0xD8, 0x00}, 1, 9},
      {"SHL AL,CL with CL 0 costs the base", {0xD2, 0xE0}, 1, 8},
      {"FF /7 spends a cycle budget", {0xFF, 0xFF}, 1, 2},
      {"HLT ends the slice with the whole budget used", {0xF4}, 500, 500},
  };
  for (const budget_case& c : cases) {
    i86_test_board b;
    std::copy(c.program.begin(), c.program.end(), b.ram.begin() + 0x1000);
    b.start_at(0x0100, 0);
    EXPECT_EQ(b.cpu.execute(c.budget), c.returned) << c.what;
  }
}

TEST(I86Execution, InvalidOpcodeAndHaltStayOnTheirByte) {
  for (Uint8 opcode : {0x0F, 0x60, 0xC1, 0xD6, 0xF1, 0xF4}) {
    i86_test_board b;
    b.run(0x1000, {opcode});
    b.cpu.execute(100);
    EXPECT_EQ(b.cpu.pc(), 0x1000u) << int(opcode);
  }
}

TEST(I86Execution, OwedInterruptCyclesComeOutOfTheNextCall) {
  i86_test_board b;
  b.run(0x1000, {0x90});
  b.cpu.set_reg(SP, 0x100);
  b.ram[0x0B] = 0x02;  // vector 2 -> 0200:0000, NOPs
  std::fill(b.ram.begin() + 0x2000, b.ram.begin() + 0x2010, 0x90);
  b.cpu.set_irq_line(i86_cpu::nmi_line_number, 1);  // entered between calls: 51 owed
  EXPECT_EQ(b.cpu.execute(10), 51u);
  EXPECT_EQ(b.cpu.execute(10), 10u);  // nothing owed any more: a NOP at the vector's target
}

TEST(I86Execution, Int3ChargesItsPushAtOnceAndItsEntryAtTheEnd) {
  i86_test_board b;
  b.run(0x1000, {0xCC});
  b.cpu.set_reg(SP, 0x100);
  b.ram[0x0C] = 0x00;  // vector 3 -> 0200:0000, a HLT
  b.ram[0x0E] = 0x00;
  b.ram[0x0F] = 0x02;
  b.ram[0x2000] = 0xF4;
  // The INT 3 (2 + 14 for the flags) leaves 1 - 16 = -15: the call ends after it.
  EXPECT_EQ(b.cpu.execute(1), 1u + 15 + 51);
  EXPECT_EQ(b.cpu.pc(), 0x2000u);
}

// Memory full of one chaining opcode (prefixes, LOCK, STI, repeat prefixes) runs its chains in
// bounded steps: the call returns, the host stack is untouched.
TEST(I86Execution, EndlessPrefixChainsStillEndTheCall) {
  for (Uint8 opcode : {0x26, 0x2E, 0xF0, 0xFB, 0xF3, 0xF2}) {
    i86_test_board b;
    std::fill(b.ram.begin(), b.ram.end(), opcode);
    b.start_at(0x1000, 0);
    EXPECT_GE(b.cpu.execute(100000), 100000u) << int(opcode);
  }
}

TEST(I86Execution, LeaWithARegisterOperandLoadsTheLastOffset) {
  i86_test_board b;
  b.cpu.set_reg(BX, 0x1234);
  b.cpu.set_reg(SI, 0x0010);
  b.run(0x1000, {0x8D, 0x00, 0x8D, 0xC8});  // LEA AX,[BX+SI]; LEA CX,AX
  b.cpu.i86_step();
  b.cpu.i86_step();
  EXPECT_EQ(b.reg(AX), 0x1244u);
  EXPECT_EQ(b.reg(CX), 0x1244u);
}

// DS: REP MOVSB of 100 bytes in slices of 200 cycles: each slice pays the prefix and the base
// again and moves what its budget allows; CX counts what is left; the copy is whole in the end.
TEST(I86Execution, RepeatedMoveSuspendsAtItsFirstPrefixAndResumes) {
  i86_test_board b;
  for (int i = 0; i < 100; ++i) b.ram[0x3000 + i] = Uint8(i + 1);
  b.cpu.set_reg(DS, 0x0300);
  b.cpu.set_reg(ES, 0x0400);
  b.cpu.set_reg(CX, 100);
  b.run(0x1000, {0x3E, 0xF3, 0xA4, 0xF4});  // DS: REP MOVSB; HLT
  b.cpu.execute(200);
  // 2 for the prefix and 9 for the base leave 189: elements while the budget is above 0, 17 each.
  EXPECT_EQ(b.reg(CX), 100u - 12);
  EXPECT_EQ(b.cpu.pc(), 0x1000u);
  for (int slice = 0; slice < 20 && b.cpu.pc() != 0x1003; ++slice) b.cpu.execute(200);
  EXPECT_EQ(b.reg(CX), 0u);
  EXPECT_EQ(b.cpu.pc(), 0x1003u);
  EXPECT_TRUE(std::equal(b.ram.begin() + 0x3000, b.ram.begin() + 0x3064, b.ram.begin() + 0x4000));
}

// A repeated instruction reached through POP SS restarts at its own first byte: the POP does not
// run twice.
TEST(I86Execution, RepeatAfterPopSsRestartsWithoutPoppingAgain) {
  i86_test_board b;
  b.cpu.set_reg(SS, 0x0200);
  b.cpu.set_reg(SP, 0x0100);
  b.ram[0x2100] = 0x00;
  b.ram[0x2101] = 0x02;
  b.cpu.set_reg(CX, 50);
  b.run(0x1000, {0x17, 0xF3, 0xAA, 0xF4});  // POP SS; REP STOSB; HLT
  b.cpu.execute(100);
  EXPECT_EQ(b.reg(SP), 0x0102u);
  EXPECT_EQ(b.cpu.pc(), 0x1001u);
  while (b.reg(CX) != 0) b.cpu.execute(100);
  EXPECT_EQ(b.reg(SP), 0x0102u);
  EXPECT_EQ(b.reg(SS), 0x0200u);
}

TEST(I86Execution, AStepOntoHltChargesNothingAndStaysOnIt) {
  i86_test_board b;
  b.run(0x1000, {0x90, 0xF4});  // NOP; HLT
  EXPECT_EQ(b.cpu.i86_step(), 2);
  EXPECT_EQ(b.cpu.i86_step(), 0);
  EXPECT_EQ(b.cpu.i86_step(), 0);
  EXPECT_EQ(b.cpu.pc(), 0x1001u);
}

TEST(I86Execution, RepeatWithCxZeroChangesNoFlag) {
  for (Uint8 op : {0xA6, 0xAE}) {
    for (Uint8 rep : {0xF2, 0xF3}) {
      i86_test_board b;
      b.cpu.set_reg(FLAGS, 0x0000);
      b.run(0x1000, {rep, op});
      EXPECT_EQ(b.cpu.i86_step(), 9);
      EXPECT_EQ(b.reg(FLAGS), 0x0000u);
      EXPECT_EQ(b.cpu.pc(), 0x1002u);
    }
  }
}

TEST(I86Execution, WordPortAccessesAreTwoByteAccessesLowFirst) {
  i86_test_board b;
  b.cpu.set_reg(DX, 0xFFFF);
  b.cpu.set_reg(AX, 0xBBAA);
  b.run(0x1000, {0xEF, 0xED, 0xE7, 0xFF, 0xE5, 0x10});  // OUT DX,AX; IN AX,DX; OUT FF,AX; IN AX,10
  for (int i = 0; i < 4; ++i) b.cpu.i86_step();
  const std::vector<std::pair<Uint16, Uint8>> written = {{0xFFFF, 0xAA}, {0x0000, 0xBB}, {0x00FF, 0xFF}, {0x0100, 0x00}};
  EXPECT_EQ(b.port_writes, written);
  EXPECT_EQ(b.port_reads, (std::vector<Uint16>{0xFFFF, 0x0000, 0x0010, 0x0011}));
  EXPECT_EQ(b.reg(AX), 0x1110u);
}
