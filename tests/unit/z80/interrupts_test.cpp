/*
 * Covers how the Z80 accepts an interrupt: the push, the jump in each mode, the cycles, the
 * flip-flops and the acknowledge callbacks, and then what reset keeps. Most tests raise a line and
 * call execute(1); the cycles of the acceptance use up that budget, so the state is seen before
 * the handler's first instruction. The callbacks are plain functions that share the counters and
 * the bus byte at the top, which SetUp puts back before each test. Acceptance clears IFF1, so a
 * test that wants a second interrupt has to set it again.
 */
#include "z80_test_board.h"

namespace {

constexpr Uint16 origin = 0x0100;
constexpr Uint16 stack_top = 0x8000;

int bus_byte = 0xFF;
int irq_acks = 0;
int nmi_acks = 0;
// Needs the Z80 itself as its context, so it must be registered with &cpu. Its return value is the
// byte that modes 0 and 2 see on the bus.
int ack_and_clear(void* cpu, int) {
  ++irq_acks;
  static_cast<z80_cpu*>(cpu)->set_irq_line(0);
  return bus_byte;
}
// Leaves the line up, as a device that has not been served would, so the request is still there
// when interrupts come back on.
int ack_and_keep(void*, int) {
  ++irq_acks;
  return bus_byte;
}
int nmi_ack_and_keep(void*) {
  ++nmi_acks;
  return 0;
}

class Z80InterruptTest : public Z80Test {
 protected:
  void SetUp() override {
    Z80Test::SetUp();
    bus_byte = 0xFF;
    irq_acks = nmi_acks = 0;
    cpu.set_pc(origin);
    change([](z80_context& c) {
      c.sp.w = stack_top;
      // IFF1 lets the interrupt in; IFF2 is set too so that the tests can tell which of the two an
      // acceptance clears.
      c.iff1 = c.iff2 = 1;
    });
  }
  void set_mode(Uint8 im) {
    change([im](z80_context& c) { c.im = im; });
  }
  Uint16 stacked_word() const {
    Uint16 sp = regs().sp.w;
    return static_cast<Uint16>(memory[sp] | (memory[static_cast<Uint16>(sp + 1)] << 8));
  }
};

TEST_F(Z80InterruptTest, Mode1PushesAndJumpsTo38In13Cycles) {
  set_mode(1);
  cpu.set_irq_line(1);
  EXPECT_EQ(cpu.execute(1), 13u);
  EXPECT_EQ(cpu.pc(), 0x38);
  EXPECT_EQ(stacked_word(), origin);
  EXPECT_EQ(regs().iff1, 0);
  EXPECT_EQ(regs().iff2, 0);
  EXPECT_EQ(regs().irq_line, 0);  // the default acknowledge clears it
}

TEST_F(Z80InterruptTest, Mode2ReadsTheVectorAtIAndTheBusByteIn19Cycles) {
  set_mode(2);
  change([](z80_context& c) { c.i = 0x12; });
  cpu.set_irq_ack_callback(ack_and_clear, &cpu);
  bus_byte = 0x35;
  load(0x1235, {0x78, 0x56});
  cpu.set_irq_line(1);
  EXPECT_EQ(cpu.execute(1), 19u);
  EXPECT_EQ(cpu.pc(), 0x5678);
  // The return address is pushed before the vector is read, and PC still shows the interrupted
  // address during all four accesses.
  std::vector<z80_access> expected = {{'w', stack_top - 2, 0x00, origin},
                                      {'w', stack_top - 1, 0x01, origin},
                                      {'r', 0x1235, 0x78, origin},
                                      {'r', 0x1236, 0x56, origin}};
  EXPECT_EQ(accesses, expected);
}

TEST_F(Z80InterruptTest, Mode2VectorWrapsAtTheTopOfMemory) {
  set_mode(2);
  change([](z80_context& c) { c.i = 0xFF; });
  // I = 0xFF with the default acknowledge's 0xFF gives vector address 0xFFFF; the high byte then
  // comes from 0x0000.
  memory[0xFFFF] = 0x34;
  memory[0x0000] = 0x12;
  cpu.set_irq_line(1);
  cpu.execute(1);
  EXPECT_EQ(cpu.pc(), 0x1234);
}

TEST_F(Z80InterruptTest, Mode0WithAnIdleBusActsAsMode1) {
  set_mode(0);
  cpu.set_irq_line(1);
  EXPECT_EQ(cpu.execute(1), 13u);
  EXPECT_EQ(cpu.pc(), 0x38);
  EXPECT_EQ(stacked_word(), origin);
}

TEST_F(Z80InterruptTest, Mode0WithAnotherByteIsSwallowed) {
  set_mode(0);
  cpu.set_irq_ack_callback(ack_and_clear, &cpu);
  bus_byte = 0xC7;
  cpu.set_irq_line(1);
  testing::internal::CaptureStderr();
  // The request is used up for 2 cycles, which already cover the budget of 1, so no instruction
  // runs either.
  EXPECT_EQ(cpu.execute(1), 2u);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Z80 error: Using interrupt mode 0, a value other than 0xFF was returned on the bus.\n"),
            std::string::npos);
  EXPECT_EQ(cpu.pc(), origin);
  EXPECT_EQ(regs().sp.w, stack_top);
  // Interrupts are off afterwards although nothing was pushed and no handler was entered.
  EXPECT_EQ(regs().iff1, 0);
}

