// The record a game driver fills for each CPU of its board and hands to add_cpu with the CPU
// object itself. The scheduler completes its copy with the CPU's id and the object it runs.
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

  // Filled by add_cpu: the id and the CPU object, which the board owns; the scheduler only runs it.
  Uint8 id;
  cpu_core* core;
  bool initialised;  // the CPU's `init` has run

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
  // Bumped by every arming; the scheduler compares it around a run to see whether a memory or
  // port handler armed the event during that run, `event_arm_offset` cycles into it.
  Uint32 event_generation;
  Uint32 event_arm_offset;
  void (*event_callback)(void* data);
  void* event_data;

  cpu_record* next;
};
