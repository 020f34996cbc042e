// Engine services the video module calls. They belong to the front end and the laserdisc player;
// engine_link_seam.cpp stands in for them until those land.
#pragma once
#include <cstdint>

// The emulator's sleep: inside the emulation coroutine a switch back to the front end until the
// virtual clock has advanced by ms; elsewhere a plain sleep.
void lr_delay(uint32_t ms);
// Called first on every worker thread; role 1 is a compositor worker.
void thread_start_hook(int role);