TEST_F(Z80InterruptTest, NmiCosts11AndKeepsIff2) {
  cpu.set_nmi_ack_callback(nmi_ack_and_keep, &cpu);
  cpu.set_nmi_line(1);
  EXPECT_EQ(cpu.execute(1), 11u);
  EXPECT_EQ(nmi_acks, 1);
  EXPECT_EQ(cpu.pc(), 0x66);
  EXPECT_EQ(stacked_word(), origin);
  EXPECT_EQ(regs().iff1, 0);
  EXPECT_EQ(regs().iff2, 1);
  EXPECT_EQ(regs().nmi_line, 0);  // cleared by the service even when the callback keeps it
}

TEST_F(Z80InterruptTest, AcceptanceStepsRWithinSevenBits) {
  set_mode(1);
  // Acceptance counts as one step of the low seven bits with bit 7 held: 0xFF becomes 0x80, not
  // 0x00.
  const std::pair<Uint8, Uint8> cases[] = {{0xFF, 0x80}, {0x7F, 0x00}, {0x05, 0x06}};
  for (auto [before, after] : cases) {
    // A structured binding is captured through a copy of its own (clang does not capture one).
    change([r = before](z80_context& c) {
      c.r = r;
      // The acceptance in the round before cleared it.
      c.iff1 = 1;
    });
    cpu.set_irq_line(1);
    cpu.execute(1);
    EXPECT_EQ(regs().r, after);
  }
}

TEST_F(Z80InterruptTest, PushWrapsTheStackPointer) {
  set_mode(1);
  change([](z80_context& c) { c.sp.w = 0x0001; });
  cpu.set_irq_line(1);
  cpu.execute(1);
  // SP goes from 1 to 0xFFFF, so the word straddles the end of memory: low byte at 0xFFFF, high
  // byte at 0x0000.
  std::vector<z80_access> expected = {{'w', 0xFFFF, 0x00, origin}, {'w', 0x0000, 0x01, origin}};
  EXPECT_EQ(accesses, expected);
  EXPECT_EQ(regs().sp.w, 0xFFFF);
}

