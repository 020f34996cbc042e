// The CPU scheduler: runs the board's CPUs one emulated millisecond at a time, each millisecond in
// interleaved slices, with timed NMIs and IRQs, one-shot events counted in a CPU's cycles, and
// pacing against the engine clock. Everything runs on the engine coroutine; nothing is locked.
//
// Each CPU is an instance of its core, made when it is added and destroyed with its record; the
// scheduler selects a CPU (its core's `select`) whenever it moves to it, so a core's free
// functions act on the CPU whose slice, interrupt delivery or operation is running.
#pragma once
#include "machine/cpu_record.h"

struct z80_cpu;

// What the scheduler asks of the board whose CPUs it runs: the bus a CPU added now is bound to, and
// the board's NMI and IRQ handlers. The game base class installs its answers when a game is built
// (they are the same for every game); until then a new CPU has no bus and interrupts go nowhere.
struct cpu_board_link {
  cpu_bus (*bus_for_new_cpu)();
  void (*nmi)();
  void (*irq)(unsigned line);
};
void cpu_install_board_link(const cpu_board_link& link);
// The input pump the run loop calls every 16 ms. It lives above the scheduler, so the engine
// installs it when it starts; until then the loop polls nothing. Returns the one it replaces.
using cpu_input_poll = void (*)();
cpu_input_poll cpu_install_input_poll(cpu_input_poll poll);

// Adding and running CPUs. A CPU added while a game is being constructed is bound to that game's
// memory map and ports, else to the running game's; with neither, to its memory array alone. The
// CPU just added is the active one until the scheduler moves on.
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
// The instance of a CPU (null when no CPU has that id), for a driver that wants one particular
// CPU rather than the active one; cpu_z80 gives it typed, null when that CPU is not a Z80.
void* cpu_instance(Uint8 id);
z80_cpu* cpu_z80(Uint8 id);
Uint32 cpu_get_timer_start();
// Engine milliseconds since `start`, unsigned (wraps).
Uint32 elapsed_ms_time(Uint32 start);

// Frees every record and its instance without shutting the cores down.
void cpu_free_list();
// Puts the scheduler back to its load-time state: no CPUs (their instances destroyed), no pause,
// no active CPU, one slice per millisecond (a driver's interleave is its own, not the next game's).
void cpu_reset_globals();
void g_cpu_break(char* unused);
