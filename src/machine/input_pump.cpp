/*
 * Each check_input call drains SDL's queue one event at a time, stopping early once the quit flag
 * is set.
 */
#include "machine/input_pump.h"

#include <atomic>

#include "machine/controls.h"
#include "machine/input.h"
#include "platform/sdl3.h"
#include "ground/quit_flag.h"

namespace {
std::atomic<pending_input_fn> delivery{nullptr};
}  // namespace

void input_pump_set_delivery(pending_input_fn deliver) { delivery.store(deliver); }

void check_input() {
  if (const pending_input_fn deliver = delivery.load()) deliver();
  SDL_Event event;
  while (!quit_flag_get() && SDL_PollEvent(&event)) {
    process_event(&event);
    input_quit_when_idle();
  }
  // Runs again here so the idle check also happens when no event was waiting.
  input_quit_when_idle();
  input_release_due_coin();
}
