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
const cpu_core_kind* saved_z80_row = nullptr;

uint64_t clock_now() { return the_clock.now; }
void clock_delay(uint32_t ms) {
  the_clock.now += ms;
  ++the_clock.delays;
  if (the_clock.now >= the_clock.quit_at) quit_flag_set();
  if (the_clock.on_delay) the_clock.on_delay();
}

fake_instance& of(void* self) { return *static_cast<fake_instance*>(self); }

void record(void* self, core_call::kind_t kind, uint32_t value = 0) {
  the_core.calls.push_back({kind, cpu_get_active_id(), value, of(self).index, the_core.selected});
}

void core_init(void* self) { record(self, core_call::init); }
void core_shutdown(void* self) { record(self, core_call::shutdown); }
void core_set_memory(void* self, Uint8*) { record(self, core_call::set_memory); }
Uint32 core_execute(void* self, Uint32 cycles) {
  record(self, core_call::execute, cycles);
  fake_instance& cpu = of(self);
  cpu.elapsed = 0;
  if (the_core.during_execute) the_core.during_execute(cycles);
  uint32_t ran = cycles == 0 ? 0 : cycles + the_core.overrun;
  cpu.elapsed = ran;
  cpu.registers += ran;
  return ran;
}
Uint32 core_get_context(void* self, Uint8* buffer) {
  record(self, core_call::get_context);
  std::memcpy(buffer, &of(self).registers, sizeof(uint32_t));
  return sizeof(uint32_t);
}
void core_set_context(void* self, const Uint8* buffer) {
  record(self, core_call::set_context);
  std::memcpy(&of(self).registers, buffer, sizeof(uint32_t));
}
Uint32 core_get_pc(void*) { return 0; }
void core_set_pc(void* self, Uint32 pc) { record(self, core_call::set_pc, pc); }
Uint32 core_elapsed(void* self) { return of(self).elapsed; }
void core_reset(void* self) {
  record(self, core_call::reset);
  of(self).registers = 0;
}
void core_select(void* self) {
  the_core.selected = of(self).index;
  record(self, core_call::select);
}

cpu_core_ops core_create(const cpu_bus& bus) {
  auto made = std::make_unique<fake_instance>();
  made->index = int(the_core.instances.size());
  made->bus = bus;
  cpu_core_ops ops{.self = made.get(),
                   .init = core_init,
                   .shutdown = core_shutdown,
                   .set_memory = core_set_memory,
                   .execute = core_execute,
                   .get_context = core_get_context,
                   .set_context = core_set_context,
                   .get_pc = core_get_pc,
                   .set_pc = core_set_pc,
                   .elapsed_cycles = core_elapsed,
                   .reset = core_reset,
                   .select = core_select,
                   .context_size = sizeof(uint32_t)};
  the_core.instances.push_back(std::move(made));
  if (the_core.adjust_ops) the_core.adjust_ops(ops);
  return ops;
}
void core_destroy(void* self) {
  if (the_core.selected == of(self).index) the_core.selected = -1;
  of(self).destroyed = true;
}

const cpu_core_kind the_kind{.create = core_create, .destroy = core_destroy};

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

const cpu_core_kind& fake_core_kind() { return the_kind; }

void recording_game::do_irq(unsigned int line) {
  interrupts.push_back({false, line, cpu_get_active_id(), the_clock.now - run_start_ms + 1,
                        the_core.count(core_call::execute), the_core.selected});
  if (on_interrupt) on_interrupt();
}
void recording_game::do_nmi() {
  interrupts.push_back({true, 0, cpu_get_active_id(), the_clock.now - run_start_ms + 1,
                        the_core.count(core_call::execute), the_core.selected});
  if (on_interrupt) on_interrupt();
}
void recording_game::input_enable(Uint8 input, Sint8) { switches.push_back({true, input}); }
void recording_game::input_disable(Uint8 input, Sint8) { switches.push_back({false, input}); }
void recording_game::reset() { ++resets; }

void install(recording_game& g) {
  cpu_reset_globals();
  game_construction_finished();
  cpu_change_interleave(1);
  input_reset_state();
  quit_flag_clear();
  the_clock = fake_clock{};
  the_core = fake_core{};
  machine_clock::use({clock_now, clock_delay});
  const cpu_core_kind* previous = cpu_core_install(cpu::type::Z80, &the_kind);
  if (previous != &the_kind) saved_z80_row = previous;  // installing twice keeps the real row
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
