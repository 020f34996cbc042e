// Interrupt entry and the two lines: the NMI on an edge, the maskable line as a level with its
// acknowledge callback, the moments a pending request is taken, INT n, the trap flag and the
// divide error.
#include <gtest/gtest.h>

#include <algorithm>

#include "i86_test_board.h"

using namespace i86_reg;

namespace {

// A board whose maskable source has vector 0x40 (handler at 0500:0000, NOPs) and whose
// acknowledge callback lowers the line, as a driver's does.
struct interrupt_board : i86_test_board {
  int acks = 0;
  interrupt_board() {
    set_vector(0x40, 0x0500, 0x0000);
    set_vector(0x02, 0x0600, 0x0000);
    set_vector(0x01, 0x0700, 0x0000);
    set_vector(0x00, 0x0800, 0x0000);
    std::fill(ram.begin() + 0x5000, ram.begin() + 0x9000, 0x90);
    cpu.set_reg(SS, 0x0200);
    cpu.set_reg(SP, 0x0100);
    cpu.set_irq_ack_callback(ack, this);
  }
  void set_vector(int n, Uint16 segment, Uint16 offset) {
    ram[n * 4] = Uint8(offset);
    ram[n * 4 + 1] = Uint8(offset >> 8);
    ram[n * 4 + 2] = Uint8(segment);
    ram[n * 4 + 3] = Uint8(segment >> 8);
  }
  static int ack(void* board, int) {
    auto& b = *static_cast<interrupt_board*>(board);
    ++b.acks;
    b.cpu.set_irq_line(0, 0);
    return 0x40;
  }
  // A word of the stack (SS 0x0200), counted from SP.
  Uint16 stacked(int word) { return word_at(0x2000 + cpu.get_reg(SP) + 2 * word); }
};

}  // namespace

TEST(I86Interrupts, RaisedLineWithIfSetEntersAtOnce) {
  interrupt_board b;
  b.run(0x1000, {0x90});
  b.cpu.set_reg(FLAGS, 0x0300 | 0x0001);  // IF, TF, CF
  b.pc_reports.clear();
  b.cpu.set_irq_line(0, 1);
  EXPECT_EQ(b.acks, 1);
  EXPECT_EQ(b.reg(SP), 0x00FAu);
  EXPECT_EQ(b.stacked(0), 0x0000u);             // IP
  EXPECT_EQ(b.stacked(1), 0x0100u);             // CS
  EXPECT_EQ(b.stacked(2), 0xF000u | 0x0303u | 0x0002u);  // FLAGS as the chip pushes them
  EXPECT_EQ(b.reg(FLAGS), 0x0001u);             // IF and TF clear
  EXPECT_EQ(b.cpu.pc(), 0x5000u);
  EXPECT_EQ(b.pc_reports, std::vector<Uint32>{0x5000});
  EXPECT_EQ(b.cpu.execute(1), 51u);  // the entry is owed to the next call, which it fills
}

struct pending_case {
  const char* what;
  std::vector<Uint8> program;  // at 0100:0000, IF clear, the line raised before it runs
  int steps;
  bool taken;
  Uint16 return_ip;
};

TEST(I86Interrupts, PendingRequestIsTakenOnlyWhereIfIsSetAgain) {
  const pending_case cases[] = {
      {"STI; NOP: after the NOP", {0xFB, 0x90, 0x90}, 1, true, 0x0002},
      {"STI; CLI: never with IF clear", {0xFB, 0xFA, 0x90}, 2, false, 0},
      {"STI; HLT: at once, returning to the HLT", {0xFB, 0xF4}, 1, true, 0x0001},
      {"POPF of IF", {0x9D, 0x90}, 1, true, 0x0001},
      {"NOPs never look", {0x90, 0x90, 0x90}, 3, false, 0},
  };
  for (const pending_case& c : cases) {
    interrupt_board b;
    std::copy(c.program.begin(), c.program.end(), b.ram.begin() + 0x1000);
    b.start_at(0x0100, 0);
    b.ram[0x2100] = 0x00;  // the word POPF pops: IF
    b.ram[0x2101] = 0x02;
    b.cpu.set_irq_line(0, 1);
    EXPECT_EQ(b.acks, 0) << c.what;
    for (int i = 0; i < c.steps; ++i) b.cpu.i86_step();
    EXPECT_EQ(b.acks, c.taken ? 1 : 0) << c.what;
    if (c.taken) {
      EXPECT_EQ(b.stacked(0), c.return_ip) << c.what;
    }
  }
}

