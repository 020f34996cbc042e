#include "machine/cpu.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "machine/machine_clock.h"
#include "machine/player_link.h"
#include "sound/sound.h"
#include "ground/log.h"
#include "ground/quit_flag.h"

namespace {

// A backlog of more than this many engine milliseconds is dropped rather than run at once.
constexpr Uint32 max_backlog_ms = 33;
constexpr Uint32 input_poll_interval_ms = 16;

struct scheduler_state {
  std::vector<std::unique_ptr<cpu_record>> records;  // owns the list, in the order added
  cpu_record* list = nullptr;
  Uint8 next_id = 0;
  Uint32 interleave = 1;
  Uint32 ms = 0;
  Uint32 time_base = 0;
  Uint8 active_id = 0;
  bool paused = false;
  std::vector<Sint32> pause_stack;
  Uint32 last_input_poll = 0;
  cpu_record* running = nullptr;  // the CPU inside its core's execute call
};
scheduler_state s;

void no_interrupt() {}
void no_irq(unsigned) {}
void no_input_poll() {}
// Wiring to the layers above, installed once and the same for every game: not per-load state.
cpu_board_link board_link = {.nmi = no_interrupt, .irq = no_irq};
cpu_input_poll input_poll = no_input_poll;

Uint32 period_to_us(double period_ms) { return Uint32(period_ms * 1000.0 + 0.5); }

void recalc_one(cpu_record& c) {
  c.cycles_per_slice = (c.hz / s.interleave) / 1000;
  c.nmi_period_us = period_to_us(c.nmi_period);
  for (unsigned line = 0; line < cpu_irq_lines; ++line) c.irq_period_us[line] = period_to_us(c.irq_period[line]);
}

bool type_names_core(cpu::type type) {
  switch (type) {
    case cpu::type::Z80:
    case cpu::type::M6809:
    case cpu::type::M6502:
    case cpu::type::COP421:
    case cpu::type::I86:
      return true;
  }
  return false;
}

// Makes the CPU the one whose slice or operation is running.
inline void make_active(const cpu_record& c) { s.active_id = c.id; }

// One timer: at most one expiry per call, counted from the start of cpu_execute.
inline void run_timer(Uint32 period_us, Uint32& next_ms, Uint32& count, Uint32& pending, Uint32 m) {
  if (period_us != 0 && next_ms < m) {
    ++pending;
    ++count;
    next_ms = Uint32(Uint64(period_us) * (count + 1) / 1000);
  }
}

// At most one interrupt per CPU per slice: the NMI first, then the lowest pending IRQ line.
inline void deliver_interrupts(cpu_record& c, Uint32 m) {
  bool delivered = false;
  run_timer(c.nmi_period_us, c.next_nmi_ms, c.nmi_count, c.pending_nmi, m);
  if (c.pending_nmi > 0) {
    board_link.nmi();
    --c.pending_nmi;
    delivered = true;
  }
  for (unsigned line = 0; line < cpu_irq_lines; ++line) {
    run_timer(c.irq_period_us[line], c.next_irq_ms[line], c.irq_count[line], c.pending_irq[line], m);
    if (c.pending_irq[line] > 0 && !delivered) {
      board_link.irq(line);
      --c.pending_irq[line];
      return;  // the remaining lines wait for the next slice
    }
  }
}

// Runs the CPU for `n` cycles. An event that a memory or port handler arms on it during the run
// counts from the cycle it was armed at, not from the start or the end of the run. Returns true
// when that happened.
inline bool run_counted(cpu_record& c, Uint32 n, Uint32& ran) {
  const Uint32 generation = c.event_generation;
  s.running = &c;
  ran = c.core->execute(n);
  s.running = nullptr;
  c.total_cycles += ran;
  if (c.event_generation == generation) return false;
  c.event_elapsed = ran > c.event_arm_offset ? ran - c.event_arm_offset : 0;
  return true;
}

// Runs `n` cycles on a CPU with an armed event, stopping at the event's cycle to call it. An
// event re-armed during the run up to that cycle replaces the one due there, whose callback then
// never runs.
inline void run_with_event(cpu_record& c, Uint32 n) {
  Uint32 ran = 0;
  for (;;) {
    Uint32 remaining = c.event_countdown > c.event_elapsed ? c.event_countdown - c.event_elapsed : 0;
    if (remaining >= n) break;
    n -= remaining;
    if (run_counted(c, remaining, ran)) continue;
    c.event_countdown = 0;
    c.event_callback(c.event_data);
    if (c.event_countdown == 0) break;
  }
  if (!run_counted(c, n, ran)) c.event_elapsed += ran;
}

void run_slices(Uint32 m) {
  for (Uint32 slice = 1; slice <= s.interleave; ++slice) {
    for (cpu_record* c = s.list; c; c = c->next) {
      make_active(*c);
      // The millisecond's base is exact; the slices add the truncated per-slice count on top, so
      // cycles lost to truncation are run in the first slice of the next millisecond.
      Uint64 target = Uint64(m - 1) * c->hz / 1000 + Uint64(slice) * c->cycles_per_slice;
      if (c->total_cycles < target) {
        Uint32 n = Uint32(target - c->total_cycles);
        Uint32 ran = 0;
        if (c->event_countdown == 0)
          run_counted(*c, n, ran);
        else
          run_with_event(*c, n);
      }
      deliver_interrupts(*c, m);
    }
  }
}

void poll_input_when_due() {
  if (machine_clock::elapsed_since(s.last_input_poll) > input_poll_interval_ms) {
    s.last_input_poll = Uint32(machine_clock::now_ms());
    input_poll();
  }
}

void pace(Uint32 m) {
  Uint32 e = machine_clock::elapsed_since(s.time_base);
  if (e > m + max_backlog_ms) {
    s.time_base += e - m;
  } else if (e <= m) {
    while (machine_clock::elapsed_since(s.time_base) < m) machine_clock::delay(1);
  }
}

void hold_while_paused() {
  while (s.paused && !quit_flag_get()) {
    machine_clock::delay(1);
    if (!s.paused || quit_flag_get()) break;
    poll_input_when_due();
  }
}

// Links the records in the order they were added.
void relink_records() {
  s.list = s.records.empty() ? nullptr : s.records.front().get();
  for (size_t i = 0; i < s.records.size(); ++i)
    s.records[i]->next = i + 1 < s.records.size() ? s.records[i + 1].get() : nullptr;
}

// Forgets every CPU; the objects belong to their boards.
void free_records() {
  s.records.clear();
  s.list = nullptr;
  s.next_id = 0;
}

}  // namespace

