#include <cstring>

#include "z80_test_board.h"

namespace {

TEST_F(Z80Test, ContextIsThe34ByteBlockInFieldOrder) {
  Uint8 buffer[128] = {};
  EXPECT_EQ(z80_get_context(buffer), 34u);
  for (int index = 0; index < 12; ++index) z80_set_reg(index, static_cast<Uint16>(0x1100 * (index + 1) + index));
  z80_get_context(buffer);
  for (int index = 0; index < 12; ++index) {
    SCOPED_TRACE(index);
    Uint16 stored = static_cast<Uint16>(buffer[2 * index] | (buffer[2 * index + 1] << 8));
    EXPECT_EQ(stored, z80_get_reg(index));
    EXPECT_EQ(stored, 0x1100 * (index + 1) + index);
  }
  EXPECT_EQ(z80_get_reg(12), 0);
  EXPECT_EQ(z80_get_reg(-1), 0);
  z80_set_reg(12, 0x5555);  // ignored
  Uint8 after[128] = {};
  z80_get_context(after);
  EXPECT_EQ(std::memcmp(buffer, after, 34), 0);
}

// Two Z80s on one board, swapped the way the scheduler does it: each keeps its registers, its
// lines and its memory.
TEST_F(Z80Test, TwoSwappedCpusStayApart) {
  std::vector<Uint8> memory_a(0x10000, 0), memory_b(0x10000, 0);
  const Uint8 count_up[] = {0x3C, 0x18, 0xFD};    // loop: INC A; JR loop
  const Uint8 count_down[] = {0x05, 0x18, 0xFD};  // loop: DEC B; JR loop
  std::copy(std::begin(count_up), std::end(count_up), memory_a.begin());
  std::copy(std::begin(count_down), std::end(count_down), memory_b.begin());

  Uint8 context_a[128], context_b[128];
  z80_set_memory(memory_a.data());
  z80_reset();
  z80_set_pc(0);
  z80_get_context(context_a);
  z80_set_memory(memory_b.data());
  z80_reset();
  z80_set_pc(0);
  z80_set_irq_line(1);  // only B's line
  z80_get_context(context_b);

  for (int slice = 0; slice < 5; ++slice) {
    z80_set_context(context_a);
    z80_set_memory(memory_a.data());
    EXPECT_EQ(z80_execute(16), 16u);  // one INC A and one JR
    z80_get_context(context_a);
    z80_set_context(context_b);
    z80_set_memory(memory_b.data());
    EXPECT_EQ(z80_execute(16), 16u);
    z80_get_context(context_b);
  }
  z80_context a, b;
  std::memcpy(&a, context_a, sizeof a);
  std::memcpy(&b, context_b, sizeof b);
  EXPECT_EQ(a.af.b.h, 0x04);  // 0xFF after reset, five increments
  EXPECT_EQ(a.bc.b.h, 0xFF);
  EXPECT_EQ(a.irq_line, 0);
  EXPECT_EQ(b.af.b.h, 0xFF);
  EXPECT_EQ(b.bc.b.h, 0xFA);
  EXPECT_EQ(b.irq_line, 1);
  EXPECT_EQ(a.r, 10);
  EXPECT_EQ(b.r, 10);
}

struct info_case {
  int index;
  const char* text;
};

TEST_F(Z80Test, InfoDescribesTheLiveRegisters) {
  for (int index = 0; index < 12; ++index) z80_set_reg(index, static_cast<Uint16>(0x1000 + index));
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
    EXPECT_STREQ(z80_info(nullptr, c.index), c.text);
  }
}

TEST_F(Z80Test, DasmListsTheOpcodeByteAtPc) {
  load(0x0200, {0x3E});
  z80_set_pc(0x0200);
  char buffer[160];
  EXPECT_EQ(z80_dasm(buffer, 0x1234), 1u);
  EXPECT_STREQ(buffer, "$3E");
}

TEST_F(Z80Test, ModuleResetRestoresLoadTimeState) {
  z80_set_reg(0, 0x1234);
  z80_set_irq_line(1);
  z80_set_irq_ack_callback([](int) { return 0x00; });
  z80_module_reset();
  Uint8 zero[34] = {}, now[34];
  z80_get_context(now);
  EXPECT_EQ(std::memcmp(zero, now, 34), 0);
  EXPECT_EQ(z80_get_elapsed_cycles(), 0u);
  // The default acknowledge is back: it clears the line and answers 0xFF.
  z80_set_irq_line(1);
  EXPECT_EQ(z80_default_irq_ack(0), 0xFF);
  EXPECT_EQ(regs().irq_line, 0);
}

}  // namespace
