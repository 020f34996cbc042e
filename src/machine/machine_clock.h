// The clock the machine framework reads and waits on. It is the engine clock; tests put their
// own clock in its place to drive emulated time without a front end.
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
void use_engine_clock();
}  // namespace machine_clock