void add_cpu(const cpu_record* record, cpu_core* cpu) {
  if (!type_names_core(record->type)) {
    printline("FATAL ERROR : unknown cpu added");
    quit_flag_set();
    return;
  }
  if (!cpu) {
    LOGE("cpu type %d was added without a CPU; it is left out", int(record->type));
    quit_flag_set();
    return;
  }
  auto owned = std::make_unique<cpu_record>(*record);
  cpu_record& c = *owned;
  c.id = s.next_id++;
  c.core = cpu;
  c.initialised = false;
  recalc_one(c);
  s.records.push_back(std::move(owned));
  relink_records();
  make_active(c);
}

void cpu_forget(const cpu_core* cpu) {
  if (s.running && s.running->core == cpu) s.running = nullptr;
  std::erase_if(s.records, [cpu](const std::unique_ptr<cpu_record>& c) { return c->core == cpu; });
  relink_records();
  if (s.records.empty()) s.next_id = 0;  // the next board's CPUs count from 0 again
}

void cpu_recalc_timing() {
  for (cpu_record* c = s.list; c; c = c->next) recalc_one(*c);
}

void cpu_init() {
  for (cpu_record* c = s.list; c; c = c->next) {
    make_active(*c);
    cpu_recalc_timing();
    c->pending_nmi = 0;
    for (unsigned line = 0; line < cpu_irq_lines; ++line) c->pending_irq[line] = 0;
    c->total_cycles = 0;
    c->event_elapsed = 0;
    c->event_countdown = 0;
    c->event_callback = nullptr;
    if (!c->initialised) {
      c->core->init();
      c->initialised = true;
    }
    c->core->set_memory(c->mem);
    c->core->set_pc(c->initial_pc);
  }
  cpu_reset();
  player_link::reset_interpreters();
}

// A reset can come from inside a slice (a driver's reset switch); the CPU that was active is
// active again afterwards.
void cpu_reset() {
  const Uint8 was_active = s.active_id;
  for (cpu_record* c = s.list; c; c = c->next) {
    make_active(*c);
    c->core->reset();
    c->core->set_pc(c->initial_pc);
  }
  if (cpu_record* c = cpu_find(was_active)) make_active(*c);
}

void cpu_execute() {
  s.ms = 0;
  s.time_base = Uint32(machine_clock::now_ms());
  for (cpu_record* c = s.list; c; c = c->next) {
    c->nmi_count = 0;
    c->total_cycles = 0;
    c->next_nmi_ms = c->nmi_period_us / 1000;
    for (unsigned line = 0; line < cpu_irq_lines; ++line) {
      c->irq_count[line] = 0;
      c->next_irq_ms[line] = c->irq_period_us[line] / 1000;
    }
  }
  s.last_input_poll = 0;
  while (!quit_flag_get()) {
    Uint32 m = ++s.ms;
    run_slices(m);
    player_link::tick_1ms();
    sound::step_chips_1ms();
    pace(m);
    poll_input_when_due();
    hold_while_paused();
  }
}

