// The CPU scheduler: runs the board's CPUs one emulated millisecond at a time, each millisecond in
// interleaved slices, with timed NMIs and IRQs, one-shot events counted in a CPU's cycles, and
// pacing against the engine clock. Everything runs on the engine coroutine; nothing is locked.
#pragma once
#include "machine/cpu_record.h"

// Adding and running CPUs.
void add_cpu(const cpu_record* record);
void cpu_init();
void cpu_reset();
void cpu_execute();
void cpu_shutdown();

// Timing changes; each recomputes the timing of every CPU.
void cpu_change_irq(Uint8 id, unsigned line, double period_ms);
void cpu_change_nmi(Uint8 id, double period_ms);
void cpu_change_interleave(Uint32 slices);
void cpu_recalc_timing();

// Interrupts and events.
void cpu_generate_irq(Uint8 id, unsigned line);
void cpu_generate_nmi(Uint8 id);
void set_event(Uint8 id, Uint32 cycles, void (*callback)(void* data), void* data);

// The pause stack that holds emulated time.
void pause_timer();
void unpause_timer();

// Queries.
Uint32 cpu_get_hz(Uint8 id);
Uint64 cpu_get_total_cycles(Uint8 id);
Uint8 cpu_get_active_id();
cpu_record* cpu_find(Uint8 id);
Uint8* cpu_get_mem(Uint8 id);
Uint32 cpu_get_timer_start();
// Engine milliseconds since `start`, unsigned (wraps).
Uint32 elapsed_ms_time(Uint32 start);

// Frees every record without shutting the cores down.
void cpu_free_list();
// Puts the scheduler back to its load-time state: no CPUs, no type initialised, no pause, no
// active CPU. The interleave keeps its value.
void cpu_reset_globals();
void g_cpu_break(char* unused);
