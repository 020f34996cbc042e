// The CPU scheduler: runs the board's CPUs one emulated millisecond at a time, each millisecond in
// interleaved slices, with timed NMIs and IRQs, one-shot events counted in a CPU's cycles, and
// pacing against the engine clock. Everything runs on the engine coroutine; nothing is locked.
//
// Each CPU is an object the board holds (a `cpu_core`); the scheduler keeps a record per CPU with a
// pointer to it, runs it and delivers its interrupts to the board, and never owns or makes one.
// The active CPU (`cpu_get_active_id`) is the one whose slice, interrupt delivery or operation is
// running, for the handlers that CPUs of a board share.
#pragma once
#include "machine/cpu_record.h"

// The board's NMI and IRQ handlers, which the scheduler calls for the active CPU. The game base
// class installs its answers when a game is built (they are the same for every game); until then
// interrupts go nowhere.
struct cpu_board_link {
  void (*nmi)();
  void (*irq)(unsigned line);
};
void cpu_install_board_link(const cpu_board_link& link);
// The input pump the run loop calls every 16 ms. It lives above the scheduler, so the engine
// installs it when it starts; until then the loop polls nothing. Returns the one it replaces.
using cpu_input_poll = void (*)();
cpu_input_poll cpu_install_input_poll(cpu_input_poll poll);

// Adding and running CPUs. `cpu` is the board's CPU object for the record, of the core the record's
// type names; the scheduler forgets it at cpu_shutdown, cpu_free_list or its reset, and must be
// told with cpu_forget before the object goes away otherwise (game::add_cpu does that for a
// driver's CPUs). The CPU just added is the active one until the scheduler moves on.
void add_cpu(const cpu_record* record, cpu_core* cpu);
// Drops the record of a CPU object that goes away, without calling it.
void cpu_forget(const cpu_core* cpu);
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
// Makes that CPU the active one, for a caller that acts for it outside its slices (a test of a
// board's handlers); an id that names no CPU changes nothing.
void cpu_set_active_id(Uint8 id);
cpu_record* cpu_find(Uint8 id);
Uint8* cpu_get_mem(Uint8 id);
Uint32 cpu_get_timer_start();
// Engine milliseconds since `start`, unsigned (wraps).
Uint32 elapsed_ms_time(Uint32 start);

// Frees every record without shutting the CPUs down.
void cpu_free_list();
// Puts the scheduler back to its load-time state: no CPUs, no pause, no active CPU, one slice per
// millisecond (a driver's interleave is its own, not the next game's).
void cpu_reset_globals();
void g_cpu_break(char* unused);
