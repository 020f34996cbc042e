// Emulated 6809 speed on one host core, running a dense mix of instructions (loads and stores in
// every mode, 8- and 16-bit arithmetic, compares and branches, stack pushes and pulls, MUL, a
// subroutine call), beside the Z80 running zexdoc and a reference loop, all in the same run.
// Usage: bench_m6809_mix [6809 cycles] [Z80 cycles]   (defaults 1,000,000,000 and 400,000,000)
#include <vector>

#include "cpu/m6809/m6809.h"
#include "cpu_bench.h"

namespace {

constexpr Uint16 ORIGIN = 0x1000;
constexpr Uint32 SLICE = 3579;  // one scheduler slice of a 3.58 MHz board at one slice per millisecond

// clang-format off
const Uint8 mix[] = {
    0x10, 0xCE, 0x80, 0x00,  // 1000        LDS  #$8000
    0xCE, 0x70, 0x00,        // 1004        LDU  #$7000
    0x8E, 0x20, 0x00,        // 1007 loop:  LDX  #$2000
    0xC6, 0x10,              // 100A        LDB  #16
    0xA6, 0x80,              // 100C inner: LDA  ,X+
    0x8B, 0x03,              // 100E        ADDA #3
    0xA7, 0x0F,              // 1010        STA  15,X
    0x98, 0x10,              // 1012        EORA <$10
    0x84, 0x7F,              // 1014        ANDA #$7F
    0x81, 0x40,              // 1016        CMPA #$40
    0x2D, 0x02,              // 1018        BLT  skip
    0x40,                    // 101A        NEGA
    0x12,                    // 101B        NOP
    0x34, 0x06,              // 101C skip:  PSHS A,B
    0xFC, 0x21, 0x00,        // 101E        LDD  $2100
    0xC3, 0x01, 0x01,        // 1021        ADDD #$0101
    0xFD, 0x21, 0x00,        // 1024        STD  $2100
    0x3D,                    // 1027        MUL
    0x35, 0x06,              // 1028        PULS A,B
    0x8D, 0x07,              // 102A        BSR  sub
    0x5A,                    // 102C        DECB
    0x26, 0xDD,              // 102D        BNE  inner
    0x31, 0x21,              // 102F        LEAY 1,Y
    0x20, 0xD4,              // 1031        BRA  loop
    0xA6, 0xC4,              // 1033 sub:   LDA  ,U
    0x4C,                    // 1035        INCA
    0xA7, 0xC4,              // 1036        STA  ,U
    0x39,                    // 1038        RTS
};
// clang-format on

// The board: 64 KiB of RAM behind the bus, as a driver's memory handlers would be.
struct board {
  std::vector<Uint8> memory = std::vector<Uint8>(0x10000, 0);
  static Uint8 read(void* b, Uint16 address) { return static_cast<board*>(b)->memory[address]; }
  static void write(void* b, Uint16 address, Uint8 value) { static_cast<board*>(b)->memory[address] = value; }
};

struct m6809_run {
  board machine;
  m6809_cpu cpu{{.board = &machine, .mem_read = board::read, .mem_write = board::write}};
  m6809_run() {
    std::copy(std::begin(mix), std::end(mix), machine.memory.begin() + ORIGIN);
    machine.memory[0xFFFE] = ORIGIN >> 8;
    machine.memory[0xFFFF] = ORIGIN & 0xFF;
    cpu.set_memory(machine.memory.data());
    cpu.init();
  }
  Uint32 loops() const {
    m6809_context c;
    cpu.get_context(&c);
    return c.y;
  }
};

}  // namespace

int main(int argc, char** argv) {
  unsigned long long budget = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1'000'000'000ull;
  unsigned long long z80_budget = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 400'000'000ull;

  // Timed run in scheduler-sized slices.
  unsigned long long cycles = 0, instructions = 0;
  double seconds;
  Uint32 loops;
  {
    m6809_run run;
    auto start = std::chrono::steady_clock::now();
    while (cycles < budget) cycles += run.cpu.execute(SLICE);
    seconds = cpu_bench::seconds_since(start);
    loops = run.loops();
  }
  // Counting run over the same span: a request of 1 cycle runs exactly one instruction.
  {
    m6809_run run;
    for (unsigned long long counted = 0; counted < cycles; ++instructions) counted += run.cpu.execute(1);
  }

  std::printf("6809 mix: %llu cycles, %llu instructions in %.2f s (%u outer loops)\n", cycles, instructions, seconds,
              loops);
  std::printf("emulated 6809 per host core: %.1f MHz (cycles/s), %.1f M instructions/s\n", cycles / seconds / 1e6,
              instructions / seconds / 1e6);
  cpu_bench::print_zexdoc_beside(z80_budget);
  std::printf("reference: dependent multiply-add loop %.1f M iterations/s\n", cpu_bench::reference_mops());
  return 0;
}
