// Emulated Z80 speed on one host core, running the zexdoc instruction exerciser.
// Usage: bench_z80_zexdoc [cycles]   (default 4,000,000,000 emulated cycles; 0 runs the whole program)
// Prints emulated cycles and instructions per second of host time beside a reference loop
// measured in the same run.
#include "z80_zexdoc_speed.h"

int main(int argc, char** argv) {
  unsigned long long budget = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 4'000'000'000ull;
  bench::z80_speed speed;
  if (!bench::measure_z80_zexdoc(budget, speed)) return 1;
  double reference = bench::reference_mops();
  std::printf("z80 zexdoc: %llu cycles, %llu instructions in %.2f s%s\n", speed.cycles, speed.instructions,
              speed.seconds, speed.complete ? " (whole program)" : "");
  bench::print_z80_speed(speed);
  std::printf("reference: dependent multiply-add loop %.1f M iterations/s\n", reference);
  return 0;
}