TEST_F(Z80InterruptTest, ALineAssertedOnceGivesOneInterruptWithAClearingAcknowledge) {
  set_mode(1);
  // EI holds acceptance off until RET has run, so the return address is popped before the next
  // interrupt pushes one and the stack does not grow.
  load(0x38, {0xFB, 0xC9});  // EI; RET
  for (auto [ack, many] : {std::pair{&ack_and_clear, false}, std::pair{&ack_and_keep, true}}) {
    irq_acks = 0;
    cpu.set_irq_ack_callback(ack, &cpu);
    cpu.set_pc(origin);
    change([](z80_context& c) { c.iff1 = c.iff2 = 1; });
    cpu.set_irq_line(1);
    // 100 cycles are enough for several rounds of acceptance, EI and RET at 13 + 4 + 10 = 27 each,
    // if the line stays up.
    cpu.execute(100);
    if (many)
      EXPECT_GT(irq_acks, 1);
    else
      EXPECT_EQ(irq_acks, 1);
  }
}

TEST_F(Z80InterruptTest, IrqWithInterruptsDisabledStaysAsserted) {
  change([](z80_context& c) { c.iff1 = 0; });
  cpu.set_irq_line(1);
  EXPECT_EQ(cpu.execute(4), 4u);
  EXPECT_EQ(cpu.pc(), origin + 1);
  EXPECT_EQ(regs().irq_line, 1);
}

TEST_F(Z80InterruptTest, LineValuesOtherThanOneAreClear) {
  set_mode(1);
  cpu.set_irq_line(2);
  cpu.set_nmi_line(0x102);  // stored as its low byte, 2
  cpu.execute(4);
  // One NOP ran and neither handler was entered: a line counts as asserted just when its stored
  // byte is 1.
  EXPECT_EQ(cpu.pc(), origin + 1);
}

TEST_F(Z80InterruptTest, ResetSetsTheRegistersAndKeepsTheLines) {
  change([](z80_context& c) {
    // Values unlike those after reset, so that the zeros checked below must come from reset.
    c.af_alt.w = c.hl_alt.w = c.de_alt.w = c.bc_alt.w = 0x1234;
    c.i = c.r = 0x55;
    c.im = 2;
    c.ei_pending = 1;
    c.spare = 7;
  });
  cpu.set_irq_line(1);
  cpu.set_nmi_line(1);
  cpu.reset();
  z80_context c = regs();
  EXPECT_EQ(c.pc.w, 0);
  for (Uint16 v : {c.sp.w, c.af.w, c.hl.w, c.de.w, c.bc.w, c.ix.w, c.iy.w}) EXPECT_EQ(v, 0xFFFF);
  for (Uint16 v : {c.af_alt.w, c.hl_alt.w, c.de_alt.w, c.bc_alt.w}) EXPECT_EQ(v, 0);
  EXPECT_EQ(c.i, 0);
  EXPECT_EQ(c.r, 0);
  EXPECT_EQ(c.im, 0);
  EXPECT_EQ(c.iff1, 0);
  EXPECT_EQ(c.iff2, 0);
  EXPECT_EQ(c.irq_line, 1);
  EXPECT_EQ(c.nmi_line, 1);
  EXPECT_EQ(c.ei_pending, 1);
  EXPECT_EQ(c.spare, 7);
}

TEST_F(Z80InterruptTest, ResetLeavesTheHaltSoTheFirstInterruptReturnsToTheResetAddress) {
  set_mode(1);
  load(origin, {0x76});
  cpu.execute(8);
  ASSERT_EQ(regs().halted, 1);
  cpu.reset();
  EXPECT_EQ(regs().halted, 0);
  // Reset has put SP at 0xFFFF and cleared the mode and IFF1, so they are set once more before the
  // line goes up.
  change([](z80_context& c) {
    c.sp.w = stack_top;
    c.im = 1;
    c.iff1 = 1;
  });
  cpu.set_irq_line(1);
  cpu.execute(1);
  // A halt left over from before the reset would have made acceptance step over a byte and push
  // 0x0001.
  EXPECT_EQ(stacked_word(), 0x0000);
}

}  // namespace
