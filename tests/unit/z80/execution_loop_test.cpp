/*
 * Pins down how execute spends its cycle budget and when it looks at the interrupt lines. A call
 * finishes the instruction it has begun, so it may return more cycles than were asked for, and
 * many tests pass 1 to run a single step. Pending interrupts are taken at the start of a call or
 * after the instruction that follows EI, not when a line rises in mid-call. The later tests fix
 * the PC that data and port callbacks see while an instruction is under way, which depends on how
 * many of its bytes have been fetched by then.
 */
#include "z80_test_board.h"

namespace {

constexpr Uint16 origin = 0x0100;
constexpr Uint16 stack_top = 0x8000;

// Starts each test in interrupt mode 1 with a known stack, so an accepted interrupt shows as PC
// 0x38 and a return address just below 0x8000.
class Z80LoopTest : public Z80Test {
 protected:
  void SetUp() override {
    Z80Test::SetUp();
    change([](z80_context& c) {
      c.sp.w = stack_top;
      c.im = 1;
    });
  }
  // Reads the word at SP low byte first; the cast wraps the second address to 0x0000 when SP is
  // 0xFFFF.
  Uint16 stacked_word() const {
    Uint16 sp = static_cast<Uint16>(regs().sp.w);
    return static_cast<Uint16>(memory[sp] | (memory[static_cast<Uint16>(sp + 1)] << 8));
  }
};

TEST_F(Z80LoopTest, ZeroRequestRunsNothingAndAcceptsNoInterrupt) {
  // Both lines are up and interrupts are enabled, so nothing but the zero budget holds them back.
  change([](z80_context& c) { c.iff1 = c.iff2 = 1; });
  cpu.set_irq_line(1);
  cpu.set_nmi_line(1);
  EXPECT_EQ(run_at(origin, 0), 0u);
  EXPECT_EQ(cpu.pc(), origin);
  EXPECT_EQ(regs().irq_line, 1);
  EXPECT_EQ(regs().nmi_line, 1);
  EXPECT_EQ(cpu.elapsed_cycles(), 0u);
}

TEST_F(Z80LoopTest, EiAtTheEndOfABudgetRunsOneMoreInstructionAndDefersTheInterrupt) {
  load(origin, {0xFB, 0x00, 0x00});  // EI; NOP; NOP
  cpu.set_irq_line(1);
  // EI alone uses up the 4 cycles, but the loop may not stop between EI and its successor, so the
  // first NOP runs too and the call returns 8.
  EXPECT_EQ(run_at(origin, 4), 8u);
  EXPECT_EQ(cpu.pc(), origin + 2);
  EXPECT_EQ(regs().iff1, 1);
  EXPECT_EQ(regs().ei_pending, 0);
  EXPECT_EQ(regs().irq_line, 1);
  cpu.execute(1);  // accepted at the start of the next call
  EXPECT_EQ(cpu.pc(), 0x38);
  EXPECT_EQ(stacked_word(), origin + 2);
}

// One program that starts with EI while the interrupt line is already up. The return address is
// looked at just for accepted cases.
struct ei_case {
  const char* name;
  std::vector<Uint8> program;
  bool accepted;
  Uint16 return_address;
};

void PrintTo(const ei_case& c, std::ostream* os) { *os << c.name; }

class Z80EiDelayTest : public Z80LoopTest, public ::testing::WithParamInterface<ei_case> {};

TEST_P(Z80EiDelayTest, InterruptIsAcceptedOnlyAfterTheInstructionFollowingEi) {
  const ei_case& c = GetParam();
  for (size_t i = 0; i < c.program.size(); ++i) memory[origin + i] = c.program[i];
  memory[0x38] = 0x76;  // HALT in the handler keeps PC there
  cpu.set_irq_line(1);
  // The budget of 100 leaves room for acceptance within the same call. After EI EI NOP the return
  // address is origin + 3, because the second EI puts acceptance off again; DI straight after EI
  // closes the window before the interrupt can get in.
  run_at(origin, 100);
  if (c.accepted) {
    EXPECT_EQ(cpu.pc(), 0x38);
    EXPECT_EQ(stacked_word(), c.return_address);
  } else {
    EXPECT_NE(cpu.pc(), 0x38);
    EXPECT_EQ(regs().irq_line, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Z80EiDelayTest,
                         ::testing::Values(ei_case{"EiNop", {0xFB, 0x00, 0x00, 0x00}, true, origin + 2},
                                           ei_case{"EiEiNop", {0xFB, 0xFB, 0x00, 0x00}, true, origin + 3},
                                           ei_case{"EiDi", {0xFB, 0xF3, 0x00, 0x00}, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Z80LoopTest, IrqRaisedByAPortWriteWaitsForTheNextCall) {
  change([](z80_context& c) { c.iff1 = c.iff2 = 1; });
  load(origin, {0xD3, 0x10});  // OUT (0x10),A, then NOPs
  on_port_write = [this](Uint16, Uint8) { cpu.set_irq_line(1); };
  run_at(origin, 40);
  // OUT takes 11 of the 40 cycles; the other 29 are filled by NOPs of 4, rounded up to 8 of them,
  // so PC ends at origin + 10.
  EXPECT_EQ(cpu.pc(), origin + 2 + (40 - 11 + 3) / 4);
  EXPECT_EQ(regs().irq_line, 1);
  Uint16 interrupted_at = static_cast<Uint16>(cpu.pc());
  EXPECT_EQ(cpu.execute(1), 13u);
  EXPECT_EQ(cpu.pc(), 0x38);
  EXPECT_EQ(stacked_word(), interrupted_at);
}

TEST_F(Z80LoopTest, HaltBurnsTheBudgetInFourCycleSteps) {
  // The first 4 cycles are the HALT itself. What is left of the budget is burned in steps of 4,
  // with one step more when it divides evenly: a request of 8 leaves 4 and returns 12, while 4
  // leaves nothing and returns 4.
  const std::pair<Uint32, Uint32> budgets[] = {{1, 4}, {4, 4}, {5, 8}, {8, 12}, {9, 12}, {11, 12}, {12, 16}};
  load(origin, {0x76});
  for (auto [request, expected] : budgets) {
    SCOPED_TRACE(request);
    change([](z80_context& c) { c.r = 0; });
    EXPECT_EQ(run_at(origin, request), expected);
    EXPECT_EQ(cpu.pc(), origin);
    EXPECT_EQ(regs().halted, 1);
    EXPECT_EQ(cpu.execute(request), expected);  // each call fetches the HALT once more
    EXPECT_EQ(cpu.pc(), origin);
    // Two calls give two fetches: the burned steps do not count in R, whatever the budget.
    EXPECT_EQ(regs().r, 2);
  }
}

TEST_F(Z80LoopTest, InterruptWhileHaltedReturnsPastTheHalt) {
  load(origin, {0x76});
  change([](z80_context& c) { c.iff1 = c.iff2 = 1; });
  run_at(origin, 10);
  cpu.set_irq_line(1);
  cpu.execute(1);
  EXPECT_EQ(cpu.pc(), 0x38);
  EXPECT_EQ(regs().halted, 0);
  // PC rests on the HALT byte while halted, so acceptance has to step over it before the push;
  // otherwise the return would halt again.
  EXPECT_EQ(stacked_word(), origin + 1);
}

TEST_F(Z80LoopTest, NmiWinsOverIrqAtOneCheck) {
  change([](z80_context& c) { c.iff1 = c.iff2 = 1; });
  cpu.set_irq_line(1);
  cpu.set_nmi_line(1);
  // The 11 cycles of the NMI cover the budget, so no handler instruction runs yet.
  EXPECT_EQ(run_at(origin, 1), 11u);
  EXPECT_EQ(cpu.pc(), 0x66);
  EXPECT_EQ(regs().irq_line, 1);
  EXPECT_EQ(regs().iff1, 0);
  EXPECT_EQ(regs().iff2, 1);
  cpu.execute(1);  // IFF1 is now clear: the IRQ keeps waiting
  // One NOP from the empty memory at 0x66 moves PC on by one.
  EXPECT_EQ(cpu.pc(), 0x67);
}

TEST_F(Z80LoopTest, LdRAStoresEightBitsAndFetchesCountSevenBits) {
  load(origin, {0x3E, 0xFE, 0xED, 0x4F, 0x00, 0x00});  // LD A,0xFE; LD R,A; NOP; NOP
  EXPECT_EQ(run_at(origin, 16), 16u);
  // LD R,A stores after its own two fetches have been counted, so they do not disturb the value.
  EXPECT_EQ(regs().r, 0xFE);
  cpu.execute(8);
  // Two NOPs step the low seven bits from 0x7E to 0x7F and then to 0, while bit 7 keeps what LD
  // R,A put there: 0xFE, 0xFF, 0x80.
  EXPECT_EQ(regs().r, 0x80);
}

TEST_F(Z80LoopTest, CallPushesTheLowByteFirstAtTheNewStackPointer) {
  load(origin, {0xCD, 0x34, 0x12});
  EXPECT_EQ(run_at(origin, 1), 17u);
  EXPECT_EQ(cpu.pc(), 0x1234);
  // The list holds data accesses; the fetches of the opcode and its operands do not appear in it.
  // The return address 0x0103 goes out as 0x03, then 0x01.
  std::vector<z80_access> expected = {{'w', stack_top - 2, 0x03, origin + 3}, {'w', stack_top - 1, 0x01, origin + 3}};
  EXPECT_EQ(accesses, expected);
}

TEST_F(Z80LoopTest, UndocumentedBitsOfCpComeFromTheOperandAndOfScfCcfFromA) {
  load(origin, {0xFE, 0x28});  // CP 0x28 with A = 0: the difference 0xD8 has only bit 3
  change([](z80_context& c) { c.af.w = 0x0000; });
  run_at(origin, 1);
  // Bit 5 is the telling one: it is set in the operand 0x28 and clear in the difference 0xD8.
  EXPECT_EQ(regs().af.b.l & 0x28, 0x28);

  load(origin, {0x37});  // SCF
  change([](z80_context& c) { c.af.w = 0x2800; });
  run_at(origin, 1);
  EXPECT_EQ(regs().af.b.l, 0x29);

  load(origin, {0x3F});  // CCF: H takes the old C
  change([](z80_context& c) { c.af.w = 0x0801; });
  run_at(origin, 1);
  // 0x10 is H from the old carry and 0x08 is bit 3 of A; the carry itself has flipped to 0.
  EXPECT_EQ(regs().af.b.l, 0x18);
}

// F before the run decides the condition: 0x40 is Z, 0x01 is C.
struct timing_case {
  const char* name;
  std::vector<Uint8> program;
  Uint8 flags;
  Uint32 cycles;
};

void PrintTo(const timing_case& c, std::ostream* os) { *os << c.name; }

class Z80ConditionalTimingTest : public Z80LoopTest, public ::testing::WithParamInterface<timing_case> {};

TEST_P(Z80ConditionalTimingTest, TakenConditionalsAddTheirExtra) {
  const timing_case& c = GetParam();
  for (size_t i = 0; i < c.program.size(); ++i) memory[origin + i] = c.program[i];
  Uint8 flags = c.flags;
  change([flags](z80_context& r) { r.af.b.l = flags; });
  // With a budget of 1 the return value is the cost of one instruction: JR NZ costs 7 and 5 more
  // when taken. The DJNZ case tests no flag and leaves B as SetUp left it, so it needs a B other
  // than 1 there.
  EXPECT_EQ(run_at(origin, 1), c.cycles);
}

INSTANTIATE_TEST_SUITE_P(Cases, Z80ConditionalTimingTest,
                         ::testing::Values(timing_case{"JrNzTaken", {0x20, 0x05}, 0x00, 12},
                                           timing_case{"JrNzNotTaken", {0x20, 0x05}, 0x40, 7},
                                           timing_case{"RetZTaken", {0xC8}, 0x40, 11},
                                           timing_case{"RetZNotTaken", {0xC8}, 0x00, 5},
                                           timing_case{"CallCTaken", {0xDC, 0x00, 0x20}, 0x01, 17},
                                           timing_case{"CallCNotTaken", {0xDC, 0x00, 0x20}, 0x00, 10},
                                           timing_case{"JpCEitherWay", {0xDA, 0x00, 0x20}, 0x01, 10},
                                           timing_case{"DjnzTaken", {0x10, 0xFE}, 0x00, 13}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Z80LoopTest, DataCallbacksSeeThePcOfTheNextInstruction) {
  load(origin, {0x3A, 0x34, 0x12});  // LD A,(0x1234)
  run_at(origin, 1);
  ASSERT_EQ(accesses.size(), 1u);
  EXPECT_EQ(accesses[0].pc, origin + 3);
}

TEST_F(Z80LoopTest, ReturnShowsTheNewLowByteDuringTheSecondStackRead) {
  load(origin, {0xC9});
  load(stack_top, {0x34, 0x12});
  run_at(origin, 1);
  ASSERT_EQ(accesses.size(), 2u);
  EXPECT_EQ(accesses[0].pc, origin + 1);
  // The popped low byte enters PC before the high byte is read: 0x0101 turns into 0x0134, then
  // 0x1234.
  EXPECT_EQ(accesses[1].pc, 0x0134);
  EXPECT_EQ(cpu.pc(), 0x1234);
}

TEST_F(Z80LoopTest, IndexedArithmeticReadsWhilePcIsOnTheDisplacement) {
  change([](z80_context& c) { c.ix.w = 0x4000; });
  load(origin, {0xDD, 0x34, 0x05});  // INC (IX+5)
  EXPECT_EQ(run_at(origin, 1), 23u);
  // The read comes before PC moves past the displacement at origin + 2, the write after it. A
  // board that looks at PC in its callbacks sees the difference.
  std::vector<z80_access> expected = {{'r', 0x4005, 0x00, origin + 2}, {'w', 0x4005, 0x01, origin + 3}};
  EXPECT_EQ(accesses, expected);
}

TEST_F(Z80LoopTest, InstructionAtTheTopOfMemoryTakesItsOperandsFromAddressZero) {
  memory[0xFFFF] = 0x3E;  // LD A,n with n at 0x0000
  memory[0x0000] = 0x5A;
  run_at(0xFFFF, 1);
  EXPECT_EQ(regs().af.b.h, 0x5A);
  EXPECT_EQ(cpu.pc(), 0x0001);
}

TEST_F(Z80LoopTest, PortInstructionsPutAOnTheHighAddressLines) {
  load(origin, {0x3E, 0x12, 0xD3, 0x34, 0xDB, 0x56});
  // A is still 0x12 when IN puts it on the high address lines; the byte read replaces it
  // afterwards.
  port_values[0x1256] = 0x99;
  run_at(origin, 7 + 11 + 11);
  std::vector<z80_access> expected = {{'o', 0x1234, 0x12, origin + 4}, {'i', 0x1256, 0x99, origin + 6}};
  EXPECT_EQ(accesses, expected);
  EXPECT_EQ(regs().af.b.h, 0x99);
}

}  // namespace
