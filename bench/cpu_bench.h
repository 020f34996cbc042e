// What the CPU benchmarks share: host timing, the shared test-data folder, the reference loop that
// puts figures from different hosts side by side, and a timed Z80 zexdoc run to compare cores.
#pragma once
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/z80_cpm_machine.h"

namespace cpu_bench {

inline double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// LORVEK_SHARED_TESTDATA from the environment, else the folder the build was configured with.
inline std::string shared_testdata() {
  const char* dir = std::getenv("LORVEK_SHARED_TESTDATA");
  return dir ? dir : LORVEK_SHARED_TESTDATA;
}

// Reference: a dependent integer multiply-add loop, in millions of iterations per second.
inline double reference_mops() {
  auto start = std::chrono::steady_clock::now();
  volatile Uint32 sink = 0;
  Uint32 x = 1;
  constexpr Uint32 N = 400'000'000;
  for (Uint32 i = 0; i < N; ++i) x = x * 1664525u + 1013904223u;
  sink = x;
  (void)sink;
  return N / seconds_since(start) / 1e6;
}

// One timed zexdoc run in scheduler-sized slices (one slice per millisecond of a 4 MHz board).
struct zexdoc_run {
  Uint64 cycles = 0;
  double seconds = 0;
  bool complete = false;  // the whole program ran
};

// Runs zexdoc (already loaded into `machine`) for `budget` cycles (0: the whole program).
inline zexdoc_run time_zexdoc(z80_cpm_machine& machine, Uint64 budget) {
  constexpr Uint32 SLICE = 4000;
  zexdoc_run run;
  auto start = std::chrono::steady_clock::now();
  while (!machine.finished() && (budget == 0 || run.cycles < budget)) run.cycles += machine.cpu().execute(SLICE);
  run.seconds = seconds_since(start);
  run.complete = machine.finished();
  return run;
}

inline std::string zexdoc_path() { return shared_testdata() + "/z80/zexdoc.com"; }

// The Z80's speed on `budget` cycles of zexdoc, printed as the line other cores are compared with.
inline void print_zexdoc_beside(Uint64 budget) {
  z80_cpm_machine z80;
  if (!z80.load(zexdoc_path())) {
    std::printf("emulated Z80: zexdoc not found at %s\n", zexdoc_path().c_str());
    return;
  }
  zexdoc_run run = time_zexdoc(z80, budget);
  std::printf("emulated Z80 per host core (zexdoc, %llu cycles): %.1f MHz\n", static_cast<unsigned long long>(run.cycles),
              run.cycles / run.seconds / 1e6);
}

}  // namespace cpu_bench
