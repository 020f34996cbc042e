// The debug line every 60th frame carries CPU 0's real program counter, cycles and interrupt
// counts from the scheduler.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "cpu/z80/z80.h"
#include "frontend/debug_frame_line.h"
#include "unit/machine/machine_fakes.h"

using namespace machine_fakes;

namespace {

class DebugFrameLine : public ::testing::Test {
 protected:
  void SetUp() override { install(g); }
  void TearDown() override { uninstall(); }
  recording_game g;
  z80_cpu cpu;
};

std::string expected(unsigned pc, unsigned long long cycles, unsigned irq, unsigned irq_pending, unsigned nmi,
                     unsigned nmi_pending) {
  char text[256];
  std::snprintf(text, sizeof text, "frame 120 clock=2002ms stopped cpu0 pc=%04x cycles=%llu irq=%u/%u nmi=%u/%u", pc,
                cycles, irq, irq_pending, nmi, nmi_pending);
  return text;
}

TEST_F(DebugFrameLine, ShowsCpu0sProgramCounterCyclesAndInterrupts) {
  static Uint8 mem[0x10000];
  mem[0x1234] = 0x18;  // JR $: PC stays on 0x1234
  mem[0x1235] = 0xFE;
  cpu_record r = fake_cpu(1000000);
  r.mem = mem;
  r.initial_pc = 0x1234;
  r.irq_period[0] = 2.0;
  r.nmi_period = 4.0;
  add_cpu(&r, &cpu);
  cpu_init();
  run_for_ms(g, 10);
  cpu_generate_irq(0, 0);  // one IRQ waiting for the next slice
  // The scheduler's total: outside its run the count of the Z80's last call is already in it and
  // must not be added twice.
  const Uint64 cycles = cpu_find(0)->total_cycles;
  EXPECT_GE(cycles, 10000u);
  EXPECT_LT(cycles, 10100u);
  EXPECT_GT(cpu.cycle_count, 0u);
  // IRQ timer expiries in milliseconds 3, 5, 7, 9; NMI in 5 and 9.
  EXPECT_EQ(lr_debug_frame_line(120, 2002, "stopped"), expected(0x1234, cycles, 4, 1, 2, 0));
}

TEST_F(DebugFrameLine, WithoutACpuEveryFigureIsZero) {
  EXPECT_EQ(lr_debug_frame_line(120, 2002, "stopped"), expected(0, 0, 0, 0, 0, 0));
}

}  // namespace