TEST(I86Interrupts, NmiIsEnteredOnEachRiseWhateverIf) {
  for (auto [states, entries] : {std::pair{std::vector<int>{0, 1, 1}, 1}, {{0, 1, 0, 1}, 2}, {{1, 1, 0}, 1}}) {
    interrupt_board b;
    b.run(0x1000, {0x90});
    int taken = 0;
    for (int s : states) {
      Uint32 before = b.reg(SP);
      b.cpu.set_irq_line(i86_cpu::nmi_line_number, s);
      taken += b.reg(SP) != before;
    }
    EXPECT_EQ(taken, entries);
    EXPECT_EQ(b.acks, 0);
  }
}

TEST(I86Interrupts, MissingAcknowledgeCallbackLeavesTheRequestPending) {
  interrupt_board b;
  b.cpu.set_irq_ack_callback(nullptr, nullptr);
  b.run(0x1000, {0xFB, 0x90});
  b.cpu.set_irq_line(0, 1);
  b.cpu.i86_step();
  EXPECT_EQ(b.reg(SP), 0x0100u);
  EXPECT_EQ(b.cpu.pc(), 0x1002u);
  EXPECT_EQ(b.reg(18), 1u);
}

TEST(I86Interrupts, IntReadsItsVectorAndPushesFlagsCsAndTheNextIp) {
  interrupt_board b;
  b.set_vector(0x21, 0x2000, 0x1234);
  b.run(0x1000, {0xCD, 0x21});
  b.pc_reports.clear();
  b.cpu.i86_step();
  EXPECT_EQ(b.cpu.pc(), 0x21234u);
  EXPECT_EQ(b.stacked(0), 0x0002u);
  EXPECT_EQ(b.stacked(1), 0x0100u);
  EXPECT_EQ(b.stacked(2), 0xF002u);
  EXPECT_EQ(b.pc_reports, std::vector<Uint32>{0x21234});
}

// IRET into code with TF set runs one instruction there, then enters interrupt 1.
TEST(I86Interrupts, IretWithTrapRunsOneInstructionThenTraps) {
  interrupt_board b;
  b.ram[0x2100] = 0x05;  // IP 0005
  b.ram[0x2102] = 0x00;  // CS 0300
  b.ram[0x2103] = 0x03;
  b.ram[0x2104] = 0x00;  // FLAGS: TF
  b.ram[0x2105] = 0x01;
  b.load(0x3005, {0x40, 0x40});  // INC AX; INC AX
  b.run(0x1000, {0xCF});
  b.cpu.i86_step();
  EXPECT_EQ(b.reg(AX), 1u);
  EXPECT_EQ(b.cpu.pc(), 0x7000u);
  EXPECT_EQ(b.stacked(0), 0x0006u);  // the trap returns after the one instruction
  EXPECT_EQ(b.reg(FLAGS) & 0x0100, 0u);
}

struct divide_case {
  const char* what;
  std::vector<Uint8> program;
  Uint16 ax, dx, bx;
  bool error;
  Uint16 ax_after, dx_after;
};

TEST(I86Interrupts, DivideErrorPushesTheNextInstructionAndKeepsTheRegisters) {
  const divide_case cases[] = {
      {"DIV BL by 0", {0xF6, 0xF3}, 0x0400, 0, 0x0000, true, 0x0400, 0},
      {"DIV BL quotient 0x100", {0xF6, 0xF3}, 0x0400, 0, 0x0004, true, 0x0400, 0},
      {"IDIV BX of 0x80000000 by -1", {0xF7, 0xFB}, 0x0000, 0x8000, 0xFFFF, true, 0x0000, 0x8000},
      {"IDIV BL: -7 / 2", {0xF6, 0xFB}, 0xFFF9, 0, 0x0002, false, 0xFFFD, 0},
      {"AAM 0", {0xD4, 0x00}, 0x0042, 0, 0x0000, true, 0x0042, 0},
  };
  for (const divide_case& c : cases) {
    interrupt_board b;
    b.cpu.set_reg(AX, c.ax);
    b.cpu.set_reg(DX, c.dx);
    b.cpu.set_reg(BX, c.bx);
    std::copy(c.program.begin(), c.program.end(), b.ram.begin() + 0x1000);
    b.start_at(0x0100, 0);
    b.cpu.i86_step();
    EXPECT_EQ(b.cpu.pc() == 0x8000, c.error) << c.what;
    if (c.error) {
      EXPECT_EQ(b.stacked(0), 0x0002u) << c.what;
    }
    EXPECT_EQ(b.reg(AX), c.ax_after) << c.what;
    EXPECT_EQ(b.reg(DX), c.dx_after) << c.what;
  }
}
