// The board's IRQ and NMI requests, a pending IRQ taken at the start of a call and after CLI or
// RTI (never after PLP), BRK, and the B flag as a real bit of P.
#include "m6502_test_board.h"

namespace {

constexpr Uint16 IRQ_HANDLER = 0x2000;
constexpr Uint16 NMI_HANDLER = 0x3000;
constexpr Uint8 NOP = 0xEA, CLI = 0x58, PLP = 0x28, RTI = 0x40;

class M6502Interrupts : public M6502Test {
 protected:
  void SetUp() override {
    M6502Test::SetUp();
    set_vector(0xFFFE, IRQ_HANDLER);
    set_vector(0xFFFA, NMI_HANDLER);
    load(IRQ_HANDLER, {NOP, NOP});
    load(NMI_HANDLER, {NOP, NOP});
    change([](m6502_context& c) { c.pc = ORIGIN; });
  }
  void set_p(Uint8 p) {
    change([p](m6502_context& c) { c.p = p; });
  }
  Uint8 stack_byte(Uint8 s) const { return memory[0x100 + s]; }
  // An IRQ waits behind I while the stack holds a frame as an interrupt left it: P with I clear,
  // then the return address 0x1234.
  void mask_an_irq_under_an_interrupt_frame() {
    set_p(0x24);
    cpu.irq();
    change([](m6502_context& c) { c.s = 0xFC; });
    load(0x01FD, {0x20, 0x34, 0x12});
  }
};

TEST_F(M6502Interrupts, IrqWithISetIsOnlyMarkedPending) {
  set_p(0x24);
  m6502_context before = regs();
  cpu.irq();
  m6502_context after = regs();
  EXPECT_EQ(after.irq_pending, 1);
  EXPECT_EQ(after.pc, before.pc);
  EXPECT_EQ(after.s, before.s);
  EXPECT_EQ(after.p, before.p);
  EXPECT_EQ(after.burn_cycles, 0);
  // It stays pending while instructions run with I set.
  load(ORIGIN, {NOP, NOP});
  EXPECT_EQ(execute(4), 4u);
  EXPECT_EQ(regs().irq_pending, 1);
  EXPECT_EQ(regs().pc, ORIGIN + 2u);
}

TEST_F(M6502Interrupts, IrqWithIClearPushesAtOnceAndOwesItsSevenCycles) {
  set_p(0xB1);  // N, B and C set, I clear
  Uint32 total = regs().total_cycles;
  cpu.irq();
  m6502_context c = regs();
  EXPECT_EQ(c.pc, IRQ_HANDLER);
  EXPECT_EQ(c.s, 0xFC);
  EXPECT_EQ(stack_byte(0xFF), ORIGIN >> 8);
  EXPECT_EQ(stack_byte(0xFE), ORIGIN & 0xFF);
  EXPECT_EQ(stack_byte(0xFD), 0xA1);  // B clear, bit 5 set
  EXPECT_EQ(c.p, 0xA5);               // I set, B cleared
  EXPECT_EQ(c.burn_cycles, 7);
  EXPECT_EQ(c.total_cycles, total);  // owed, not yet run
  EXPECT_EQ(c.irq_pending, 0);
  // The next call pays the entry before the handler's first instruction.
  EXPECT_EQ(execute(7), 7u);
  EXPECT_EQ(regs().pc, IRQ_HANDLER);
  EXPECT_EQ(execute(1), 2u);
  EXPECT_EQ(regs().pc, IRQ_HANDLER + 1u);
}

TEST_F(M6502Interrupts, NmiIgnoresIAndPushesItsState) {
  set_p(0x24);
  cpu.nmi();
  m6502_context c = regs();
  EXPECT_EQ(c.pc, NMI_HANDLER);
  EXPECT_EQ(stack_byte(0xFD), 0x24);
  EXPECT_EQ(c.p, 0x24);
  EXPECT_EQ(c.burn_cycles, 7);
  EXPECT_EQ(c.irq_pending, 0);
}

struct pending_case {
  Uint8 p;
  Sint32 owed;
  Uint32 budget;
  Uint32 returned;
  Uint16 pc_after;
  Uint8 pending_after;
  Sint32 owed_after;
};

class M6502PendingIrq : public M6502Interrupts, public ::testing::WithParamInterface<pending_case> {};

TEST_P(M6502PendingIrq, IsExaminedAtTheStartOfACall) {
  const pending_case& k = GetParam();
  load(ORIGIN, {NOP, NOP, NOP});
  change([&](m6502_context& c) {
    c.p = k.p;
    c.irq_pending = 1;
    c.burn_cycles = k.owed;
  });
  Uint32 total = regs().total_cycles;
  EXPECT_EQ(execute(k.budget), k.returned);
  m6502_context c = regs();
  EXPECT_EQ(c.pc, k.pc_after);
  EXPECT_EQ(c.irq_pending, k.pending_after);
  EXPECT_EQ(c.burn_cycles, k.owed_after);
  EXPECT_EQ(c.total_cycles - total, k.returned);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, M6502PendingIrq,
    ::testing::Values(pending_case{0x20, 0, 1, 7, IRQ_HANDLER, 0, 0},         // entered, overrun
                      pending_case{0x20, 0, 0, 0, M6502Test::ORIGIN, 1, 0},   // budget 0: nothing
                      pending_case{0x24, 0, 4, 4, M6502Test::ORIGIN + 2, 1, 0},  // masked: runs on
                      pending_case{0x20, 4, 3, 3, IRQ_HANDLER, 0, 8},         // shortfall is owed
                      pending_case{0x20, 2, 9, 9, IRQ_HANDLER, 0, 0},         // entry, owed, NOP
                      pending_case{0x20, 2, 11, 11, IRQ_HANDLER + 1, 0, 0}));

TEST_F(M6502Interrupts, IrqEntryWrapsTheStackPointer) {
  change([](m6502_context& c) {
    c.s = 0x01;
    c.p = 0x20;
    c.irq_pending = 1;
  });
  execute(1);
  EXPECT_EQ(memory[0x0101], ORIGIN >> 8);
  EXPECT_EQ(memory[0x0100], ORIGIN & 0xFF);
  EXPECT_EQ(memory[0x01FF], 0x20);
  EXPECT_EQ(regs().s, 0xFE);
}

TEST_F(M6502Interrupts, CliEntersAPendingIrqBeforeTheNextInstruction) {
  set_p(0x24);
  cpu.irq();
  EXPECT_EQ(run({CLI, NOP}, 3), 9u);
  EXPECT_EQ(regs().pc, IRQ_HANDLER);
  EXPECT_EQ(regs().irq_pending, 0);
  EXPECT_EQ(stacked_word(0xFD), ORIGIN + 1u);  // the address after the CLI
  EXPECT_EQ(memory[0x01FD], 0x20);            // pushed with I clear
}

TEST_F(M6502Interrupts, CliThatUsesUpTheBudgetLeavesTheIrqForTheNextCall) {
  set_p(0x24);
  cpu.irq();
  EXPECT_EQ(run({CLI, NOP}, 2), 2u);
  EXPECT_EQ(regs().p & 0x04, 0);
  EXPECT_EQ(regs().irq_pending, 1);
  EXPECT_EQ(regs().pc, ORIGIN + 1u);
  EXPECT_EQ(execute(1), 7u);
  EXPECT_EQ(regs().pc, IRQ_HANDLER);
  EXPECT_EQ(stacked_word(0xFD), ORIGIN + 1u);
}

TEST_F(M6502Interrupts, PlpClearingINeverEntersAPendingIrq) {
  set_p(0x24);
  cpu.irq();
  change([](m6502_context& c) { c.s = 0xFE; });
  memory[0x01FF] = 0x00;  // the byte PLP pulls
  EXPECT_EQ(run({PLP, NOP, NOP}, 8), 8u);
  EXPECT_EQ(regs().pc, ORIGIN + 3u);
  EXPECT_EQ(regs().irq_pending, 1);
  EXPECT_EQ(regs().p, 0x20);
}

TEST_F(M6502Interrupts, RtiClearingIEntersAPendingIrqAtOnce) {
  mask_an_irq_under_an_interrupt_frame();
  EXPECT_EQ(run({RTI}, 7), 13u);
  EXPECT_EQ(regs().pc, IRQ_HANDLER);
  EXPECT_EQ(stacked_word(0xFD), 0x1234u);  // the pulled PC is the return address
  EXPECT_EQ(regs().irq_pending, 0);
}

TEST_F(M6502Interrupts, RtiThatUsesUpTheBudgetLeavesTheIrqPending) {
  mask_an_irq_under_an_interrupt_frame();
  EXPECT_EQ(run({RTI}, 6), 6u);
  EXPECT_EQ(regs().pc, 0x1234u);
  EXPECT_EQ(regs().irq_pending, 1);
}

struct status_case {
  const char* name;
  Uint8 opcode;
  Uint8 p_before;
  Uint8 pulled;  // the byte on the stack for PLP
  Uint8 pushed;  // the byte left on the stack by PHP
  Uint8 p_after;
};

class M6502StatusStack : public M6502Interrupts, public ::testing::WithParamInterface<status_case> {};

TEST_P(M6502StatusStack, KeepsBAsARealBit) {
  const status_case& k = GetParam();
  change([&](m6502_context& c) {
    c.p = k.p_before;
    c.s = 0xFE;
  });
  memory[0x01FF] = k.pulled;
  run({k.opcode}, 1);
  if (k.opcode == 0x08) {
    EXPECT_EQ(memory[0x01FE], k.pushed) << k.name;
  }
  EXPECT_EQ(regs().p, k.p_after) << k.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, M6502StatusStack,
                         ::testing::Values(status_case{"php_sets_b_and_bit5", 0x08, 0x20, 0, 0x30, 0x20},
                                           status_case{"php_all", 0x08, 0xEF, 0, 0xFF, 0xEF},
                                           status_case{"plp_zero", 0x28, 0xFF, 0x00, 0, 0x20},
                                           status_case{"plp_all", 0x28, 0x20, 0xFF, 0, 0xFF},
                                           status_case{"plp_keeps_b", 0x28, 0x20, 0x10, 0, 0x30}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(M6502Interrupts, BrkPushesTheAddressAfterItsPaddingAndKeepsBSet) {
  set_p(0xE3);
  EXPECT_EQ(run({0x00, 0xFF}, 1), 7u);
  m6502_context c = regs();
  EXPECT_EQ(c.pc, IRQ_HANDLER);
  EXPECT_EQ(stacked_word(0xFD), ORIGIN + 2u);
  EXPECT_EQ(memory[0x01FD], 0xF3);
  EXPECT_EQ(c.p, 0xF7);
}

TEST_F(M6502Interrupts, BrkLeavesAPendingIrqPending) {
  set_p(0x24);
  cpu.irq();
  EXPECT_EQ(run({0x00, 0xFF}, 1), 7u);
  EXPECT_EQ(regs().pc, IRQ_HANDLER);
  EXPECT_EQ(regs().irq_pending, 1);
}

TEST_F(M6502Interrupts, AnInterruptEntryClearsB) {
  set_p(0x30);
  cpu.nmi();
  EXPECT_EQ(memory[0x01FD], 0x20);
  EXPECT_EQ(regs().p, 0x24);
}

}  // namespace
