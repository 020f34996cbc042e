// Instances of the core: two 6502s side by side, the selected one behind the board-facing calls,
// contexts as copies, start-up without a memory array, and the register text.
#include <cstring>

#include "m6502_test_board.h"
#include "support/log_capture.h"

namespace {

struct board {
  std::vector<Uint8> memory = std::vector<Uint8>(0x10000, 0);
};

Uint8 board_read(void* b, Uint16 address) { return static_cast<board*>(b)->memory[address]; }
void board_write(void* b, Uint16 address, Uint8 value) { static_cast<board*>(b)->memory[address] = value; }

// A 6502 of its own board, with a program at 0x0200 that counts in the zero page (INC 0x10;
// JMP 0x0200: 8 cycles a round) and the reset vector pointing at it.
class Instance {
 public:
  Instance() {
    b.memory[0x0200] = 0xE6;
    b.memory[0x0201] = 0x10;
    b.memory[0x0202] = 0x4C;
    b.memory[0x0203] = 0x00;
    b.memory[0x0204] = 0x02;
    b.memory[0xFFFC] = 0x00;
    b.memory[0xFFFD] = 0x02;
    ops = m6502_core_kind.create({.board = &b, .mem_read = board_read, .mem_write = board_write});
    ops.set_memory(ops.self, b.memory.data());
    ops.init(ops.self);
  }
  ~Instance() { m6502_core_kind.destroy(ops.self); }
  m6502_context regs() const {
    m6502_context c;
    ops.get_context(ops.self, reinterpret_cast<Uint8*>(&c));
    return c;
  }
  board b;
  cpu_core_ops ops;
};

class M6502Instances : public ::testing::Test {
 protected:
  void TearDown() override { m6502_module_reset(); }
};

TEST_F(M6502Instances, TwoCpusRunSideBySideWithoutSwapping) {
  Instance first, second;
  ASSERT_NE(first.ops.self, nullptr);
  ASSERT_NE(second.ops.self, nullptr);
  ASSERT_NE(first.ops.self, second.ops.self);
  // Interleaved slices of different lengths (after the first, whole rounds): each CPU keeps its
  // own registers and counters.
  for (int slice = 0; slice < 10; ++slice) {
    first.ops.select(first.ops.self);
    first.ops.execute(first.ops.self, slice == 0 ? 6 + 80 : 80);
    second.ops.select(second.ops.self);
    second.ops.execute(second.ops.self, slice == 0 ? 6 + 40 : 40);
  }
  EXPECT_EQ(first.b.memory[0x10], 100);
  EXPECT_EQ(second.b.memory[0x10], 50);
  EXPECT_EQ(first.regs().total_cycles, 806u);
  EXPECT_EQ(second.regs().total_cycles, 406u);
  EXPECT_EQ(first.regs().pc, 0x0200u);
  EXPECT_EQ(second.regs().pc, 0x0200u);
}

TEST_F(M6502Instances, TheBoardFacingCallsActOnTheSelectedCpu) {
  Instance first, second;
  first.b.memory[0xFFFA] = 0x00;
  first.b.memory[0xFFFB] = 0x30;
  second.b.memory[0xFFFA] = 0x00;
  second.b.memory[0xFFFB] = 0x40;
  second.ops.select(second.ops.self);
  m6502_nmi();
  EXPECT_EQ(second.regs().pc, 0x4000u);
  EXPECT_EQ(first.regs().pc, 0x0200u);
  EXPECT_EQ(m6502_get_pc(), 0x4000u);
  first.ops.select(first.ops.self);
  EXPECT_EQ(m6502_get_pc(), 0x0200u);
  m6502_burn(5);
  EXPECT_EQ(first.regs().burn_cycles, 6 + 5);
  EXPECT_EQ(second.regs().burn_cycles, 6 + 7);
}

TEST_F(M6502Instances, DestroyingTheSelectedCpuLeavesNoneSelected) {
  {
    Instance only;
    only.ops.select(only.ops.self);
  }
  m6502_irq();
  m6502_reset();
  EXPECT_EQ(m6502_get_pc(), 0u);
  EXPECT_EQ(m6502_get_elapsed_cycles(), 0u);
}

TEST_F(M6502Instances, ShutdownDeselects) {
  Instance only;
  only.ops.select(only.ops.self);
  only.ops.shutdown(only.ops.self);
  EXPECT_EQ(m6502_get_pc(), 0u);
}

TEST_F(M6502Instances, ContextsAreCopies) {
  Instance cpu;
  cpu.ops.select(cpu.ops.self);
  ASSERT_EQ(cpu.ops.context_size, sizeof(m6502_context));
  m6502_context saved;
  m6502_get_context(&saved);
  cpu.ops.execute(cpu.ops.self, 100);
  EXPECT_NE(cpu.regs().total_cycles, saved.total_cycles);
  m6502_set_context(&saved);
  m6502_context restored = cpu.regs();
  EXPECT_EQ(std::memcmp(&restored, &saved, sizeof saved), 0);
  // Loading a context frees a jammed CPU until it runs its JAM again.
  saved.jammed = 1;
  m6502_set_context(&saved);
  EXPECT_EQ(cpu.regs().jammed, 0);
}

TEST_F(M6502Instances, CountersOfTheSelectedCpu) {
  Instance cpu;
  cpu.ops.select(cpu.ops.self);
  cpu.ops.execute(cpu.ops.self, 14);  // 6 owed, one round
  EXPECT_EQ(m6502_get_elapsed_cycles(), 14u);
  EXPECT_EQ(m6502_get_total_cycles(true), 14u);
  EXPECT_EQ(m6502_get_total_cycles(false), 0u);
}

// A CPU reaches no memory but its board's array and, before it has one, a zeroed block of its own.
TEST_F(M6502Instances, InitBeforeAnyMemoryArrayUsesTheCpusOwnEmptyBlock) {
  cpu_core_ops ops = m6502_core_kind.create({});
  ASSERT_NE(ops.self, nullptr);
  ops.init(ops.self);
  m6502_context c;
  ops.get_context(ops.self, reinterpret_cast<Uint8*>(&c));
  EXPECT_EQ(c.pc, 0u);  // the empty block's reset vector
  EXPECT_EQ(c.p, 0x26);
  EXPECT_EQ(c.burn_cycles, 6);
  // It runs there (BRK through the empty vector, again and again) and harms nothing.
  EXPECT_EQ(ops.execute(ops.self, 6 + 70), 76u);
  m6502_core_kind.destroy(ops.self);
}

TEST_F(M6502Instances, ANullMemoryArrayGivesTheCpuAnEmptyOneOfItsOwn) {
  test_log::log_capture capture;
  Instance cpu;
  cpu.ops.set_memory(cpu.ops.self, nullptr);
  EXPECT_TRUE(test_log::logged("no memory array"));
  cpu.ops.reset(cpu.ops.self);
  EXPECT_EQ(cpu.regs().pc, 0x0000u);  // the empty array's reset vector
  cpu.ops.execute(cpu.ops.self, 1000);
  EXPECT_EQ(cpu.b.memory[0x10], 0);  // the board's memory is untouched
}

struct info_case {
  int kind;
  const char* text;
};

TEST_F(M6502Instances, RegisterText) {
  Instance cpu;
  m6502_context c = cpu.regs();
  c.a = 0x12;
  c.x = 0xAB;
  c.y = 0x05;
  c.p = 0x26;
  cpu.ops.set_context(cpu.ops.self, reinterpret_cast<const Uint8*>(&c));
  for (info_case k : {info_case{0, "PC:0200"}, info_case{1, " A:12"}, info_case{2, " X:AB"}, info_case{3, " Y:05"},
                      info_case{128, "..R..IZ."}, info_case{4, ""}, info_case{-1, ""}})
    EXPECT_STREQ(cpu.ops.info(cpu.ops.self, nullptr, k.kind), k.text) << k.kind;
  c.p = 0xFF;
  cpu.ops.set_context(cpu.ops.self, reinterpret_cast<const Uint8*>(&c));
  EXPECT_STREQ(cpu.ops.info(cpu.ops.self, nullptr, 128), "NVRBDIZC");
}

TEST_F(M6502Instances, TheKindOffersTheSchedulerItsOperations) {
  Instance cpu;
  const cpu_core_ops& ops = cpu.ops;
  EXPECT_NE(ops.init, nullptr);
  EXPECT_NE(ops.shutdown, nullptr);
  EXPECT_NE(ops.set_memory, nullptr);
  EXPECT_NE(ops.execute, nullptr);
  EXPECT_NE(ops.get_context, nullptr);
  EXPECT_NE(ops.set_context, nullptr);
  EXPECT_NE(ops.get_pc, nullptr);
  EXPECT_EQ(ops.set_pc, nullptr);  // the reset vector, never the record's initial PC
  EXPECT_NE(ops.elapsed_cycles, nullptr);
  EXPECT_NE(ops.reset, nullptr);
  EXPECT_NE(ops.info, nullptr);
  EXPECT_EQ(ops.dasm, nullptr);
  EXPECT_NE(ops.select, nullptr);
  EXPECT_LE(ops.context_size, 128u);
}

}  // namespace
