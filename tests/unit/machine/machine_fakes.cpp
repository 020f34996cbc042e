/*
 * Backs the fakes with one clock and one scripted core of static storage, shared by the CPU fakes,
 * the recording game and the tests. The scheduler reads and moves the clock through two hook
 * functions, and its calls to the fake CPUs land in a single ordered log. install must come before
 * a test uses the fakes and uninstall after it, because both also reset scheduler, input and log
 * state.
 */
#include "machine_fakes.h"

#include <cstring>

#include "machine/input.h"
#include "machine/machine_clock.h"
#include "ground/log.h"
#include "ground/quit_flag.h"
#include "support/log_capture.h"
#include "scoreboard/scoreboard_reset.h"
#include "video/video_reset.h"

namespace machine_fakes {
namespace {

fake_clock the_clock;
fake_core the_core;

uint64_t clock_now() { return the_clock.now; }
// Time moves first, so on_delay sees the new reading and a quit flag already raised. With quit_at
// at 1020, the delay from 1019 to 1020 raises it.
void clock_delay(uint32_t ms) {
  the_clock.now += ms;
  ++the_clock.delays;
  if (the_clock.now >= the_clock.quit_at) quit_flag_set();
  if (the_clock.on_delay) the_clock.on_delay();
}

void record(const fake_instance& cpu, core_call::kind_t kind, uint32_t value = 0) {
  the_core.calls.push_back({kind, cpu_get_active_id(), value, cpu.index});
}

}  // namespace

void fake_instance::init() { record(*this, core_call::init); }
void fake_instance::shutdown() { record(*this, core_call::shutdown); }
void fake_instance::set_memory(Uint8*) { record(*this, core_call::set_memory); }
Uint32 fake_instance::execute(Uint32 cycles) {
  record(*this, core_call::execute, cycles);
  elapsed = 0;
  if (the_core.during_execute) the_core.during_execute(cycles);
  // A request for 0 cycles returns 0 even when overrun is set; 100 cycles with an overrun of 3
  // return 103.
  uint32_t ran = cycles == 0 ? 0 : cycles + the_core.overrun;
  elapsed = ran;
  registers += ran;
  return ran;
}
void fake_instance::get_context(Uint8* buffer) const {
  record(*this, core_call::get_context);
  std::memcpy(buffer, &registers, sizeof registers);
}
void fake_instance::set_context(const Uint8* buffer) {
  record(*this, core_call::set_context);
  std::memcpy(&registers, buffer, sizeof registers);
}
void fake_instance::set_pc(Uint32 pc) { record(*this, core_call::set_pc, pc); }
void fake_instance::reset() {
  record(*this, core_call::reset);
  registers = 0;
}

// Each CPU sits behind a unique_ptr, so the pointer given to the scheduler stays good when the
// vector grows.
fake_instance& fake_core::add(const cpu_record& record) {
  instances.push_back(std::make_unique<fake_instance>(int(instances.size())));
  add_cpu(&record, instances.back().get());
  return *instances.back();
}

fake_clock& test_clock() { return the_clock; }
fake_core& core() { return the_core; }

std::vector<uint32_t> fake_core::executes() const {
  std::vector<uint32_t> out;
  for (const core_call& c : calls)
    if (c.kind == core_call::execute) out.push_back(c.value);
  return out;
}

size_t fake_core::count(core_call::kind_t kind) const {
  size_t n = 0;
  for (const core_call& c : calls) n += c.kind == kind;
  return n;
}

void recording_game::do_irq(unsigned int line) {
  // Milliseconds count from 1: a run started at 1000 records 1 while the clock still reads 1000.
  // The slice number counts the execute calls of all CPUs since install.
  interrupts.push_back(
      {false, line, cpu_get_active_id(), the_clock.now - run_start_ms + 1, the_core.count(core_call::execute)});
  if (on_interrupt) on_interrupt();
}
void recording_game::do_nmi() {
  interrupts.push_back(
      {true, 0, cpu_get_active_id(), the_clock.now - run_start_ms + 1, the_core.count(core_call::execute)});
  if (on_interrupt) on_interrupt();
}
void recording_game::input_enable(Uint8 input, Sint8) { switches.push_back({true, input}); }
void recording_game::input_disable(Uint8 input, Sint8) { switches.push_back({false, input}); }
void recording_game::reset() { ++resets; }

void install(recording_game& g) {
  // Must precede the new fake_core below, whose assignment destroys the fake CPUs handed to the
  // scheduler.
  cpu_reset_globals();
  cpu_change_interleave(1);
  input_reset_state();
  quit_flag_clear();
  the_clock = fake_clock{};
  the_core = fake_core{};
  machine_clock::use({clock_now, clock_delay});
  test_log::install_capture(plog::info);
  active_game = &g;
}

void uninstall() {
  cpu_reset_globals();
  cpu_change_interleave(1);
  input_reset_state();
  machine_clock::use_engine_clock();
  video::video_reset();
  scoreboard_reset();
  test_log::remove_capture();
  active_game = nullptr;
  quit_flag_clear();
}

cpu_record fake_cpu(uint32_t hz) {
  cpu_record r{};
  r.type = cpu::type::Z80;
  r.hz = hz;
  return r;
}

void run_for_ms(recording_game& g, uint64_t ms) {
  the_clock.quit_at = the_clock.now + ms;
  g.run_start_ms = the_clock.now;
  cpu_execute();
}

}  // namespace machine_fakes
