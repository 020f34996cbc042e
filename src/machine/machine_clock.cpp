#include "machine/machine_clock.h"

#include "machine/engine_clock.h"

namespace {
constexpr machine_clock::source engine_clock{lr_engine_ms, lr_delay};
machine_clock::source current = engine_clock;
}  // namespace

namespace machine_clock {
uint64_t now_ms() { return current.now_ms(); }
void delay(uint32_t ms) { current.delay(ms); }
uint32_t elapsed_since(uint32_t start) { return uint32_t(current.now_ms()) - start; }
void use(const source& clock) { current = clock; }
void use_engine_clock() { current = engine_clock; }
}  // namespace machine_clock
