/*
 * Checks how a Z80 object keeps and shows its state: the saved context block, register access by
 * number, the info strings, the one-byte listing and the defaults of a new object. Values go in
 * through one route, such as set_reg or change, and are read back through another, such as
 * get_context, info or the public regs, so the routes have to agree on register order and layout.
 * Two tests build a second z80_cpu beside the fixture's own, which shows what belongs to one
 * object and what it does without a bus.
 */
#include <cstring>

#include "z80_test_board.h"

namespace {

TEST_F(Z80Test, ContextIsThe34ByteBlockInFieldOrder) {
  Uint8 buffer[128] = {};
  EXPECT_EQ(cpu.context_size(), 34u);
  // The pattern gives neighbouring registers different high and low bytes: index 0 holds 0x1100
  // and index 11 holds 0xCC0B, so a swapped pair or a swapped byte order shows up.
  for (int index = 0; index < 12; ++index) cpu.set_reg(index, static_cast<Uint16>(0x1100 * (index + 1) + index));
  cpu.get_context(buffer);
  for (int index = 0; index < 12; ++index) {
    SCOPED_TRACE(index);
    // Registers lie in the block in index order, low byte first, and fill its first 24 bytes.
    Uint16 stored = static_cast<Uint16>(buffer[2 * index] | (buffer[2 * index + 1] << 8));
    EXPECT_EQ(stored, cpu.get_reg(index));
    EXPECT_EQ(stored, 0x1100 * (index + 1) + index);
  }
  // Indices outside 0 to 11 read as 0.
  EXPECT_EQ(cpu.get_reg(12), 0);
  EXPECT_EQ(cpu.get_reg(-1), 0);
  cpu.set_reg(12, 0x5555);  // ignored
  Uint8 after[128] = {};
  cpu.get_context(after);
  // Comparing the whole block also catches an ignored write that lands in the fields after the
  // twelve registers.
  EXPECT_EQ(std::memcmp(buffer, after, 34), 0);
}

// Two Z80 objects side by side with no copy between them: each keeps its registers, its lines,
// its acknowledge callbacks and its memory.
TEST_F(Z80Test, TwoZ80sStayApart) {
  std::vector<Uint8> memory_b(0x10000, 0);
  const Uint8 count_up[] = {0x3C, 0x18, 0xFD};    // loop: INC A; JR loop
  const Uint8 count_down[] = {0x05, 0x18, 0xFD};  // loop: DEC B; JR loop
  std::copy(std::begin(count_up), std::end(count_up), memory.begin());
  std::copy(std::begin(count_down), std::end(count_down), memory_b.begin());
  z80_cpu b{bus_of(this)};
  b.set_memory(memory_b.data());
  b.reset();
  b.set_irq_line(1);  // only B's line; B keeps interrupts disabled
  b.set_irq_ack_callback([](void*, int) { return 0x00; }, nullptr);
  cpu.set_pc(0);

  for (int slice = 0; slice < 5; ++slice) {
    // INC A takes 4 cycles and the taken JR 12, so a slice of 16 ends exactly at the loop's start
    // with nothing carried over.
    EXPECT_EQ(cpu.execute(16), 16u);  // A: one INC A and one JR
    EXPECT_EQ(b.execute(16), 16u);
  }
  EXPECT_EQ(cpu.regs.af.b.h, 0x04);  // 0xFF after reset, five increments
  EXPECT_EQ(cpu.regs.bc.b.h, 0xFF);
  EXPECT_EQ(cpu.regs.irq_line, 0);
  EXPECT_EQ(cpu.irq_ack, z80_default_irq_ack);
  EXPECT_EQ(cpu.irq_ack_context, &cpu);
  EXPECT_EQ(b.regs.af.b.h, 0xFF);
  EXPECT_EQ(b.regs.bc.b.h, 0xFA);
  EXPECT_EQ(b.regs.irq_line, 1);
  EXPECT_NE(b.irq_ack, z80_default_irq_ack);
  // Two opcode fetches in each of five slices; the displacement byte of JR does not step R.
  EXPECT_EQ(cpu.regs.r, 10);
  EXPECT_EQ(b.regs.r, 10);
  EXPECT_EQ(cpu.get_reg(8), cpu.regs.bc.w);
}

struct info_case {
  int index;
  const char* text;
};

TEST_F(Z80Test, InfoDescribesTheLiveRegisters) {
  for (int index = 0; index < 12; ++index) cpu.set_reg(index, static_cast<Uint16>(0x1000 + index));
  // Runs after the set_reg loop because it replaces the low byte of AF: 0x1002 becomes 0x10C1, and
  // 0xC1 is S, Z and C in the flag string.
  change([](z80_context& c) {
    c.r = 0x7A;
    c.i = 0x3B;
    c.iff1 = 1;
    c.iff2 = 0;
    c.af.b.l = 0xC1;
  });
  const info_case cases[] = {{0, "PC:1000"},  {1, "SP:1001"},  {2, "AF:10C1"},  {3, "AF'1003"},
                             {4, "HL:1004"},  {5, "HL'1005"},  {6, "DE:1006"},  {7, "DE'1007"},
                             {8, "BC:1008"},  {9, "BC'1009"},  {10, "IX:100A"}, {11, "IY:100B"},
                             {12, "RI:7A 3B"}, {13, "IFF1: 01 IFF2: 00"}, {128, "SZ.....C"}, {14, ""},
                             {-1, ""},        {127, ""}};
  for (const info_case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(cpu.info(c.index), c.text);
  }
}

TEST_F(Z80Test, DasmListsTheOpcodeByteAtPc) {
  load(0x0200, {0x3E});
  cpu.set_pc(0x0200);
  // The argument differs from PC on purpose: the byte listed is the one at 0x0200.
  EXPECT_EQ(cpu.dasm(0x1234), "$3E");
}

TEST_F(Z80Test, ANewZ80StartsWithTheDefaultAcknowledgesAndItsMemoryAsBus) {
  z80_cpu fresh;
  EXPECT_EQ(fresh.irq_ack, z80_default_irq_ack);
  EXPECT_EQ(fresh.nmi_ack, z80_default_nmi_ack);
  std::vector<Uint8> bytes(0x10000, 0);
  const Uint8 program[] = {0x32, 0x00, 0x80, 0xDB, 0x10};  // LD (0x8000),A / IN A,(0x10)
  std::copy(std::begin(program), std::end(program), bytes.begin());
  fresh.set_memory(bytes.data());
  fresh.reset();
  fresh.regs.af.b.h = 0x77;
  // A budget of 1 runs one whole instruction, so the store and the port read can be checked apart.
  fresh.execute(1);
  EXPECT_EQ(bytes[0x8000], 0x77);
  fresh.execute(1);
  EXPECT_EQ(fresh.regs.af.b.h, 0);  // no board: ports read 0
  int board = 0;
  fresh.set_irq_ack_callback([](void*, int) { return 0x10; }, &board);
  EXPECT_EQ(fresh.irq_ack_context, &board);
  // A null callback brings back the default together with its own context; the pointer passed
  // beside it is dropped.
  fresh.set_irq_ack_callback(nullptr, &board);
  EXPECT_EQ(fresh.irq_ack, z80_default_irq_ack);
  EXPECT_EQ(fresh.irq_ack_context, &fresh);
}

}  // namespace
