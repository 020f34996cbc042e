// The record a game driver fills for each CPU of its board and hands to add_cpu. The scheduler
// completes its copy with the CPU's id and the instance its core made for it.
#pragma once
#include "cpu/cpu_core.h"

constexpr unsigned cpu_irq_lines = 4;

struct cpu_record {
  // Filled by the driver.
  cpu::type type;
  Uint32 hz;
  Uint32 initial_pc;
  double nmi_period;                 // ms; 0 = no NMI timer
  double irq_period[cpu_irq_lines];  // ms per IRQ line; 0 = no timer on that line
  Uint8* mem;

  // Filled by add_cpu: the id, the core that made the instance (it also destroys it) and the
  // instance's operations, with the generic elapsed-cycles, info and disassembly answers and a
  // selection that does nothing where the core has none.
  Uint8 id;
  const cpu_core_kind* kind;
  cpu_core_ops ops;
  bool initialised;  // the instance's `init` has run

  // Timing, recomputed whenever a period or the interleave changes.
  Uint32 cycles_per_slice;
  Uint32 nmi_period_us;
  Uint32 irq_period_us[cpu_irq_lines];

  // Run state.
  Uint32 nmi_count;
  Uint32 next_nmi_ms;
  Uint32 irq_count[cpu_irq_lines];
  Uint32 next_irq_ms[cpu_irq_lines];
  Uint32 pending_nmi;
  Uint32 pending_irq[cpu_irq_lines];
  Uint64 total_cycles;
  Uint32 event_elapsed;
  Uint32 event_countdown;  // 0 = no event armed
  void (*event_callback)(void* data);
  void* event_data;

  cpu_record* next;
};
