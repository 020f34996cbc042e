// The scheduler with the real 8086 core, running our own assembled programs (tests/conformance/i86)
// on a 10 MHz board whose do_irq raises the maskable line and whose do_nmi pulses the NMI, as a
// driver's do. The programs report by OUT; the board keeps what they write, with the CPU's cycle
// count at the start of the slice that wrote it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cpu/x86/i86/i86.h"
#include "machine_fakes.h"

using namespace machine_fakes;

namespace {

constexpr Uint32 program_origin = 0x10000;
constexpr Uint32 hz = 10'000'000;
constexpr Uint16 report_port = 0x10;
constexpr int irq_vector = 0x40;

struct port_record {
  Uint16 port;
  Uint8 value;
  Uint64 cycles;
};

class i86_board : public recording_game {
 public:
  std::vector<port_record> writes;
  std::vector<Uint16> reads;
  int nmis = 0;
  i86_cpu cpu{board_bus()};

  Uint8 port_read(Uint16 port) override {
    reads.push_back(port);
    return Uint8(port);
  }
  void port_write(Uint16 port, Uint8 value) override { writes.push_back({port, value, cpu_get_total_cycles(0)}); }
  void do_irq(unsigned int line) override {
    recording_game::do_irq(line);
    cpu.set_irq_line(0, 1);
  }
  void do_nmi() override {
    recording_game::do_nmi();
    ++nmis;
    cpu.set_irq_line(i86_cpu::nmi_line_number, 0);
    cpu.set_irq_line(i86_cpu::nmi_line_number, 1);
  }
  // The driver's acknowledge: lowers the line and names the vector.
  static int acknowledge(void* board, int) {
    static_cast<i86_board*>(board)->cpu.set_irq_line(0, 0);
    return irq_vector;
  }

  std::vector<Uint8> written_to(Uint16 port) const {
    std::vector<Uint8> values;
    for (const port_record& w : writes)
      if (w.port == port) values.push_back(w.value);
    return values;
  }
  Uint16 word_at(Uint32 address) { return Uint16(memory()[address] | memory()[address + 1] << 8); }
};

class I86Scheduling : public ::testing::Test {
 protected:
  void SetUp() override { install(g); }
  void TearDown() override {
    cpu_shutdown();
    active_game = nullptr;
    uninstall();
  }

  // Loads the program, adds the 8086 with an IRQ every millisecond and the given NMI period, and
  // runs the board for `ms` milliseconds.
  void run(const std::string& name, double nmi_period_ms, uint64_t ms) {
    std::ifstream file(LORVEK_I86_PROGRAM_DIR "/" + name + ".bin", std::ios::binary);
    ASSERT_TRUE(file) << "missing assembled program " << name;
    std::vector<char> image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::copy(image.begin(), image.end(), board.memory() + program_origin);
    active_game = &board;
    cpu_record r{};
    r.type = cpu::type::I86;
    r.hz = hz;
    r.initial_pc = program_origin;
    r.irq_period[0] = 1.0;
    r.nmi_period = nmi_period_ms;
    r.mem = board.memory();
    board.add_cpu(r, board.cpu);
    board.cpu.set_irq_ack_callback(i86_board::acknowledge, &board);
    cpu_init();
    run_for_ms(board, ms);
  }

  recording_game g;
  i86_board board;
};

// Each check reports on port 0x10: 1 the line waited with IF clear; 0x41 the request taken after
// STI; NOP with the NOP's successor pushed; 3 nothing taken by STI; CLI; 0x41 STI; HLT taken at
// once with the HLT pushed; 0x41 a lone HLT woken by the next request; 0x51 the trap after the one
// instruction POPF let run, and 2 both INCs ran; 0x61 the divide error pushed the next
// instruction, 0x62 AX kept; 0xFF the end.
TEST_F(I86Scheduling, InterruptProgramSeesEveryEntryWhereTheChipTakesIt) {
  run("interrupts", 4.0, 50);
  const std::vector<Uint8> checks = {0x01, 0x41, 0x03, 0x41, 0x41, 0x51, 0x02, 0x61, 0x62, 0xFF};
  EXPECT_EQ(board.written_to(report_port), checks);

  // The HLT ended its slice with the slice's whole budget: the request that woke it came at a
  // millisecond, so its handler's slice began on an exact multiple of the millisecond's cycles.
  std::vector<port_record> reports;
  for (const port_record& w : board.writes)
    if (w.port == report_port) reports.push_back(w);
  ASSERT_GE(reports.size(), 5u);
  EXPECT_EQ(reports[4].cycles % (hz / 1000), 0u);

  // Word ports: two byte accesses each, the low byte at the port, the high at the next.
  EXPECT_EQ(board.written_to(0x30), std::vector<Uint8>{0xAA});
  EXPECT_EQ(board.written_to(0x31), std::vector<Uint8>{0xBB});
  EXPECT_EQ(board.written_to(0x34), std::vector<Uint8>{0x32});
  EXPECT_EQ(board.written_to(0x35), std::vector<Uint8>{0x33});
  EXPECT_EQ(board.reads, (std::vector<Uint16>{0x32, 0x33}));

  // Every NMI pulse was entered once, whatever IF was.
  EXPECT_GE(board.nmis, 10);
  EXPECT_EQ(board.word_at(0x30002), board.nmis);
}

// The copy of 16 KiB runs over about 28 slices with the maskable interrupt taken between them; it
// restarts at its ES: prefix each time (the source would be DS otherwise) and comes out whole.
TEST_F(I86Scheduling, RepeatedCopySpansSlicesAndResumesAfterEachInterrupt) {
  run("strings", 0.0, 150);
  const std::vector<Uint8> expected_reports = {0x01, 0xFF};
  EXPECT_EQ(board.written_to(report_port), expected_reports);
  EXPECT_EQ(board.written_to(0x12), std::vector<Uint8>{0x00});  // REPE CMPSB: CX 0
  EXPECT_EQ(board.written_to(0x13), std::vector<Uint8>{0x00});
  EXPECT_EQ(board.written_to(0x14), std::vector<Uint8>{0x35});  // REPNE SCASB: DI past 0x9234
  EXPECT_EQ(board.written_to(0x15), std::vector<Uint8>{0x92});
  EXPECT_EQ(board.written_to(0x16), std::vector<Uint8>{0xCB});  // CX 0x4000 - 0x1235
  EXPECT_EQ(board.written_to(0x17), std::vector<Uint8>{0x2D});
  EXPECT_GE(board.word_at(0x0500), 20);
  Uint8* mem = board.memory();
  mem[0x49234] = mem[0x41234];  // the planted byte
  EXPECT_TRUE(std::equal(mem + 0x40000, mem + 0x44000, mem + 0x48000));
}

}  // namespace
