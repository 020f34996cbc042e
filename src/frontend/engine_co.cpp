#include "frontend/engine_co.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/cothread.h"
#include "startup/engine_state.h"

namespace {

cothread_t lr_engine_co = nullptr;
cothread_t lr_frontend_co = nullptr;
void (*lr_engine_entry)() = nullptr;
bool lr_engine_started = false;

// Unwinding an engine that will not finish: the front end asks, switches in, and the engine's
// switch point throws `engine_unwind`, which the coroutine's own entry catches. It never leaves the
// coroutine. While it unwinds, waits return at once so that no destructor switches away again.
struct engine_unwind {};
enum class unwind_step { none, requested, running };
std::atomic<unwind_step> unwinding{unwind_step::none};
// Read by lr_delay on any thread: a worker thread must sleep for real even during a switch.
std::atomic<bool> lr_in_engine{false};
std::atomic<std::thread::id> lr_switch_thread{};

std::atomic<uint64_t> lr_clock_us{0};
uint64_t lr_clock_base_us = 0;
uint64_t lr_clock_frames = 0;

void real_sleep(uint32_t ms) {
  if (ms == 0)
    std::this_thread::yield();
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The coroutine's entry: the engine's, then parked once it has been unwound (or has returned).
void engine_start() {
  lr_engine_started = true;
  try {
    lr_engine_entry();
  } catch (const engine_unwind&) {
  }
  unwinding = unwind_step::none;
  for (;;) co_switch(lr_frontend_co);
}

}  // namespace

bool lr_engine_create(void (*entry)()) {
  lr_engine_entry = entry;
  lr_engine_started = false;
  unwinding = unwind_step::none;
  lr_engine_co = co_create(engine_stack_bytes, &engine_start);
  return lr_engine_co != nullptr;
}

void lr_engine_unwind() {
  if (!lr_engine_co || !lr_engine_started || co_active() == lr_engine_co) return;
  unwinding = unwind_step::requested;
  lr_enter_engine();
  unwinding = unwind_step::none;
}

bool lr_engine_exists() { return lr_engine_co != nullptr; }

void lr_engine_delete() {
  co_delete(lr_engine_co);
  lr_engine_co = nullptr;
  lr_engine_state = ENGINE_STARTING;
}

void lr_enter_engine() {
  if (!lr_engine_co) return;
  lr_switch_thread = std::this_thread::get_id();
  lr_frontend_co = co_active();
  lr_in_engine = true;
  co_switch(lr_engine_co);
  lr_in_engine = false;
}

void lr_switch_to_frontend() {
  if (unwinding == unwind_step::running) return;
  co_switch(lr_frontend_co);
  if (unwinding == unwind_step::requested) {
    unwinding = unwind_step::running;
    throw engine_unwind{};
  }
}

void lr_delay(uint32_t ms) {
  if (unwinding == unwind_step::running && lr_switch_thread.load() == std::this_thread::get_id()) return;
  if (!lr_in_engine || lr_switch_thread.load() != std::this_thread::get_id()) {
    real_sleep(ms);
    return;
  }
  // A zero-length wait never hands the frame back: whether it did would depend on how much wall
  // time the frame had used, and the frames would no longer follow emulated time alone.
  if (ms == 0) {
    real_sleep(0);
    return;
  }
  const uint64_t target = lr_clock_us + uint64_t(ms) * 1000;
  do lr_switch_to_frontend();
  while (lr_clock_us < target);
}

uint64_t lr_engine_ms() { return lr_clock_us / 1000; }
uint64_t lr_clock_now_us() { return lr_clock_us; }

void lr_clock_reset() {
  lr_clock_us = 0;
  lr_clock_base_us = 0;
  lr_clock_frames = 0;
}

void lr_clock_startup_pass() { lr_clock_us += 1000; }

void lr_clock_end_startup() {
  lr_clock_base_us = lr_clock_us;
  lr_clock_frames = 0;
}

void lr_clock_advance_frame() {
  ++lr_clock_frames;
  lr_clock_us = uint64_t(double(lr_clock_frames) * 1000000.0 / frame_rate) + lr_clock_base_us;
}

void lr_clock_unload_pass() { lr_clock_us += 16666; }

void lr_engine_co_reset() {
  if (lr_engine_co && co_active() != lr_engine_co) lr_engine_delete();
  lr_frontend_co = nullptr;
  lr_in_engine = false;
  lr_switch_thread = std::thread::id{};
  lr_engine_state = ENGINE_STARTING;
  lr_clock_reset();
}
