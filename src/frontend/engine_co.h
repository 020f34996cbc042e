// The engine runs as a coroutine on the front-end thread. The front end advances a virtual clock
// one video frame per retro_run and switches in; the engine switches back whenever it has caught
// up (lr_delay). Everything in the engine that measures time reads lr_engine_ms.
#pragma once
#include <cstdint>

// The engine's sleep: inside the engine a switch back to the front end until the virtual clock
// has advanced by `ms` (a zero-length wait only yields the processor); on any other thread, or
// outside a switch, a real sleep.
void lr_delay(uint32_t ms);
// The engine's millisecond clock: the virtual clock, truncated to milliseconds.
uint64_t lr_engine_ms();
// Hands control back to the front end that last switched in (the engine's only way out).
void lr_switch_to_frontend();

// Front-end side ---------------------------------------------------------------------------------

constexpr unsigned engine_stack_bytes = 2 * 1024 * 1024;
constexpr double frame_rate = 59.94005994005994;  // 60000/1001

// Creates the engine coroutine around `entry`; false when the heap cannot supply it.
bool lr_engine_create(void (*entry)());
bool lr_engine_exists();
// Deletes the coroutine and returns the state to starting.
void lr_engine_delete();
// Unwinds an engine that will not finish (start-up out of time, an unload it does not answer):
// switches in once so that the engine's stack frames are destroyed, innermost first, while what
// they refer to (the game, the player) still exists; the coroutine is then parked until deleted.
// Nothing for a coroutine that has not started.
void lr_engine_unwind();
// Switches into the engine; returns when the engine switches back.
void lr_enter_engine();

// The virtual clock.
uint64_t lr_clock_now_us();
// Load: clock, base and frame count back to zero.
void lr_clock_reset();
// One start-up pass left the engine starting: +1000 us.
void lr_clock_startup_pass();
// Start-up is over: the clock's value becomes the base of the frame clock.
void lr_clock_end_startup();
// One retro_run: counts a frame, then recomputes.
void lr_clock_advance_frame();
// One unload pass: +16,666 us.
void lr_clock_unload_pass();

// Puts every value above back to library-load state (deletes a coroutine left behind).
void lr_engine_co_reset();
