// Emulated Z80 speed on one host core, running the zexdoc instruction exerciser.
// Usage: bench_z80_zexdoc [cycles]   (default 4,000,000,000 emulated cycles; 0 runs the whole program)
// The shared testdata folder is the one the build was configured with (LORVEK_SHARED_TESTDATA); an
// environment variable of the same name overrides it.
// Prints emulated cycles and instructions per second of host time beside a reference loop
// measured in the same run, so figures from different hosts can be put side by side.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "support/z80_cpm_machine.h"

namespace {

constexpr Uint32 slice_cycles = 4000;  // one scheduler slice of a 4 MHz board at one slice per millisecond

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Reference: a dependent integer multiply-add loop.
double reference_mops() {
  auto start = std::chrono::steady_clock::now();
  volatile Uint32 sink = 0;
  Uint32 x = 1;
  constexpr Uint32 N = 400'000'000;
  for (Uint32 i = 0; i < N; ++i) x = x * 1664525u + 1013904223u;
  sink = x;
  (void)sink;
  return N / seconds_since(start) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long long budget = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 4'000'000'000ull;
  const char* dir = std::getenv("LORVEK_SHARED_TESTDATA");
  std::string path = std::string(dir ? dir : LORVEK_SHARED_TESTDATA) + "/z80/zexdoc.com";
  z80_cpm_machine machine;
  if (!machine.load(path)) {
    std::fprintf(stderr, "cannot read %s (set LORVEK_SHARED_TESTDATA to the shared testdata folder)\n", path.c_str());
    return 1;
  }

  // Timed run in scheduler-sized slices.
  Uint64 cycles = 0;
  auto start = std::chrono::steady_clock::now();
  while (!machine.finished() && (budget == 0 || cycles < budget)) cycles += z80_execute(slice_cycles);
  double elapsed = seconds_since(start);
  bool complete = machine.finished();

  // Counting run over the same span: with a budget of 1 every call runs exactly one instruction
  // (zexdoc has no EI), so the calls count the instructions of the timed run.
  machine.load(path);
  Uint64 counted = 0, instructions = 0;
  while (counted < cycles) {
    counted += z80_execute(1);
    ++instructions;
  }

  double reference = reference_mops();
  std::printf("z80 zexdoc: %llu cycles, %llu instructions in %.2f s%s\n", static_cast<unsigned long long>(cycles),
              static_cast<unsigned long long>(instructions), elapsed, complete ? " (whole program)" : "");
  std::printf("emulated Z80 per host core: %.1f MHz (cycles/s), %.1f M instructions/s\n", cycles / elapsed / 1e6,
              instructions / elapsed / 1e6);
  std::printf("reference: dependent multiply-add loop %.1f M iterations/s\n", reference);
  return 0;
}
