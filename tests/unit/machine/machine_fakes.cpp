#include "machine_fakes.h"

#include <cstring>

#include "machine/input.h"
#include "machine/machine_clock.h"
#include "startup/ground/log.h"
#include "startup/ground/quit_flag.h"
#include "support/log_capture.h"
#include "video/video_reset.h"

namespace machine_fakes {
namespace {

fake_clock the_clock;
fake_core the_core;
uint32_t configured_context_size = sizeof(uint32_t);
const cpu_core_ops* saved_z80_row = nullptr;
cpu_core_ops installed_ops;

uint64_t clock_now() { return the_clock.now; }
void clock_delay(uint32_t ms) {
  the_clock.now += ms;
  ++the_clock.delays;
  if (the_clock.now >= the_clock.quit_at) quit_flag_set();
  if (the_clock.on_delay) the_clock.on_delay();
}

void record(core_call::kind_t kind, uint32_t value = 0) { the_core.calls.push_back({kind, cpu_get_active_id(), value}); }

void core_init() { record(core_call::init); }
void core_shutdown() { record(core_call::shutdown); }
void core_set_memory(Uint8*) { record(core_call::set_memory); }
Uint32 core_execute(Uint32 cycles) {
  record(core_call::execute, cycles);
  the_core.elapsed = 0;
  if (the_core.during_execute) the_core.during_execute(cycles);
  uint32_t ran = cycles == 0 ? 0 : cycles + the_core.overrun;
  the_core.elapsed = ran;
  the_core.registers += ran;
  return ran;
}
Uint32 core_get_context(Uint8* buffer) {
  record(core_call::get_context);
  std::memcpy(buffer, &the_core.registers, sizeof the_core.registers);
  return configured_context_size;
}
void core_set_context(const Uint8* buffer) {
  record(core_call::set_context);
  std::memcpy(&the_core.registers, buffer, sizeof the_core.registers);
}
Uint32 core_get_pc() { return 0; }
void core_set_pc(Uint32 pc) { record(core_call::set_pc, pc); }
Uint32 core_elapsed() { return the_core.elapsed; }
void core_reset() {
  record(core_call::reset);
  the_core.registers = 0;
}

}  // namespace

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

cpu_core_ops fake_core_ops(uint32_t context_size) {
  configured_context_size = context_size;
  return {core_init,   core_shutdown, core_set_memory, core_execute, core_get_context, core_set_context,
          core_get_pc, core_set_pc,   core_elapsed,    core_reset,   nullptr,          nullptr,
          context_size, nullptr};
}

void recording_game::do_irq(unsigned int line) {
  interrupts.push_back({false, line, cpu_get_active_id(), the_clock.now - run_start_ms + 1, the_core.count(core_call::execute)});
  if (on_interrupt) on_interrupt();
}
void recording_game::do_nmi() {
  interrupts.push_back({true, 0, cpu_get_active_id(), the_clock.now - run_start_ms + 1, the_core.count(core_call::execute)});
  if (on_interrupt) on_interrupt();
}
void recording_game::input_enable(Uint8 input, Sint8) { switches.push_back({true, input}); }
void recording_game::input_disable(Uint8 input, Sint8) { switches.push_back({false, input}); }
void recording_game::reset() { ++resets; }

void install(recording_game& g) {
  cpu_reset_globals();
  cpu_change_interleave(1);
  input_reset_state();
  quit_flag_clear();
  the_clock = fake_clock{};
  the_core = fake_core{};
  machine_clock::use({clock_now, clock_delay});
  installed_ops = fake_core_ops();
  const cpu_core_ops* previous = cpu_core_install(cpu::type::Z80, &installed_ops);
  if (previous != &installed_ops) saved_z80_row = previous;  // installing twice keeps the real row
  test_log::install_capture(plog::info);
  active_game = &g;
}

void uninstall() {
  cpu_reset_globals();
  cpu_change_interleave(1);
  input_reset_state();
  cpu_core_install(cpu::type::Z80, saved_z80_row);
  machine_clock::use_engine_clock();
  video::video_reset();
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
