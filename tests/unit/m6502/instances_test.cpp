// 6502 objects: two side by side, the board's calls on the CPU it holds, contexts as copies,
// start-up without a memory array, and the register text.
#include <cstring>
#include <memory>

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
    cpu.set_memory(b.memory.data());
    cpu.init();
  }
  m6502_context regs() const { return cpu.registers(); }
  board b;
  m6502_cpu cpu{{.board = &b, .mem_read = board_read, .mem_write = board_write}};
};

TEST(M6502Instances, TwoCpusRunSideBySideWithoutSwapping) {
  auto first = std::make_unique<Instance>(), second = std::make_unique<Instance>();
  // Interleaved slices of different lengths (after the first, whole rounds): each CPU keeps its
  // own registers and counters.
  for (int slice = 0; slice < 10; ++slice) {
    first->cpu.execute(slice == 0 ? 6 + 80 : 80);
    second->cpu.execute(slice == 0 ? 6 + 40 : 40);
  }
  EXPECT_EQ(first->b.memory[0x10], 100);
  EXPECT_EQ(second->b.memory[0x10], 50);
  EXPECT_EQ(first->regs().total_cycles, 806u);
  EXPECT_EQ(second->regs().total_cycles, 406u);
  EXPECT_EQ(first->regs().pc, 0x0200u);
  EXPECT_EQ(second->regs().pc, 0x0200u);
}

TEST(M6502Instances, TheBoardsCallsActOnTheCpuTheyAreMadeOn) {
  auto first = std::make_unique<Instance>(), second = std::make_unique<Instance>();
  first->b.memory[0xFFFA] = 0x00;
  first->b.memory[0xFFFB] = 0x30;
  second->b.memory[0xFFFA] = 0x00;
  second->b.memory[0xFFFB] = 0x40;
  second->cpu.nmi();
  EXPECT_EQ(second->regs().pc, 0x4000u);
  EXPECT_EQ(second->cpu.pc(), 0x4000u);
  EXPECT_EQ(first->regs().pc, 0x0200u);
  first->cpu.burn(5);
  EXPECT_EQ(first->regs().burn_cycles, 6 + 5);
  EXPECT_EQ(second->regs().burn_cycles, 6 + 7);
}

TEST(M6502Instances, ContextsAreCopies) {
  auto cpu = std::make_unique<Instance>();
  ASSERT_EQ(cpu->cpu.context_size(), sizeof(m6502_context));
  m6502_context saved;
  cpu->cpu.get_context(reinterpret_cast<Uint8*>(&saved));
  cpu->cpu.execute(100);
  EXPECT_NE(cpu->regs().total_cycles, saved.total_cycles);
  cpu->cpu.set_context(reinterpret_cast<const Uint8*>(&saved));
  m6502_context restored = cpu->regs();
  EXPECT_EQ(std::memcmp(&restored, &saved, sizeof saved), 0);
  // Loading a context frees a jammed CPU until it runs its JAM again.
  saved.jammed = 1;
  cpu->cpu.set_registers(saved);
  EXPECT_EQ(cpu->regs().jammed, 0);
}

TEST(M6502Instances, Counters) {
  auto cpu = std::make_unique<Instance>();
  cpu->cpu.execute(14);  // 6 owed, one round
  EXPECT_EQ(cpu->cpu.elapsed_cycles(), 14u);
  EXPECT_EQ(cpu->cpu.total_cycles(true), 14u);
  EXPECT_EQ(cpu->cpu.total_cycles(false), 0u);
}

// A CPU reaches no memory but its board's array and, before it has one, a zeroed block of its own.
TEST(M6502Instances, InitBeforeAnyMemoryArrayUsesTheCpusOwnEmptyBlock) {
  auto cpu = std::make_unique<m6502_cpu>();
  cpu->init();
  m6502_context c = cpu->registers();
  EXPECT_EQ(c.pc, 0u);  // the empty block's reset vector
  EXPECT_EQ(c.p, 0x26);
  EXPECT_EQ(c.burn_cycles, 6);
  // It runs there (BRK through the empty vector, again and again) and harms nothing.
  EXPECT_EQ(cpu->execute(6 + 70), 76u);
}

TEST(M6502Instances, ANullMemoryArrayGivesTheCpuAnEmptyOneOfItsOwn) {
  test_log::log_capture capture;
  auto cpu = std::make_unique<Instance>();
  cpu->cpu.set_memory(nullptr);
  EXPECT_TRUE(test_log::logged("no memory array"));
  cpu->cpu.reset();
  EXPECT_EQ(cpu->regs().pc, 0x0000u);  // the empty array's reset vector
  cpu->cpu.execute(1000);
  EXPECT_EQ(cpu->b.memory[0x10], 0);  // the board's memory is untouched
}

struct info_case {
  int kind;
  const char* text;
};

TEST(M6502Instances, RegisterText) {
  auto cpu = std::make_unique<Instance>();
  m6502_context c = cpu->regs();
  c.a = 0x12;
  c.x = 0xAB;
  c.y = 0x05;
  c.p = 0x26;
  cpu->cpu.set_registers(c);
  for (info_case k : {info_case{0, "PC:0200"}, info_case{1, " A:12"}, info_case{2, " X:AB"}, info_case{3, " Y:05"},
                      info_case{128, "..R..IZ."}, info_case{4, ""}, info_case{-1, ""}})
    EXPECT_EQ(cpu->cpu.info(k.kind), k.text) << k.kind;
  c.p = 0xFF;
  cpu->cpu.set_registers(c);
  EXPECT_EQ(cpu->cpu.info(128), "NVRBDIZC");
  EXPECT_EQ(cpu->cpu.dasm(0x0200), "<DASM NOT AVAILABLE>");
}

// The record's initial PC never reaches a 6502: it starts at its reset vector.
TEST(M6502Instances, SetPcLeavesTheResetVectorsPc) {
  auto cpu = std::make_unique<Instance>();
  cpu->cpu.set_pc(0x1234);
  EXPECT_EQ(cpu->cpu.pc(), 0x0200u);
}

}  // namespace
