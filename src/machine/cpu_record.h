// The record a game driver fills for each CPU of its board and hands to add_cpu, and the table of
// operations each CPU core offers the scheduler.
#pragma once
#include <cstdint>

using Uint8 = uint8_t;
using Uint16 = uint16_t;
using Uint32 = uint32_t;
using Uint64 = uint64_t;
using Sint8 = int8_t;
using Sint16 = int16_t;
using Sint32 = int32_t;

namespace cpu {
enum class type : int32_t { Z80 = 1, M6809 = 3, M6502 = 4, COP421 = 5, I86 = 6 };
}

// Registers saved between slices when several CPUs of one type share a core.
constexpr Uint32 MAX_CONTEXT_SIZE = 128;
constexpr unsigned cpu_irq_lines = 4;

// The operations of one CPU core, installed into every record of its type by add_cpu. Absent
// operations are null. `context_size` is the number of bytes get_context writes, known before any
// context is saved so that no core can write past a record's context buffer.
struct cpu_core_ops {
  void (*init)();
  void (*shutdown)();
  void (*set_memory)(Uint8* mem);
  Uint32 (*execute)(Uint32 cycles);
  Uint32 (*get_context)(Uint8* buffer);
  void (*set_context)(const Uint8* buffer);
  Uint32 (*get_pc)();
  void (*set_pc)(Uint32 pc);
  Uint32 (*elapsed_cycles)();
  void (*reset)();
  const char* (*info)(const void* context, int index);
  Uint32 (*dasm)(char* buffer, Uint32 address);
  Uint32 context_size;
  // Further set-up of the core for each CPU added (interrupt acknowledge callbacks, address mask).
  void (*on_add)();
};

struct cpu_record {
  // Filled by the driver.
  cpu::type type;
  Uint32 hz;
  Uint32 initial_pc;
  Uint8 must_copy_context;
  double nmi_period;                 // ms; 0 = no NMI timer
  double irq_period[cpu_irq_lines];  // ms per IRQ line; 0 = no timer on that line
  Uint8* mem;

  // Filled by add_cpu: the id and the operations of the record's core, with the generic
  // elapsed-cycles, info and disassembly answers where the core has none.
  Uint8 id;
  cpu_core_ops ops;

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
  Uint8 context[MAX_CONTEXT_SIZE];

  cpu_record* next;
};
