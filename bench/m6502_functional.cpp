// Emulated 6502 speed on one host core, running the public functional test to its success trap.
// Usage: bench_m6502_functional [runs]   (default 5; the fastest run counts)
// The shared testdata folder is found through LORVEK_SHARED_TESTDATA (default ../shared/testdata).
// Prints emulated MHz beside the Z80's on zexdoc and a reference loop, all measured in this run,
// so figures from different hosts can be put side by side.
#include <cstdio>
#include <cstdlib>

#include "cpu_bench.h"
#include "support/m6502_suite_machine.h"

namespace {

constexpr Uint16 FUNCTIONAL_START = 0x0400;
constexpr Uint16 FUNCTIONAL_SUCCESS = 0x3469;
constexpr Uint64 FUNCTIONAL_LIMIT = 200'000'000;
constexpr Uint32 SLICE = 2500;  // one slice per millisecond of a 2.5 MHz board
constexpr Uint64 ZEXDOC_CYCLES = 400'000'000;

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::atoi(argv[1]) : 5;
  if (runs < 1) runs = 1;
  std::string path = cpu_bench::shared_testdata() + "/6502/klaus-functional/6502_functional_test.bin";
  m6502_suite_machine machine;
  Uint64 cycles = 0;
  double best = 0;
  for (int i = 0; i < runs; ++i) {
    if (!machine.load(path, 0x0000, FUNCTIONAL_START)) {
      std::fprintf(stderr, "cannot read %s (set LORVEK_SHARED_TESTDATA to the shared testdata folder)\n", path.c_str());
      return 1;
    }
    auto start = std::chrono::steady_clock::now();
    cycles = machine.run_until_stuck(FUNCTIONAL_LIMIT, SLICE);
    double seconds = cpu_bench::seconds_since(start);
    if (!machine.stuck() || machine.pc() != FUNCTIONAL_SUCCESS) {
      std::fprintf(stderr, "the functional test stopped at %04X, not on its success trap\n", machine.pc());
      return 1;
    }
    if (i == 0 || seconds < best) best = seconds;
  }
  std::printf("6502 functional test: %llu cycles, fastest of %d runs %.3f s\n",
              static_cast<unsigned long long>(cycles), runs, best);
  std::printf("emulated 6502 per host core: %.1f MHz\n", cycles / best / 1e6);

  cpu_bench::print_zexdoc_beside(ZEXDOC_CYCLES);
  std::printf("reference: dependent multiply-add loop %.1f M iterations/s\n", cpu_bench::reference_mops());
  return 0;
}
