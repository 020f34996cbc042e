// The CPU scheduler's own cost: a 4 MHz CPU whose core does nothing but report the cycles asked,
// run for a number of emulated seconds at several interleaves. Printed beside a reference measured
// in the same run: a bare loop that hands the same core the same slice sizes without the scheduler.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "machine/cpu.h"
#include "machine/game.h"
#include "machine/machine_clock.h"
#include "ground/quit_flag.h"

namespace {

constexpr uint32_t cpu_hz = 4000000;
constexpr uint64_t emulated_seconds = 20;

volatile uint64_t sink = 0;

Uint32 idle_execute(Uint32 cycles) {
  sink = sink + cycles;
  return cycles;
}

// A core that keeps no state and runs nothing.
class idle_core final : public cpu_core {
 public:
  void set_memory(Uint8*) override {}
  Uint32 execute(Uint32 cycles) override { return idle_execute(cycles); }
  void reset() override {}
  Uint32 pc() const override { return 0; }
};

uint64_t clock_ms = 0;
uint64_t quit_at_ms = 0;
uint64_t now() { return clock_ms; }
void delay(uint32_t ms) {
  clock_ms += ms;
  if (clock_ms >= quit_at_ms) quit_flag_set();
}

class quiet_game : public game {
 public:
  void do_irq(unsigned int) override {}
  void do_nmi() override {}
};

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double run_scheduler(uint32_t interleave) {
  idle_core cpu;
  cpu_reset_globals();
  quit_flag_clear();
  cpu_change_interleave(interleave);
  cpu_record r{};
  r.type = cpu::type::Z80;
  r.hz = cpu_hz;
  r.irq_period[0] = 1000.0 / 60.0;
  add_cpu(&r, &cpu);
  cpu_init();
  quit_at_ms = clock_ms + emulated_seconds * 1000;
  auto start = std::chrono::steady_clock::now();
  cpu_execute();
  double host = seconds_since(start);
  cpu_shutdown();
  return host;
}

double run_bare_loop(uint32_t interleave) {
  uint32_t per_slice = cpu_hz / interleave / 1000;
  uint64_t total = 0;
  auto start = std::chrono::steady_clock::now();
  for (uint64_t m = 1; m <= emulated_seconds * 1000; ++m) {
    for (uint32_t s = 1; s <= interleave; ++s) {
      uint64_t target = (m - 1) * cpu_hz / 1000 + uint64_t(s) * per_slice;
      if (total < target) total += idle_execute(uint32_t(target - total));
    }
  }
  return seconds_since(start);
}

}  // namespace

int main() {
  auto g = std::make_unique<quiet_game>();  // 1 MiB of address space: not on the stack
  active_game = g.get();
  machine_clock::use({now, delay});

  printf("scheduler: one %u Hz CPU with an idle core, %llu emulated s per run\n", cpu_hz,
         (unsigned long long)emulated_seconds);
  printf("%10s %22s %22s %8s\n", "interleave", "scheduler (emu s/s)", "bare loop (emu s/s)", "ratio");
  for (uint32_t interleave : {1u, 5u, 100u}) {
    double sched = run_scheduler(interleave);
    double bare = run_bare_loop(interleave);
    double sched_rate = emulated_seconds / sched;
    double bare_rate = emulated_seconds / bare;
    printf("%10u %22.0f %22.0f %8.2f\n", interleave, sched_rate, bare_rate, bare_rate / sched_rate);
  }
  active_game = nullptr;
  return 0;
}
