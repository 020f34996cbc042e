// Emulated Z80 speed on one host core, running the zexdoc instruction exerciser.
// Usage: bench_z80_zexdoc [cycles]   (default 4,000,000,000 emulated cycles; 0 runs the whole program)
// The shared testdata folder is the one the build was configured with (LORVEK_SHARED_TESTDATA); an
// environment variable of the same name overrides it.
// Prints emulated cycles and instructions per second of host time beside a reference loop
// measured in the same run, so figures from different hosts can be put side by side.
#include <cstdio>
#include <cstdlib>

#include "cpu_bench.h"

int main(int argc, char** argv) {
  unsigned long long budget = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 4'000'000'000ull;
  std::string path = cpu_bench::zexdoc_path();
  z80_cpm_machine machine;
  if (!machine.load(path)) {
    std::fprintf(stderr, "cannot read %s (set LORVEK_SHARED_TESTDATA to the shared testdata folder)\n", path.c_str());
    return 1;
  }

  cpu_bench::zexdoc_run run = cpu_bench::time_zexdoc(machine, budget);

  // Counting run over the same span: with a budget of 1 every call runs exactly one instruction
  // (zexdoc has no EI), so the calls count the instructions of the timed run.
  machine.load(path);
  Uint64 counted = 0, instructions = 0;
  while (counted < run.cycles) {
    counted += machine.cpu().execute(1);
    ++instructions;
  }

  double reference = cpu_bench::reference_mops();
  std::printf("z80 zexdoc: %llu cycles, %llu instructions in %.2f s%s\n", static_cast<unsigned long long>(run.cycles),
              static_cast<unsigned long long>(instructions), run.seconds, run.complete ? " (whole program)" : "");
  std::printf("emulated Z80 per host core: %.1f MHz (cycles/s), %.1f M instructions/s\n", run.cycles / run.seconds / 1e6,
              instructions / run.seconds / 1e6);
  std::printf("reference: dependent multiply-add loop %.1f M iterations/s\n", reference);
  return 0;
}