void cpu_shutdown() {
  for (cpu_record* c = s.list; c; c = c->next) {
    make_active(*c);
    if (c->initialised) c->core->shutdown();
    c->initialised = false;
  }
  free_records();
}

void cpu_change_irq(Uint8 id, unsigned line, double period_ms) {
  cpu_record* c = cpu_find(id);
  if (!c || line >= cpu_irq_lines) {
    LOGW("no IRQ line %u on cpu %u; period unchanged", line, id);
    return;
  }
  c->irq_period[line] = period_ms;
  cpu_recalc_timing();
}

void cpu_change_nmi(Uint8 id, double period_ms) {
  cpu_record* c = cpu_find(id);
  if (!c) {
    fprintf(stderr, "ERROR : Attempted to change nmi period for cpu %d which does not exist\n", id);
    return;
  }
  c->nmi_period = period_ms;
  cpu_recalc_timing();
}

void cpu_change_interleave(Uint32 slices) {
  if (slices == 0) {
    printline("change_interlave got 0, which is illegal.. fix this!");
    quit_flag_set();
    return;
  }
  s.interleave = slices;
  cpu_recalc_timing();
}

void cpu_generate_irq(Uint8 id, unsigned line) {
  cpu_record* c = cpu_find(id);
  if (!c || line >= cpu_irq_lines) {
    LOGW("no IRQ line %u on cpu %u; nothing raised", line, id);
    return;
  }
  ++c->pending_irq[line];
}

void cpu_generate_nmi(Uint8 id) {
  cpu_record* c = cpu_find(id);
  if (!c) {
    LOGW("no cpu %u; no NMI raised", id);
    return;
  }
  ++c->pending_nmi;
}

void set_event(Uint8 id, Uint32 cycles, void (*callback)(void* data), void* data) {
  cpu_record* c = cpu_find(id);
  if (!c) {
    printline("set_event() : can't find CPU, fix this!");
    quit_flag_set();
    return;
  }
  if (cycles == 0) return;
  c->event_countdown = cycles;
  c->event_elapsed = 0;
  c->event_arm_offset = s.running == c ? c->core->elapsed_cycles() : 0;
  ++c->event_generation;
  c->event_callback = callback;
  c->event_data = data;
}

void pause_timer() {
  s.pause_stack.push_back(Sint32(machine_clock::now_ms()));
  s.paused = true;
}

void unpause_timer() {
  if (s.pause_stack.empty()) {
    printline("unpause_timer() error : cpu wasn't paused!");
    return;
  }
  s.time_base += Uint32(machine_clock::now_ms()) - Uint32(s.pause_stack.back());
  s.pause_stack.pop_back();
  if (s.pause_stack.empty()) s.paused = false;
}

Uint32 cpu_get_hz(Uint8 id) {
  cpu_record* c = cpu_find(id);
  return c ? c->hz : 0;
}

// Inside the CPU's own run the cycles of that run so far count too; outside it a core's count of
// its last run is already in the total.
Uint64 cpu_get_total_cycles(Uint8 id) {
  cpu_record* c = cpu_find(id);
  if (!c) return 0;
  return c->total_cycles + (s.running == c ? c->core->elapsed_cycles() : 0);
}

Uint8 cpu_get_active_id() { return s.active_id; }

void cpu_set_active_id(Uint8 id) {
  if (cpu_record* c = cpu_find(id)) make_active(*c);
}

cpu_record* cpu_find(Uint8 id) {
  for (cpu_record* c = s.list; c; c = c->next)
    if (c->id == id) return c;
  return nullptr;
}

Uint8* cpu_get_mem(Uint8 id) {
  cpu_record* c = cpu_find(id);
  return c ? c->mem : nullptr;
}

Uint32 cpu_get_timer_start() { return s.time_base; }

Uint32 elapsed_ms_time(Uint32 start) { return machine_clock::elapsed_since(start); }

void cpu_free_list() { free_records(); }

void cpu_reset_globals() {
  free_records();
  s.ms = 0;
  s.interleave = 1;
  s.active_id = 0;
  s.paused = false;
  s.pause_stack.clear();
  s.running = nullptr;
}

void cpu_install_board_link(const cpu_board_link& link) { board_link = link; }
cpu_input_poll cpu_install_input_poll(cpu_input_poll poll) {
  const cpu_input_poll replaced = input_poll;
  input_poll = poll ? poll : no_input_poll;
  return replaced;
}

void g_cpu_break(char*) { LOGW("You have to compile withcpu::type::DEBUG defined to use the debugger!"); }
