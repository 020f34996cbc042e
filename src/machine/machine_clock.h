// The clock the machine framework reads and waits on. The front end installs the engine clock when
// it starts; tests put their own clock in its place to drive emulated time without a front end.
#pragma once
#include <cstdint>

namespace machine_clock {
struct source {
  uint64_t (*now_ms)();
  void (*delay)(uint32_t ms);
};
uint64_t now_ms();
void delay(uint32_t ms);
// Engine milliseconds since `start`, unsigned 32-bit (wraps).
uint32_t elapsed_since(uint32_t start);
void use(const source& clock);
// The front end's engine clock, from now on and for every later use_engine_clock. Until the front
// end installs it, the clock stands at 0 and a wait is a plain sleep, as the engine's own wait is
// off the engine thread.
void install_engine_clock(const source& clock);
void use_engine_clock();
}  // namespace machine_clock
