// The scheduler with the real 6809 core: a program with a loop, a subroutine and an interrupt
// handler runs slice by slice, its IRQ raised by the board's do_irq on the CPU whose slice ran.
#include <gtest/gtest.h>

#include <cstdio>

#include "cpu/m6809/m6809.h"
#include "machine_fakes.h"
#include "support/m6809_asm.h"

using namespace machine_fakes;

namespace {

// A board whose do_irq requests the IRQ of the 6809 it holds, as a driver's does.
class irq_raising_game : public recording_game {
 public:
  void do_irq(unsigned int line) override {
    recording_game::do_irq(line);
    cpu.irq_pending() = 1;
  }
  m6809_cpu cpu{board_bus()};
};

class M6809Scheduling : public ::testing::Test {
 protected:
  static constexpr Uint16 ORIGIN = 0x1000, TABLE = 0x3000, SUM = 0x4000, IRQ_COUNT = 0x4001;
  static constexpr Uint32 HZ = 3579545, INTERLEAVE = 5;

  void SetUp() override {
    install(g);
    active_game = &board;
    Uint8* mem = board.memory();
    // Sums a table of ten bytes through a subroutine, enables IRQs and idles; the handler counts
    // the interrupts in memory.
    m6809_asm a(ORIGIN);
    a.imm("LDS", 0x8000).imm("LDX", TABLE).imm("LDB", 10).inh("CLRA");
    a.label("loop").rel("BSR", "add_entry").inh("DECB").rel("BNE", "loop");
    a.ext("STA", SUM).imm("ANDCC", 0xEF);
    a.label("idle").rel("BRA", "idle");
    a.label("add_entry").idx("ADDA", 0x80).inh("RTS");  // ADDA ,X+
    a.label("irq").ext("INC", IRQ_COUNT).inh("RTI");
    std::vector<Uint8> image(0x10000, 0);
    a.place(image);
    std::copy(image.begin(), image.end(), mem);
    for (int i = 0; i < 10; ++i) mem[TABLE + i] = Uint8(i + 1);
    mem[0xFFFE] = ORIGIN >> 8, mem[0xFFFF] = ORIGIN & 0xFF;
    mem[0xFFF8] = a.at("irq") >> 8, mem[0xFFF9] = a.at("irq") & 0xFF;
    idle = a.at("idle");
  }
  void TearDown() override {
    cpu_shutdown();
    active_game = &g;
    uninstall();
  }
  recording_game g;
  irq_raising_game board;
  Uint16 idle = 0;
};

TEST_F(M6809Scheduling, RunsItsProgramAndTakesEachIrqTheBoardRaises) {
  cpu_change_interleave(INTERLEAVE);
  cpu_record r{};
  r.type = cpu::type::M6809;
  r.hz = HZ;
  r.initial_pc = 0x2222;  // never applied: the 6809 starts from its reset vector
  r.irq_period[0] = 1.0;
  r.mem = board.memory();
  board.add_cpu(r, board.cpu);
  cpu_init();
  const cpu_record& c = *cpu_find(0);
  EXPECT_EQ(c.core->pc(), ORIGIN);

  constexpr int MS = 20;
  run_for_ms(board, MS);

  Uint8* mem = board.memory();
  EXPECT_EQ(mem[SUM], 55);
  ASSERT_EQ(board.interrupts.size(), size_t(MS - 1));  // milliseconds 2 to 20
  for (const interrupt_record& i : board.interrupts) EXPECT_EQ(i.cpu, 0);
  // Each request is taken at the start of the next slice, the second of the same millisecond.
  EXPECT_EQ(mem[IRQ_COUNT], MS - 1);
  EXPECT_EQ(board.cpu.irq_pending(), 0);
  EXPECT_EQ(c.core->pc(), idle);
  // The last millisecond's slices end at its base plus five truncated slices; an instruction may
  // run past the target by a few cycles.
  const Uint64 target = Uint64(MS - 1) * HZ / 1000 + INTERLEAVE * c.cycles_per_slice;
  EXPECT_GE(c.total_cycles, target);
  EXPECT_LT(c.total_cycles, target + 20);
  char pc_text[16];
  std::snprintf(pc_text, sizeof pc_text, "PC:%04X", idle);
  EXPECT_EQ(c.core->info(0), pc_text);
}

}  // namespace
