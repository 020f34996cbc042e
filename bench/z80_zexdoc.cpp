// Emulated Z80 speed on one host core, running the zexdoc instruction exerciser.
// Usage: bench_z80_zexdoc [cycles]   (default: 2,000,000,000 emulated cycles; 0 runs it whole)
// Prints cycles and opcode fetches per second of host time beside a reference loop measured in
// the same run, so figures from different hosts can be compared.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "support/z80_cpm_machine.h"

namespace {

constexpr Uint32 SLICE = 400;  // small enough that R's 7-bit count cannot wrap within a slice

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Reference: a dependent integer loop of known length, to put the figures in scale.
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
  unsigned long long budget = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 2'000'000'000ull;
  const char* dir = std::getenv("LORVEK_SHARED_TESTDATA");
  std::string path = std::string(dir ? dir : "../shared/testdata") + "/z80/zexdoc.com";
  z80_cpm_machine machine;
  if (!machine.load(path)) {
    std::fprintf(stderr, "cannot read %s (set LORVEK_SHARED_TESTDATA to the shared testdata folder)\n", path.c_str());
    return 1;
  }
  Uint64 cycles = 0, fetches = 0;
  auto start = std::chrono::steady_clock::now();
  while (!machine.finished() && (budget == 0 || cycles < budget)) {
    Uint8 r_before = static_cast<Uint8>(z80_get_reg(0) ? 0 : 0);
    z80_context before, after;
    z80_get_context(reinterpret_cast<Uint8*>(&before));
    cycles += z80_execute(SLICE);
    z80_get_context(reinterpret_cast<Uint8*>(&after));
    fetches += static_cast<Uint8>((after.r - before.r) & 0x7F) + r_before;
  }
  double elapsed = seconds_since(start);
  double reference = reference_mops();
  std::printf("z80 zexdoc: %llu cycles, %llu opcode fetches in %.2f s%s\n", static_cast<unsigned long long>(cycles),
              static_cast<unsigned long long>(fetches), elapsed, machine.finished() ? " (program complete)" : "");
  std::printf("emulated Z80: %.1f MHz (cycles/s), %.1f M opcode fetches/s per host core\n", cycles / elapsed / 1e6,
              fetches / elapsed / 1e6);
  std::printf("reference: dependent multiply-add loop %.1f M iterations/s\n", reference);
  return 0;
}
