#include "frontend/engine_co.h"

#include <chrono>
#include <thread>

#include "platform/cothread.h"
#include "startup/engine_state.h"

namespace {

cothread_t lr_engine_co = nullptr;
cothread_t lr_frontend_co = nullptr;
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

}  // namespace

bool lr_engine_create(void (*entry)()) {
  lr_engine_co = co_create(engine_stack_bytes, entry);
  return lr_engine_co != nullptr;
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

void lr_switch_to_frontend() { co_switch(lr_frontend_co); }

void lr_delay(uint32_t ms) {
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
