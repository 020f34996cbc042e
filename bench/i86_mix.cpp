// Emulated 8086 speed on one host core, running a dense mix of instructions (string loads, ALU
// with immediates, registers and memory, a conditional jump, push and pop, shifts and rotates,
// MUL, a near call and return, LOOP), beside libx86emu running the same program in the same run.
// The process is pinned to the core it starts on.
// Usage: bench_i86_mix [8086 cycles]   (default 2,000,000,000)
#include <x86emu.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "cpu/x86/i86/i86.h"
#include "cpu_bench.h"
#include "one_core.h"

namespace {

constexpr Uint16 CODE_SEGMENT = 0x1000;
constexpr Uint32 SLICE = 10000;  // one scheduler slice of a 10 MHz board at one slice per millisecond

// clang-format off
const Uint8 mix[] = {
    0xB8, 0x00, 0x20,        // 0000        mov ax, 0x2000
    0x8E, 0xD0,              // 0003        mov ss, ax
    0xBC, 0xFE, 0xFF,        // 0005        mov sp, 0xFFFE
    0xB8, 0x00, 0x30,        // 0008        mov ax, 0x3000
    0x8E, 0xD8,              // 000B        mov ds, ax
    0x8E, 0xC0,              // 000D        mov es, ax
    0xFC,                    // 000F        cld
    0x31, 0xED,              // 0010        xor bp, bp
    0x31, 0xF6,              // 0012 outer: xor si, si
    0x31, 0xDB,              // 0014        xor bx, bx
    0xB9, 0x20, 0x00,        // 0016        mov cx, 32
    0xAD,                    // 0019 inner: lodsw
    0x05, 0x34, 0x12,        // 001A        add ax, 0x1234
    0x89, 0x84, 0x00, 0x01,  // 001D        mov [si+0x100], ax
    0x33, 0x00,              // 0021        xor ax, [bx+si]
    0x25, 0xFF, 0x7F,        // 0023        and ax, 0x7FFF
    0x3D, 0x00, 0x40,        // 0026        cmp ax, 0x4000
    0x7C, 0x02,              // 0029        jl skip
    0xF7, 0xD8,              // 002B        neg ax
    0x50,                    // 002D skip:  push ax
    0x89, 0xC2,              // 002E        mov dx, ax
    0xD1, 0xE2,              // 0030        shl dx, 1
    0xD1, 0xD8,              // 0032        rcr ax, 1
    0xB3, 0x07,              // 0034        mov bl, 7
    0xF6, 0xE3,              // 0036        mul bl
    0x5A,                    // 0038        pop dx
    0xE8, 0x05, 0x00,        // 0039        call sub
    0xE2, 0xDB,              // 003C        loop inner
    0x45,                    // 003E        inc bp
    0xEB, 0xD1,              // 003F        jmp outer
    0xFF, 0x06, 0x00, 0x02,  // 0041 sub:   inc word [0x200]
    0x11, 0xC2,              // 0045        adc dx, ax
    0xC3,                    // 0047        ret
};
// clang-format on

// The board: 1 MiB of RAM behind the bus, as a driver's memory handlers would be.
struct board {
  std::vector<Uint8> memory = std::vector<Uint8>(0x100000, 0);
  static Uint8 read(void* b, Uint32 address) { return static_cast<board*>(b)->memory[address]; }
  static void write(void* b, Uint32 address, Uint8 value) { static_cast<board*>(b)->memory[address] = value; }
};

struct i86_run {
  board machine;
  i86_cpu cpu{{.board = &machine, .mem_read_wide = board::read, .mem_write_wide = board::write}};
  i86_run() {
    std::copy(std::begin(mix), std::end(mix), machine.memory.begin() + (CODE_SEGMENT << 4));
    cpu.set_memory(machine.memory.data());
    cpu.reset();
    cpu.set_pc(Uint32(CODE_SEGMENT) << 4);
  }
  unsigned outer_loops() { return cpu.get_reg(7); }  // BP
};

// libx86emu running the same program for `instructions` instructions; returns the seconds taken.
double time_x86emu(unsigned long long instructions, unsigned& outer_loops) {
  x86emu_t* emu = x86emu_new(X86EMU_PERM_RWX, X86EMU_PERM_RW);
  for (size_t i = 0; i < sizeof mix; ++i) x86emu_write_byte_noperm(emu, (CODE_SEGMENT << 4) + unsigned(i), mix[i]);
  x86emu_set_seg_register(emu, emu->x86.R_CS_SEL, CODE_SEGMENT);
  emu->x86.R_IP = 0;
  emu->max_instr = instructions;
  auto start = std::chrono::steady_clock::now();
  x86emu_run(emu, X86EMU_RUN_MAX_INSTR);
  double seconds = cpu_bench::seconds_since(start);
  outer_loops = emu->x86.R_BP;
  x86emu_done(emu);
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long long budget = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 2'000'000'000ull;
  if (!pin_to_one_core()) return 1;

  // Timed run in scheduler-sized slices.
  unsigned long long cycles = 0, instructions = 0;
  double seconds;
  unsigned loops;
  {
    i86_run run;
    auto start = std::chrono::steady_clock::now();
    while (cycles < budget) cycles += run.cpu.execute(SLICE);
    seconds = cpu_bench::seconds_since(start);
    loops = run.outer_loops();
  }
  // Counting run over the same span: a request of 1 cycle runs exactly one instruction.
  {
    i86_run run;
    for (unsigned long long counted = 0; counted < cycles; ++instructions) counted += run.cpu.execute(1);
  }
  unsigned reference_loops = 0;
  const double reference_seconds = time_x86emu(instructions, reference_loops);

  const double ours = instructions / seconds, theirs = instructions / reference_seconds;
  std::printf("8086 mix: %llu cycles, %llu instructions in %.2f s (%u outer loops)\n", cycles, instructions, seconds,
              loops);
  std::printf("emulated 8086 per host core: %.1f MHz (cycles/s), %.1f M instructions/s, %.0f times a 10 MHz board\n",
              cycles / seconds / 1e6, ours / 1e6, cycles / seconds / 10e6);
  std::printf("libx86emu, the same %llu instructions: %.2f s, %.1f M instructions/s (%u outer loops)\n", instructions,
              reference_seconds, theirs / 1e6, reference_loops);
  std::printf("ours / libx86emu: %.1f times the instructions per second\n", ours / theirs);
  std::printf("reference: dependent multiply-add loop %.1f M iterations/s\n", cpu_bench::reference_mops());
  return 0;
}
