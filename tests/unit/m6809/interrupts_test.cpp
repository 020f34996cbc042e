// NMI, FIRQ and IRQ entry (order, masks, cycles, what is pushed), software interrupts, reset,
// the cycle callback and the requests of each CPU.
#include "m6809_test_board.h"

namespace {

using namespace flag;

// Each handler has its own address, so the PC after an entry tells which interrupt was taken.
constexpr Uint16 NMI_HANDLER = 0x2000, FIRQ_HANDLER = 0x2100, IRQ_HANDLER = 0x2200;
constexpr Uint16 SWI_HANDLER = 0x2300, SWI2_HANDLER = 0x2400, SWI3_HANDLER = 0x2500;
constexpr Uint8 NOP = 0x12;

// Gives each vector a handler of NOP and RTI, and starts the CPU at a row of NOPs with known
// registers. A run(1) with a request pending then takes the entry and the handler's NOP, and a
// second run(1) executes the RTI.
class M6809InterruptTest : public M6809Test {
 protected:
  void SetUp() override {
    M6809Test::SetUp();
    set_vector(0xFFFC, NMI_HANDLER);
    set_vector(0xFFF6, FIRQ_HANDLER);
    set_vector(0xFFF8, IRQ_HANDLER);
    set_vector(0xFFFA, SWI_HANDLER);
    set_vector(0xFFF4, SWI2_HANDLER);
    set_vector(0xFFF2, SWI3_HANDLER);
    for (Uint16 handler : {NMI_HANDLER, FIRQ_HANDLER, IRQ_HANDLER, SWI_HANDLER, SWI2_HANDLER, SWI3_HANDLER})
      load(handler, {NOP, 0x3B});  // NOP; RTI
    load(ORIGIN, {NOP, NOP, NOP, NOP});
    // Comes last, so that each test starts from exactly these registers whatever the setup before
    // it did.
    put(interrupted, m6809_set_all & ~(m6809_set_cycles | m6809_set_threshold));
  }
  // The registers when the interrupts come.
  static constexpr m6809_context interrupted{
      .cc = 0, .dp = 0x5D, .a = 0xA1, .b = 0xB2, .x = 0x1111, .y = 0x2222, .u = 0x3333, .s = STACK, .pc = ORIGIN};
  // The twelve bytes an entry that pushes every register leaves at S.
  void expect_everything_stacked(Uint32 stacked_cc, Uint16 stacked_pc) {
    // S points at the last byte pushed, which is CC, so the offsets go up through the registers in
    // the reverse of the push order.
    Uint16 s = static_cast<Uint16>(regs().s);
    EXPECT_EQ(s, STACK - 12);
    EXPECT_EQ(memory[s], stacked_cc);
    EXPECT_EQ(memory[s + 1], 0xA1);  // A
    EXPECT_EQ(memory[s + 2], 0xB2);  // B
    EXPECT_EQ(memory[s + 3], 0x5D);  // DP
    EXPECT_EQ(word_at(s + 4), 0x1111);
    EXPECT_EQ(word_at(s + 6), 0x2222);
    EXPECT_EQ(word_at(s + 8), 0x3333);
    EXPECT_EQ(word_at(s + 10), stacked_pc);
  }
};

TEST_F(M6809InterruptTest, NmiPushesEverythingWithEAndCosts19Cycles) {
  // All three bits must also come back in the stacked CC, with E added.
  put({.cc = F | I | C}, m6809_set_cc);  // taken whatever the masks
  cpu.nmi_pending() = 1;
  EXPECT_EQ(run(1), 19u + 2u);  // entry, then the handler's NOP
  EXPECT_EQ(pc(), NMI_HANDLER + 1u);
  expect_everything_stacked(E | F | I | C, ORIGIN);
  EXPECT_EQ(cc(), E | F | I | C);
  EXPECT_EQ(cpu.nmi_pending(), 0);
}

TEST_F(M6809InterruptTest, FirqPushesPcAndCcWithoutEAndCosts10Cycles) {
  // E is set beforehand to show that the entry clears it. RTI reads E from the stacked CC to
  // decide how much to pull, so a stale E would make it pull 12 bytes where 3 were pushed.
  put({.cc = E | N}, m6809_set_cc);
  cpu.firq_pending() = 1;
  EXPECT_EQ(run(1), 10u + 2u);
  EXPECT_EQ(pc(), FIRQ_HANDLER + 1u);
  EXPECT_EQ(regs().s, STACK - 3u);
  EXPECT_EQ(memory[STACK - 3], N);  // CC with E cleared
  EXPECT_EQ(word_at(STACK - 2), ORIGIN);
  EXPECT_EQ(cc(), F | I | N);
  EXPECT_EQ(cpu.firq_pending(), 0);
}

TEST_F(M6809InterruptTest, IrqPushesEverythingSetsOnlyIAndCosts19Cycles) {
  cpu.irq_pending() = 1;
  EXPECT_EQ(run(1), 19u + 2u);
  EXPECT_EQ(pc(), IRQ_HANDLER + 1u);
  // The stacked CC holds E but not I: the mask is set after the push, so RTI brings back the
  // unmasked state.
  expect_everything_stacked(E, ORIGIN);
  // F stays clear, so a FIRQ can still interrupt an IRQ handler.
  EXPECT_EQ(cc(), E | I);
  EXPECT_EQ(cpu.irq_pending(), 0);
}

TEST_F(M6809InterruptTest, RtiAfterAnIrqRestoresEverythingIn15Cycles) {
  cpu.irq_pending() = 1;
  run(1);
  // Overwrites the registers as a handler might, so that the RTI has to restore them from the
  // stack.
  put({.a = 0, .b = 0, .x = 0, .y = 0, .u = 0}, m6809_set_a | m6809_set_b | m6809_set_x | m6809_set_y | m6809_set_u);
  EXPECT_EQ(run(1), 15u);
  m6809_context expected = interrupted;
  // E was set in CC before it was pushed, so it is still set after the return although the
  // interrupted code had it clear.
  expected.cc = E;  // as stacked
  EXPECT_EQ(registers(), registers_of(expected));
}

TEST_F(M6809InterruptTest, RtiAfterAFirqPullsOnlyCcAndPc) {
  cpu.firq_pending() = 1;
  run(1);
  // A wasn't stacked by the FIRQ, so the handler's value must survive the RTI.
  put({.a = 0x99}, m6809_set_a);
  EXPECT_EQ(run(1), 6u);
  EXPECT_EQ(pc(), ORIGIN);
  EXPECT_EQ(regs().s, STACK);
  EXPECT_EQ(regs().a, 0x99u);
}

TEST_F(M6809InterruptTest, OnlyOneInterruptIsTakenBeforeAnInstructionNmiFirst) {
  cpu.nmi_pending() = 1;
  cpu.firq_pending() = 1;
  cpu.irq_pending() = 1;
  // 19 cycles of entry and 2 for the NOP; a second entry would have added to this.
  EXPECT_EQ(run(1), 21u);
  EXPECT_EQ(pc(), NMI_HANDLER + 1u);
  // The NMI masked the other two; they wait.
  EXPECT_EQ(cpu.firq_pending(), 1);
  EXPECT_EQ(cpu.irq_pending(), 1);
}

TEST_F(M6809InterruptTest, FirqGoesBeforeIrqWhenBothAreUnmasked) {
  cpu.firq_pending() = 1;
  cpu.irq_pending() = 1;
  run(1);
  EXPECT_EQ(pc(), FIRQ_HANDLER + 1u);
  EXPECT_EQ(cpu.irq_pending(), 1);
}

// A FIRQ held back by F must not hold back an IRQ that I allows.
TEST_F(M6809InterruptTest, AMaskedFirqDoesNotStarveAnUnmaskedIrq) {
  put({.cc = F}, m6809_set_cc);
  cpu.firq_pending() = 1;
  cpu.irq_pending() = 1;
  EXPECT_EQ(run(1), 21u);
  EXPECT_EQ(pc(), IRQ_HANDLER + 1u);
  EXPECT_EQ(cpu.firq_pending(), 1);
  EXPECT_EQ(cpu.irq_pending(), 0);
}

TEST_F(M6809InterruptTest, AMaskedIrqWaitsAndIsTakenRightAfterTheInstructionThatUnmasksIt) {
  load(ORIGIN, {NOP, 0x1C, 0xEF, NOP});  // NOP; ANDCC #$EF; NOP
  put({.cc = I}, m6809_set_cc);
  cpu.irq_pending() = 1;
  // Just the NOP's own cycles: a masked request costs nothing and isn't dropped.
  EXPECT_EQ(run(1), 2u);
  EXPECT_EQ(pc(), ORIGIN + 1u);
  EXPECT_EQ(cpu.irq_pending(), 1);
  EXPECT_EQ(run(1), 3u);  // ANDCC
  EXPECT_EQ(run(1), 21u);
  EXPECT_EQ(pc(), IRQ_HANDLER + 1u);
  EXPECT_EQ(word_at(STACK - 2), ORIGIN + 3u) << "returns to the instruction after ANDCC";
}

// Interrupts are taken as part of running an instruction. With no cycles asked for, even an NMI
// stays pending.
TEST_F(M6809InterruptTest, AZeroRequestRunsNothingAndTakesNoInterrupt) {
  cpu.nmi_pending() = 1;
  EXPECT_EQ(run(0), 0u);
  EXPECT_EQ(pc(), ORIGIN);
  EXPECT_EQ(cpu.nmi_pending(), 1);
}

TEST_F(M6809InterruptTest, ResetSetsTheMasksClearsDpAndRequestsAndKeepsTheRest) {
  put({.cc = E | N | C}, m6809_set_cc);
  cpu.nmi_pending() = cpu.firq_pending() = cpu.irq_pending() = 1;
  set_vector(0xFFFE, 0x4321);
  cpu.reset();
  m6809_context expected = interrupted;
  expected.cc = E | F | I | N | C;
  expected.dp = 0;
  expected.pc = 0x4321;
  EXPECT_EQ(registers(), registers_of(expected));
  EXPECT_EQ(cpu.nmi_pending(), 0);
  EXPECT_EQ(cpu.firq_pending(), 0);
  EXPECT_EQ(cpu.irq_pending(), 0);
}

// A software interrupt is itself the instruction that runs, so the PC stops at the handler's first
// byte and not behind its NOP.
TEST_F(M6809InterruptTest, SwiMasksBothAndSwi2AndSwi3MaskNeither) {
  struct swi_case {
    std::vector<Uint8> code;
    Uint16 handler;
    Uint32 cc_after;
  } cases[] = {{{0x3F}, SWI_HANDLER, E | F | I}, {{0x10, 0x3F}, SWI2_HANDLER, E}, {{0x11, 0x3F}, SWI3_HANDLER, E}};
  for (const swi_case& t : cases) {
    for (size_t i = 0; i < t.code.size(); ++i) memory[ORIGIN + i] = t.code[i];
    // Undoes the previous case, which left CC, S and the PC changed.
    put({.cc = 0, .s = STACK, .pc = ORIGIN}, m6809_set_cc | m6809_set_s | m6809_set_pc);
    // The prefix byte of SWI2 and SWI3 costs one more cycle.
    EXPECT_EQ(run(1), t.code.size() == 1 ? 19u : 20u);
    EXPECT_EQ(pc(), t.handler);
    EXPECT_EQ(cc(), t.cc_after);
    // The stacked PC lies behind the whole instruction: ORIGIN + 1 for SWI, ORIGIN + 2 for the
    // prefixed two.
    expect_everything_stacked(E, ORIGIN + t.code.size());
  }
}

TEST_F(M6809InterruptTest, Swi3ReturnsBehindBothOfItsBytes) {
  load(ORIGIN, {0x11, 0x3F, 0x86, 0x42});  // SWI3; LDA #$42
  run(1);
  run(1);  // NOP
  run(1);  // RTI
  EXPECT_EQ(pc(), ORIGIN + 2u);
  run(1);
  EXPECT_EQ(regs().a, 0x42u);
}

TEST_F(M6809InterruptTest, AOneCycleRequestCountsTheEntryAndTheFirstInstruction) {
  cpu.irq_pending() = 1;
  EXPECT_EQ(run(1), 21u);
  // The running cycle count includes the entry too, and not just the handler's instruction.
  EXPECT_EQ(regs().cycles, 21u);
}

TEST_F(M6809InterruptTest, CycleCallbackRunsOnceTheThresholdIsReached) {
  struct seen {
    int calls = 0;
    Uint32 cycles_at_first_call = 0;
    m6809_cpu* cpu = nullptr;
  } record;
  record.cpu = &cpu;
  cpu.set_cycle_callback(
      6,
      [](void* argument) {
        auto* r = static_cast<seen*>(argument);
        // Reads the cycle count at the first call, then takes the callback out from inside itself,
        // so a second call would mean that the removal had no effect.
        if (r->calls++ == 0) {
          m6809_context c;
          r->cpu->get_context(&c);
          r->cycles_at_first_call = c.cycles;
          r->cpu->set_cycle_callback(0xFFFFFFFF, nullptr, nullptr);
        }
      },
      &record);
  put({.cycles = 0}, m6809_set_cycles);
  // The count is 2, 4 and 6 after the first three NOPs, and 6 reaches the threshold.
  run(8);  // four NOPs: the callback comes before the fourth
  EXPECT_EQ(record.calls, 1);
  EXPECT_EQ(record.cycles_at_first_call, 6u);
}

TEST_F(M6809InterruptTest, RequestsGoToTheCpuTheyAreMadeOn) {
  // This second CPU is never run. It just holds a request, which must not show up on the first
  // one.
  m6809_cpu other;
  other.irq_pending() = 1;
  EXPECT_EQ(cpu.irq_pending(), 0);
  run(1);
  EXPECT_EQ(pc(), ORIGIN + 1u);
  EXPECT_EQ(other.irq_pending(), 1);
}

}  // namespace
