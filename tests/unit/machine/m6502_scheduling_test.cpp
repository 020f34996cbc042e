// The scheduler with the real 6502 core: two 6502s of different clocks on one board run our
// assembled program, each its own object held by the board, reaching the board through the bus it
// was built with, and told apart by the active id in the board's shared handlers.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "cpu/m6502/m6502.h"
#include "machine_fakes.h"

using namespace machine_fakes;

namespace {

constexpr Uint16 PROGRAM_ORIGIN = 0xE000;
// The program's counters and the addresses it reports to (tests/conformance/m6502/interrupts.s).
constexpr Uint16 PASSES = 0x10, IRQS = 0x20, NMIS = 0x21, BRKS = 0x22;
constexpr Uint16 REPORT_IRQ = 0x8000, REPORT_NMI = 0x8001, REPORT_BRK = 0x8002;
// Cycles of its parts: start-up (6 owed by the reset, the set-up, the BRK and its handler, CLI),
// an IRQ and an NMI (entry and handler), a pass of the main loop, and the extra of the pass that
// carries into the high byte; and from an IRQ's entry to its report.
constexpr Uint64 START_CYCLES = 6 + 25 + 54 + 2, IRQ_CYCLES = 56, NMI_CYCLES = 32;
constexpr Uint64 PASS_CYCLES = 8, CARRY_CYCLES = 7;
constexpr Uint64 ENTRY_TO_IRQ_REPORT = 33;
constexpr Uint32 LONGEST_INSTRUCTION = 7;

struct report {
  Uint8 cpu;
  Uint16 address;
  Uint8 value;
  Uint64 cycle;  // the CPU's cycle count at the store
};

// Each CPU has its own memory array; the board serves their data accesses by the active id,
// keeps what they report, and raises their interrupts as a driver's do_irq / do_nmi does, on the
// CPU the scheduler delivers for.
class two_cpu_board : public recording_game {
 public:
  std::vector<Uint8> memories[2] = {std::vector<Uint8>(0x10000, 0), std::vector<Uint8>(0x10000, 0)};
  m6502_cpu cpus[2] = {m6502_cpu{board_bus()}, m6502_cpu{board_bus()}};
  std::vector<report> reports;

  Uint8 cpu_mem_read(Uint16 address) override { return active_memory()[address]; }
  void cpu_mem_write(Uint16 address, Uint8 value) override {
    Uint8 id = cpu_get_active_id();
    if (address >= REPORT_IRQ && address <= REPORT_BRK)
      reports.push_back({id, address, value, cpu_get_total_cycles(id)});
    else
      active_memory()[address] = value;
  }
  using game::cpu_mem_read;
  using game::cpu_mem_write;
  void do_irq(unsigned int line) override {
    recording_game::do_irq(line);
    cpus[cpu_get_active_id() & 1].irq();
  }
  void do_nmi() override {
    recording_game::do_nmi();
    cpus[cpu_get_active_id() & 1].nmi();
  }

  std::vector<report> reports_of(Uint8 cpu, Uint16 address) const {
    std::vector<report> out;
    for (const report& r : reports)
      if (r.cpu == cpu && r.address == address) out.push_back(r);
    return out;
  }
  size_t interrupts_of(Uint8 cpu, bool nmi) const {
    size_t n = 0;
    for (const interrupt_record& i : interrupts) n += i.cpu == cpu && i.nmi == nmi;
    return n;
  }

