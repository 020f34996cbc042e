/*
 * Forwards time reads and waits to the function pair in `current`, and keeps the engine's own pair
 * aside so it can be restored later.
 */
#include "machine/machine_clock.h"

#include <chrono>
#include <thread>

namespace {

uint64_t standing_clock() { return 0; }

void plain_sleep(uint32_t ms) {
  if (ms == 0)
    std::this_thread::yield();
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

machine_clock::source engine_clock{standing_clock, plain_sleep};
machine_clock::source current = engine_clock;

}  // namespace

namespace machine_clock {
uint64_t now_ms() { return current.now_ms(); }
void delay(uint32_t ms) { current.delay(ms); }
// Unsigned subtraction survives the 32-bit wrap: start 0xFFFFFFF0 and a low word of 0x10 give 32.
uint32_t elapsed_since(uint32_t start) { return uint32_t(current.now_ms()) - start; }
void use(const source& clock) { current = clock; }
void install_engine_clock(const source& clock) {
  // A clock a test put in place stays until it is given back.
  const bool engine_in_use = current.now_ms == engine_clock.now_ms && current.delay == engine_clock.delay;
  // Must follow the comparison, which needs the old engine clock to tell whether `current` still
  // matches it.
  engine_clock = clock;
  if (engine_in_use) current = clock;
}
void use_engine_clock() { current = engine_clock; }
}  // namespace machine_clock
