// Emulated Z80 speed on one host core, running the zexdoc instruction exerciser in scheduler-sized
// slices. The shared testdata folder is found through LORVEK_SHARED_TESTDATA (default
// ../shared/testdata).
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_timing.h"
#include "support/z80_cpm_machine.h"

namespace bench {

struct z80_speed {
  unsigned long long cycles = 0, instructions = 0;
  double seconds = 0;
  bool complete = false;  // the whole program ran
};

// Runs `budget` emulated cycles of zexdoc (0: the whole program). False, with a message on
// standard error, when the program cannot be read.
inline bool measure_z80_zexdoc(unsigned long long budget, z80_speed& speed) {
  constexpr Uint32 SLICE = 4000;  // one scheduler slice of a 4 MHz board at one slice per millisecond
  const char* dir = std::getenv("LORVEK_SHARED_TESTDATA");
  std::string path = std::string(dir ? dir : "../shared/testdata") + "/z80/zexdoc.com";
  z80_cpm_machine machine;
  if (!machine.load(path)) {
    std::fprintf(stderr, "cannot read %s (set LORVEK_SHARED_TESTDATA to the shared testdata folder)\n", path.c_str());
    return false;
  }

  // Timed run.
  Uint64 cycles = 0;
  auto start = std::chrono::steady_clock::now();
  while (!machine.finished() && (budget == 0 || cycles < budget)) cycles += z80_execute(SLICE);
  speed.seconds = seconds_since(start);
  speed.complete = machine.finished();
  speed.cycles = cycles;

  // Counting run over the same span: with a budget of 1 every call runs exactly one instruction
  // (zexdoc has no EI), so the calls count the instructions of the timed run.
  machine.load(path);
  Uint64 counted = 0, instructions = 0;
  while (counted < cycles) {
    counted += z80_execute(1);
    ++instructions;
  }
  speed.instructions = instructions;
  return true;
}

inline void print_z80_speed(const z80_speed& speed) {
  std::printf("emulated Z80 per host core: %.1f MHz (cycles/s), %.1f M instructions/s\n",
              speed.cycles / speed.seconds / 1e6, speed.instructions / speed.seconds / 1e6);
}

}  // namespace bench
