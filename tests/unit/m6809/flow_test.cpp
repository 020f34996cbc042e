// Branches, jumps, calls and returns, and a small program with a loop, a subroutine and an
// interrupt handler.
#include "m6809_test_board.h"

namespace {

TEST_F(M6809Test, BranchTargetsWrapAt16Bits) {
  load(ORIGIN, {0x20, 0xFE});  // BRA *
  EXPECT_EQ(run_at(ORIGIN), 3u);
  EXPECT_EQ(pc(), ORIGIN);

  load(0x0002, {0x20, 0xF8});  // BRA -8 from 0x0002: lands at 0x0004 - 8
  run_at(0x0002);
  EXPECT_EQ(pc(), 0xFFFCu);

  load(0xFFF0, {0x16, 0x00, 0x20});  // LBRA +0x20 from 0xFFF3
  run_at(0xFFF0);
  EXPECT_EQ(pc(), 0x0013u);
}

TEST_F(M6809Test, ATakenLongConditionalBranchCostsOneMoreCycle) {
  load(ORIGIN, {0x10, 0x27, 0x01, 0x00});  // LBEQ +0x100
  put({.cc = flag::Z}, m6809_set_cc);
  EXPECT_EQ(run_at(ORIGIN), 6u);
  EXPECT_EQ(pc(), ORIGIN + 4u + 0x100u);
  put({.cc = 0}, m6809_set_cc);
  EXPECT_EQ(run_at(ORIGIN), 5u);
  EXPECT_EQ(pc(), ORIGIN + 4u);
}

TEST_F(M6809Test, CallsPushTheReturnAddressHighByteAbove) {
  struct call_case {
    const char* name;
    std::vector<Uint8> code;
    Uint16 target;
    Uint32 cycles;
  } cases[] = {
      {"BSR", {0x8D, 0x10}, ORIGIN + 2 + 0x10, 7},     {"LBSR", {0x17, 0x10, 0x00}, ORIGIN + 3 + 0x1000, 9},
      {"JSR extended", {0xBD, 0x23, 0x45}, 0x2345, 8}, {"JSR indexed", {0xAD, 0x84}, 0x3456, 7},
      {"JSR direct", {0x9D, 0x40}, 0x2040, 7},
  };
  for (const call_case& t : cases) {
    SCOPED_TRACE(t.name);
    for (size_t i = 0; i < t.code.size(); ++i) memory[ORIGIN + i] = t.code[i];
    put({.dp = 0x20, .x = 0x3456, .s = STACK, .pc = ORIGIN}, m6809_set_dp | m6809_set_x | m6809_set_s | m6809_set_pc);
    EXPECT_EQ(run(1), t.cycles);
    EXPECT_EQ(pc(), t.target);
    EXPECT_EQ(regs().s, STACK - 2u);
    EXPECT_EQ(word_at(STACK - 2), ORIGIN + t.code.size());
  }
}

TEST_F(M6809Test, RtsAndJmpTakeTheirTargets) {
  load(STACK, {0x12, 0x34});
  load(ORIGIN, {0x39});
  EXPECT_EQ(run_at(ORIGIN), 5u);
  EXPECT_EQ(pc(), 0x1234u);
  EXPECT_EQ(regs().s, STACK + 2u);

  load(ORIGIN, {0x6E, 0x98, 0x10});  // JMP [$10,X]
  load(0x3010, {0xAB, 0xCD});
  put({.x = 0x3000}, m6809_set_x);
  EXPECT_EQ(run_at(ORIGIN), 3u + 1u + 3u);
  EXPECT_EQ(pc(), 0xABCDu);
}

// Sums a table of ten bytes through a subroutine, then enables IRQs and counts three of them in
// memory from its handler while it polls the count.
class M6809ProgramTest : public M6809Test {
 protected:
  static constexpr Uint16 TABLE = 0x3000, SUM = 0x4000, IRQ_COUNT = 0x4001;
  void SetUp() override {
    M6809Test::SetUp();
    m6809_asm a(ORIGIN);
    a.imm("LDS", 0x8000).imm("LDX", TABLE).imm("LDB", 10).inh("CLRA");
    a.label("loop").rel("BSR", "add_entry").inh("DECB").rel("BNE", "loop");
    a.ext("STA", SUM).imm("ANDCC", 0xEF);
    a.label("wait").ext("LDA", IRQ_COUNT).imm("CMPA", 3).rel("BNE", "wait");
    a.label("done").rel("BRA", "done");
    a.label("add_entry").idx("ADDA", 0x80).inh("RTS");  // ADDA ,X+
    a.label("irq").ext("INC", IRQ_COUNT).inh("RTI");
    a.place(memory);
    done = a.at("done");
    set_vector(0xFFF8, a.at("irq"));
    for (int i = 0; i < 10; ++i) memory[TABLE + i] = Uint8(i + 1);
    cpu.reset();
  }
  Uint16 done = 0;
};

TEST_F(M6809ProgramTest, RunsItsLoopSubroutineAndInterruptHandler) {
  run(400);
  EXPECT_EQ(memory[SUM], 55);
  EXPECT_EQ(memory[IRQ_COUNT], 0);
  for (int i = 1; i <= 3; ++i) {
    cpu.irq_pending() = 1;
    run(100);
    EXPECT_EQ(memory[IRQ_COUNT], i);
  }
  run(100);
  EXPECT_EQ(pc(), done);
  EXPECT_EQ(regs().s, 0x8000u);
}

}  // namespace
