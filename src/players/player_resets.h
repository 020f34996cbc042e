// The resets of all player interpreters, for the engine's reset sequence and the CPU scheduler.
#pragma once

namespace players {

// Every interpreter back to its load-time state, so nothing one game set reaches the next.
void module_reset();
// Run once the CPUs are set up: the interpreters that count time in CPU-0 cycles take the clock.
void reset_for_cpu_init();

}  // namespace players
