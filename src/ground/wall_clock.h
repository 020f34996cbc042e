// Wall time, for the few places that need it: the time-outs of the hand-over with the disc
// decoder thread, the frame's bounded wait for its disc picture, the start-up limit, the serial
// scoreboard's timer and the timing lines of the log. The engine itself never reads it: emulated
// time is the virtual clock that the front end advances one frame per retro_run.
//
// One source for every thread, so that a test can put a clock of its own in its place and drive
// each of those time-outs without waiting for them for real.
#pragma once
#include <cstdint>

namespace wall_clock {

// Nanoseconds of a monotonic clock (its start is arbitrary).
uint64_t now_ns();
// The same in milliseconds, cut to 32 bits: a tick count whose differences stay right across its
// wrap (about every 49 days).
uint32_t now_ms();

// A clock of nanoseconds, safe to read from any thread.
using source = uint64_t (*)();
// Every later reading on any thread comes from `clock`; null puts the system's monotonic clock
// back.
void use(source clock);

}  // namespace wall_clock
