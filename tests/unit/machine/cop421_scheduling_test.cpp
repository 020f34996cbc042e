// The scheduler with the real COP421 beside the real Z80, as on a board where the Z80 posts
// commands through a port and the COP421 acknowledges each on its D output, interrupting the Z80.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "cpu/cop421/cop421.h"
#include "cpu/cop421/state.h"
#include "cpu/z80/z80.h"
#include "machine_fakes.h"

using namespace machine_fakes;

namespace {

constexpr Uint16 ACK_COUNT = 0x4000;  // the Z80 handler's count of acknowledgements
constexpr Uint8 COMMAND_PORT = 0xA0;

// The board: a write to the command port pulls the COP421's G0 low; D0 low from the COP421
// releases it and interrupts the Z80. Its ports reach the COP421 through the callback table the
// board installs on the COP421 it holds.
class handshake_board : public recording_game {
 public:
  z80_cpu z80{board_bus()};
  cop421_cpu cop;
  bool command_waiting = false;
  int posted = 0, acknowledged = 0;
  std::vector<Uint8> d_outputs;

  void port_write(Uint16 port, Uint8) override {
    if ((port & 0xFF) != COMMAND_PORT) return;
    command_waiting = true;
    ++posted;
  }
  void install_cop421_ports() { cop.set_ports({.board = this, .read_g = read_g, .write_d = write_d}); }

 private:
  static handshake_board& of(void* b) { return *static_cast<handshake_board*>(b); }
  static Uint8 read_g(void* b) { return of(b).command_waiting ? 0xE : 0xF; }
  static void write_d(void* b, Uint8 d) {
    handshake_board& board = of(b);
    board.d_outputs.push_back(d);
    if (!(d & 1) && board.command_waiting) {
      board.command_waiting = false;
      ++board.acknowledged;
      board.z80.set_irq_line(1);  // the board's Z80, whichever CPU's slice is running
    }
  }
};

// Z80: posts a command, waits until its interrupt handler has counted one more acknowledgement,
// posts the next.
const std::vector<std::pair<Uint16, std::vector<Uint8>>> z80_program = {
    {0x0000,
     {
         0x31, 0x00, 0x80,  //       LD SP,8000h
         0xED, 0x56,        //       IM 1
         0xFB,              //       EI
         0x3A, 0x00, 0x40,  // post: LD A,(4000h)
         0x47,              //       LD B,A
         0xD3, 0xA0,        //       OUT (A0h),A
         0x3A, 0x00, 0x40,  // wait: LD A,(4000h)
         0xB8,              //       CP B
         0x28, 0xFA,        //       JR Z,wait
         0x18, 0xF2,        //       JR post
     }},
    {0x0038,
     {
         0xF5,              // PUSH AF
         0x3A, 0x00, 0x40,  // LD A,(4000h)
         0x3C,              // INC A
         0x32, 0x00, 0x40,  // LD (4000h),A
         0xF1,              // POP AF
         0xFB,              // EI
         0xED, 0x4D,        // RETI
     }},
};

// COP421: waits for G0 low, counts the command at RAM 0,15, acknowledges with D = 14 and
// releases with D = 15.
const std::vector<Uint8> cop421_program = {
    0x33, 0x01,  // wait: SKGBZ 0
    0x60, 0x00,  //       JMP wait
    0x0E,        //       LBI 0,15
    0x00,        //       CLRA
    0x51,        //       AISC 1
    0x31,        //       ADD
    0x06,        //       X 0
    0x0D,        //       LBI 0,14
    0x33, 0x3E,  //       OBD
    0x0E,        //       LBI 0,15
    0x33, 0x3E,  //       OBD
    0x60, 0x00,  //       JMP wait
};

class COP421Scheduling : public ::testing::Test {
 protected:
  void SetUp() override { install(g); }
  void TearDown() override {
    cpu_shutdown();
    active_game = &g;
    uninstall();
  }
  recording_game g;
};

TEST_F(COP421Scheduling, RunsBesideAZ80AndAnswersItThroughTheBoardsPorts) {
  handshake_board board;
  active_game = &board;
  Uint8* mem = board.memory();
  for (const auto& [address, bytes] : z80_program) std::copy(bytes.begin(), bytes.end(), mem + address);
  static Uint8 cop_rom[0x400];
  std::fill(std::begin(cop_rom), std::end(cop_rom), 0x44);
  std::copy(cop421_program.begin(), cop421_program.end(), cop_rom);

  cpu_record z80{};
  z80.type = cpu::type::Z80;
  z80.hz = 4000000;
  z80.mem = mem;
  board.add_cpu(z80, board.z80);
  cpu_record cop{};
  cop.type = cpu::type::COP421;
  cop.hz = 1000000;
  cop.initial_pc = 0x155;  // never applied: the COP421 starts at 0
  cop.mem = cop_rom;
  board.add_cpu(cop, board.cop);
  board.install_cop421_ports();
  cpu_init();

  constexpr int MS = 20;
  run_for_ms(board, MS);

  // One handshake per millisecond: the COP421 answers in its slice, the Z80 takes the interrupt at
  // the start of its next slice and posts again.
  EXPECT_EQ(board.posted, MS);
  EXPECT_EQ(board.acknowledged, MS);
  EXPECT_EQ(mem[ACK_COUNT], MS - 1);
  std::vector<Uint8> expected_d;
  for (int i = 0; i < MS; ++i) expected_d.insert(expected_d.end(), {14, 15});
  EXPECT_EQ(board.d_outputs, expected_d);

  const cpu_record& c = *cpu_find(1);
  EXPECT_EQ(board.cop.registers().ram[0][15], MS & 0xF) << "the COP421's own count";
  // 1,000 instruction cycles a millisecond; a two-byte instruction may end a slice one over.
  EXPECT_GE(c.total_cycles, Uint64(MS) * 1000);
  EXPECT_LE(c.total_cycles, Uint64(MS) * 1000 + 1);
  EXPECT_TRUE(board.interrupts.empty()) << "no timer interrupts on this board";
}

}  // namespace
