// Our own Z80 programs run the way the CPU scheduler runs a board: fixed slices of cycles, with
// the interrupt lines raised between slices as a driver's do_irq / do_nmi would.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "cpu/z80/z80.h"

namespace {

// Runs an assembled Z80 program from 64 KiB of flat memory in 1000-cycle slices and changes the
// interrupt lines between them. The fixture passes itself to the CPU as the board, so the static
// callbacks reach its memory, interrupt mode and report list. Tests call load first, then run
// slices, and judge the outcome by the two counters in memory and the cycle at which OUTs ran.
constexpr Uint16 irq_count = 0x8000;
constexpr Uint16 nmi_count = 0x8001;
constexpr Uint32 slice_cycles = 1000;
constexpr Uint8 mode_port = 0x01;

struct report {
  Uint8 port;
  Uint32 elapsed;  // cycles of the current call when the handler's first OUT ran
  bool operator==(const report&) const = default;
};

void PrintTo(const report& r, std::ostream* os) { *os << "port " << int(r.port) << " at " << r.elapsed; }

int mode2_ack(void* cpu, int) {
  static_cast<z80_cpu*>(cpu)->set_irq_line(0);
  return 0x34;
}

class Z80ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { memory.assign(0x10000, 0); }

  void load(const std::string& name, Uint8 mode) {
    std::string path = std::string(LORVEK_Z80_PROGRAM_DIR) + "/" + name + ".bin";
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << "missing assembled program " << path;
    std::vector<char> image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Keeps the copy inside the 64 KiB; bytes past the image stay 0 from SetUp.
    ASSERT_LE(image.size(), memory.size());
    std::copy(image.begin(), image.end(), memory.begin());
    interrupt_mode = mode;
    cpu.set_memory(memory.data());
    cpu.reset();
    cpu.set_pc(0);
  }

  Uint32 slice() { return cpu.execute(slice_cycles); }
  // Runs slices until the program sits on its HALT.
  void run_to_halt() {
    for (int i = 0; i < 10 && !halted(); ++i) slice();
    ASSERT_TRUE(halted());
  }
  // The PC check keeps a HALT at another address from counting as the program's idle point.
  bool halted() const { return cpu.regs.halted && cpu.regs.pc.w == 0x011B; }

  std::vector<Uint8> memory;
  z80_cpu cpu{{.board = this, .mem_read = read, .mem_write = write, .port_read = port_read, .port_write = port_write}};
  std::vector<report> reports;
  Uint8 interrupt_mode = 1;

 private:
  static Z80ProgramTest& self(void* board) { return *static_cast<Z80ProgramTest*>(board); }
  static Uint8 read(void* board, Uint16 address) { return self(board).memory[address]; }
  static void write(void* board, Uint16 address, Uint8 value) { self(board).memory[address] = value; }
  static Uint8 port_read(void* board, Uint16 port) {
    // Z80 port reads put a register on the upper address half, so only the low byte is compared.
    return (port & 0xFF) == mode_port ? self(board).interrupt_mode : 0xFF;
  }
  static void port_write(void* board, Uint16 port, Uint8) {
    // Read while execute is still running, so the count is relative to the current slice.
    self(board).reports.push_back({static_cast<Uint8>(port), self(board).cpu.elapsed_cycles()});
  }
};

TEST_F(Z80ProgramTest, HaltedCpuEndsEverySliceOneToFourCyclesPastTheRequest) {
  load("interrupts", 1);
  run_to_halt();
  // HALT runs 4-cycle NOPs, and an exact multiple still gets one more: 1003 ends at 1004, but 1004
  // ends at 1008.
  for (auto [request, expected] : {std::pair{1000u, 1004u}, {1001u, 1004u}, {1003u, 1004u}, {1004u, 1008u}}) {
    EXPECT_EQ(cpu.execute(request), expected);
    EXPECT_TRUE(halted());
  }
}

struct interrupt_case {
  const char* name;
  Uint8 mode;
  bool nmi;
  report first_out;  // 11 cycles of OUT after the acceptance cost
};

void PrintTo(const interrupt_case& c, std::ostream* os) { *os << c.name; }

class Z80InterruptProgramTest : public Z80ProgramTest, public ::testing::WithParamInterface<interrupt_case> {};

TEST_P(Z80InterruptProgramTest, HandlerStartsAfterTheAcceptanceCostAndReturnsToTheHalt) {
  const interrupt_case& c = GetParam();
  load("interrupts", c.mode);
  if (c.mode == 2) cpu.set_irq_ack_callback(mode2_ack, &cpu);
  run_to_halt();
  constexpr int raised_count = 10;
  for (int i = 0; i < raised_count; ++i) {
    if (c.nmi) {
      // NMI is edge-triggered, so the line falls before each raise; left at 1, later passes would
      // give no new edge.
      cpu.set_nmi_line(0);
      cpu.set_nmi_line(1);
    } else {
      cpu.set_irq_line(1);
    }
    slice();
    EXPECT_TRUE(halted());
    slice();  // a quiet slice: nothing more happens
  }
  std::vector<report> expected(raised_count, c.first_out);
  // Comparing whole lists also catches a missed or repeated interrupt, since the lengths would
  // differ.
  EXPECT_EQ(reports, expected);
  EXPECT_EQ(memory[c.nmi ? nmi_count : irq_count], raised_count);
  EXPECT_EQ(memory[c.nmi ? irq_count : nmi_count], 0);
}

// Acceptance costs 13, 19 and 11 cycles, so the OUT is reported at 24, 30 and 22.
INSTANTIATE_TEST_SUITE_P(Modes, Z80InterruptProgramTest,
                         ::testing::Values(interrupt_case{"Mode1", 1, false, {0x38, 13 + 11}},
                                           interrupt_case{"Mode2", 2, false, {0x38, 19 + 11}},
                                           interrupt_case{"Nmi", 1, true, {0x66, 11 + 11}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Z80ProgramTest, IrqRaisedEveryTenthSliceIsTakenOncePerRaise) {
  load("interrupts", 1);
  // Raises follow slices 10, 20 and so on to 100; slice 101 lets the tenth be handled.
  constexpr int slice_count = 101;
  for (int i = 1; i <= slice_count; ++i) {
    slice();
    if (i % 10 == 0) cpu.set_irq_line(1);
  }
  EXPECT_EQ(memory[irq_count], 10);
}

}  // namespace
