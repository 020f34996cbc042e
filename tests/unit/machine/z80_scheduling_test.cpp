// The scheduler with the real Z80 core: each Z80 is its own object, held by its board and built
// with the board's bus; the board's interrupt handlers reach the Z80 of the active id.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "cpu/z80/z80.h"
#include "machine_fakes.h"

using namespace machine_fakes;

namespace {

using access = std::pair<Uint16, Uint8>;

class Z80Scheduling : public ::testing::Test {
 protected:
  void SetUp() override { install(g); }
  void TearDown() override {
    cpu_shutdown();
    uninstall();
  }
  recording_game g;
};

// A board with two Z80s whose do_irq raises the IRQ line of the Z80 it is delivered for, as a
// driver's does, and whose acknowledges count per Z80.
class irq_raising_game : public recording_game {
 public:
  z80_cpu cpus[2] = {z80_cpu{board_bus()}, z80_cpu{board_bus()}};
  int acks[2] = {0, 0};
  void do_irq(unsigned int line) override {
    recording_game::do_irq(line);
    cpus[cpu_get_active_id() & 1].set_irq_line(1);
  }
  template <int n>
  static int acknowledge(void* board, int) {
    irq_raising_game& b = *static_cast<irq_raising_game*>(board);
    ++b.acks[n];
    b.cpus[n].set_irq_line(0);
    return 0xFF;
  }
};

// CPU 0: LD SP,8000h / IM 1 / EI / loop: INC HL / JR loop, and at 38h: EXX / INC BC / EXX / EI /
// RETI, so BC' counts the interrupts taken.
const std::pair<Uint16, std::vector<Uint8>> counting_interrupts[] = {
    {0x0000, {0x31, 0x00, 0x80, 0xED, 0x56, 0xFB, 0x23, 0x18, 0xFD}},
    {0x0038, {0xD9, 0x03, 0xD9, 0xFB, 0xED, 0x4D}}};
// CPU 1: IM 2 / EI / loop: INC DE / JR loop. Any interrupt would send it through a vector of zeroes.
const std::pair<Uint16, std::vector<Uint8>> counting_loop[] = {{0x0000, {0xED, 0x5E, 0xFB, 0x13, 0x18, 0xFD}}};

template <typename Program>
void load(Uint8* mem, const Program& program) {
  for (const auto& [address, bytes] : program) std::copy(bytes.begin(), bytes.end(), mem + address);
}

TEST_F(Z80Scheduling, TwoZ80sOnOneBoardEachKeepTheirRegistersLinesAndAcknowledges) {
  irq_raising_game board;
  active_game = &board;
  static Uint8 mem_a[0x10000], mem_b[0x10000];
  std::fill(std::begin(mem_a), std::end(mem_a), 0);
  std::fill(std::begin(mem_b), std::end(mem_b), 0);
  load(mem_a, counting_interrupts);
  load(mem_b, counting_loop);
  cpu_change_interleave(5);
  cpu_record a = fake_cpu(4000000);
  a.mem = mem_a;
  a.irq_period[0] = 1.0;
  cpu_record b = fake_cpu(1000000);
  b.mem = mem_b;
  z80_cpu* cpu0 = &board.cpus[0];
  z80_cpu* cpu1 = &board.cpus[1];
  board.add_cpu(a, *cpu0);
  board.add_cpu(b, *cpu1);
  cpu0->set_irq_ack_callback(irq_raising_game::acknowledge<0>, &board);
  cpu1->set_irq_ack_callback(irq_raising_game::acknowledge<1>, &board);  // each Z80 keeps its own
  cpu_init();
  constexpr int MS = 20;
  run_for_ms(board, MS);
  active_game = &g;

  // One interrupt in the first slice of milliseconds 2 to 20, each taken in CPU 0's next slice.
  ASSERT_EQ(board.interrupts.size(), size_t(MS - 1));
  for (const interrupt_record& i : board.interrupts) EXPECT_EQ(i.cpu, 0);
  EXPECT_EQ(cpu0->regs.bc_alt.w, MS - 1);
  EXPECT_EQ(board.acks[0], MS - 1);
  EXPECT_EQ(cpu0->regs.irq_line, 0);
  EXPECT_EQ(board.acks[1], 0);
  EXPECT_EQ(cpu1->regs.irq_line, 0);
  EXPECT_EQ(cpu1->regs.bc_alt.w, 0);

  // Each counted only in its own registers, at its own clock (18 cycles a pass).
  const cpu_record& c0 = *cpu_find(0);
  const cpu_record& c1 = *cpu_find(1);
  EXPECT_GE(c0.total_cycles, MS * 4000u);
  EXPECT_GE(c1.total_cycles, MS * 1000u);
  EXPECT_EQ(cpu0->regs.de.w, 0xFFFF);
  EXPECT_EQ(cpu1->regs.hl.w, 0xFFFF);
  EXPECT_NEAR(double(Uint16(cpu1->regs.de.w + 1)), double(c1.total_cycles - 12) / 18, 1.0);
  constexpr double ISR_CYCLES = 13 + 4 + 6 + 4 + 4 + 8;
  EXPECT_NEAR(double(Uint16(cpu0->regs.hl.w + 1)), (double(c0.total_cycles) - 10 - 8 - 4 - (MS - 1) * ISR_CYCLES) / 18, 2.0);
  EXPECT_EQ(cpu0->memory, mem_a);
  EXPECT_EQ(cpu1->memory, mem_b);
}

// A board that keeps what its Z80 wrote to memory and ports through the game's handlers.
class port_game : public recording_game {
 public:
  z80_cpu cpu{board_bus()};
  std::vector<access> port_writes;
  std::vector<access> mem_writes;
  void port_write(Uint16 port, Uint8 value) override { port_writes.push_back({port, value}); }
  Uint8 port_read(Uint16) override { return 0x5A; }
  void cpu_mem_write(Uint16 address, Uint8 value) override { mem_writes.push_back({address, value}); }
  using game::cpu_mem_write;
};

TEST_F(Z80Scheduling, TheZ80ReachesItsBoardThroughItsBus) {
  port_game board;
  active_game = &board;
  // IN A,(0x20) / OUT (0x10),A / LD (0x8000),A / HALT
  static Uint8 mem[0x10000];
  const Uint8 program[] = {0xDB, 0x20, 0xD3, 0x10, 0x32, 0x00, 0x80, 0x76};
  std::copy(std::begin(program), std::end(program), mem);
  cpu_record c = fake_cpu(3579545);
  c.mem = mem;
  board.add_cpu(c, board.cpu);
  cpu_init();
  run_for_ms(board, 2);
  active_game = &g;

  EXPECT_EQ(board.port_writes, (std::vector<access>{{0x5A10, 0x5A}}));
  EXPECT_EQ(board.mem_writes, (std::vector<access>{{0x8000, 0x5A}}));
}

// A driver as the factory makes one: its constructor hands over its Z80, before the factory has
// made it the active game.
class z80_driver : public port_game {
 public:
  z80_driver() {
    // LD A,0x5A / LD (0x8000),A / OUT (0x10),A / HALT
    const Uint8 program[] = {0x3E, 0x5A, 0x32, 0x00, 0x80, 0xD3, 0x10, 0x76};
    std::copy(std::begin(program), std::end(program), mem);
    cpu_record r{};
    r.type = cpu::type::Z80;
    r.hz = 1000000;
    r.mem = mem;
    add_cpu(r, cpu);
    cpu.set_irq_ack_callback(bus_byte_10, this);
  }
  static int bus_byte_10(void*, int) { return 0x10; }
};

TEST_F(Z80Scheduling, AZ80HandedOverInADriversConstructorReachesThatDriver) {
  port_game previous;  // the game of an earlier load, still active while the next is built
  active_game = &previous;
  std::unique_ptr<z80_driver> built(new z80_driver);
  cpu_init();
  run_for_ms(g, 1);
  active_game = &g;

  EXPECT_EQ(built->mem_writes, (std::vector<access>{{0x8000, 0x5A}}));
  EXPECT_EQ(built->port_writes, (std::vector<access>{{0x5A10, 0x5A}}));
  EXPECT_TRUE(previous.mem_writes.empty());
  EXPECT_TRUE(previous.port_writes.empty());
  EXPECT_EQ(built->cpu.irq_ack, z80_driver::bus_byte_10);
  EXPECT_EQ(built->cpu.irq_ack_context, built.get());
}

}  // namespace