 private:
  std::vector<Uint8>& active_memory() { return memories[cpu_get_active_id() & 1]; }
};

std::vector<Uint8> program_image() {
  std::ifstream file(LORVEK_M6502_PROGRAM_DIR "/interrupts.bin", std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class M6502Scheduling : public ::testing::Test {
 protected:
  void SetUp() override { install(g); }
  void TearDown() override {
    cpu_shutdown();
    uninstall();
  }
  recording_game g;
};

TEST_F(M6502Scheduling, TwoCpusOfDifferentClocksRunTheProgramEachOnItsOwn) {
  std::vector<Uint8> image = program_image();
  ASSERT_EQ(image.size(), 0x2000u);
  auto board = std::make_unique<two_cpu_board>();
  active_game = board.get();
  for (auto& memory : board->memories) std::copy(image.begin(), image.end(), memory.begin() + PROGRAM_ORIGIN);
  cpu_change_interleave(4);
  cpu_record fast{};
  fast.type = cpu::type::M6502;
  fast.hz = 2500000;
  fast.initial_pc = 0x1234;  // never applied: a 6502 starts at its reset vector
  fast.irq_period[0] = 1.0;
  fast.nmi_period = 5.0;
  fast.mem = board->memories[0].data();
  cpu_record slow{};
  slow.type = cpu::type::M6502;
  slow.hz = 1000000;
  slow.irq_period[0] = 2.0;
  slow.mem = board->memories[1].data();
  board->add_cpu(fast, board->cpus[0]);
  board->add_cpu(slow, board->cpus[1]);
  cpu_init();
  EXPECT_EQ(board->cpus[0].pc(), PROGRAM_ORIGIN);
  constexpr int MS = 20;
  run_for_ms(*board, MS);
  active_game = &g;

  // IRQ timers expire from millisecond 2 (every 1 ms) and 3 (every 2 ms), NMIs from 6.
  EXPECT_EQ(board->interrupts_of(0, false), size_t(MS - 1));
  EXPECT_EQ(board->interrupts_of(0, true), 3u);
  EXPECT_EQ(board->interrupts_of(1, false), size_t(MS / 2 - 1));
  EXPECT_EQ(board->interrupts_of(1, true), 0u);

  for (Uint8 id : {0, 1}) {
    const std::vector<Uint8>& memory = board->memories[id];
    const cpu_record& c = *cpu_find(id);
    size_t irqs = board->interrupts_of(id, false), nmis = board->interrupts_of(id, true);
    SCOPED_TRACE(int(id));
    // Every interrupt was taken and counted by the CPU it was delivered to; BRK once each.
    EXPECT_EQ(memory[IRQS], irqs);
    EXPECT_EQ(memory[NMIS], nmis);
    EXPECT_EQ(memory[BRKS], 1);
    std::vector<report> irq_reports = board->reports_of(id, REPORT_IRQ);
    ASSERT_EQ(irq_reports.size(), irqs);
    for (size_t i = 0; i < irq_reports.size(); ++i) EXPECT_EQ(irq_reports[i].value, i + 1);
    EXPECT_EQ(board->reports_of(id, REPORT_BRK).size(), 1u);

    // Each ran its own clock's cycles, and they add up: start-up, interrupts, loop passes.
    Uint64 target = Uint64(MS) * c.hz / 1000;
    EXPECT_GE(c.total_cycles, target);
    EXPECT_LE(c.total_cycles, target + LONGEST_INSTRUCTION);
    Uint64 passes = memory[PASSES] | (memory[PASSES + 1] << 8);
    Uint64 loop_cycles = passes * PASS_CYCLES + passes / 256 * CARRY_CYCLES;
    Uint64 other = START_CYCLES + irqs * IRQ_CYCLES + nmis * NMI_CYCLES;
    EXPECT_GT(loop_cycles, c.total_cycles * 9 / 10);
    EXPECT_NEAR(double(loop_cycles + other), double(c.total_cycles), double(PASS_CYCLES + CARRY_CYCLES));
  }

  // A handler's store sees the CPU's exact cycle count: the slow CPU's IRQs come every 2,000
  // cycles (up to an instruction's overrun of its slice), the fast CPU's NMIs every 12,500.
  std::vector<report> slow_irqs = board->reports_of(1, REPORT_IRQ);
  for (size_t i = 1; i < slow_irqs.size(); ++i)
    EXPECT_NEAR(double(slow_irqs[i].cycle - slow_irqs[i - 1].cycle), 2000.0, LONGEST_INSTRUCTION) << i;
  std::vector<report> fast_nmis = board->reports_of(0, REPORT_NMI);
  ASSERT_EQ(fast_nmis.size(), 3u);
  for (size_t i = 1; i < fast_nmis.size(); ++i)
    EXPECT_NEAR(double(fast_nmis[i].cycle - fast_nmis[i - 1].cycle), 12500.0, LONGEST_INSTRUCTION) << i;
  // The first slow IRQ is delivered after the first slice of millisecond 3 (at 2,250 cycles) and
  // reported 33 cycles into the next slice.
  ASSERT_FALSE(slow_irqs.empty());
  EXPECT_GE(slow_irqs[0].cycle, 2250 + ENTRY_TO_IRQ_REPORT);
  EXPECT_LE(slow_irqs[0].cycle, 2250 + ENTRY_TO_IRQ_REPORT + LONGEST_INSTRUCTION);
}

}  // namespace
