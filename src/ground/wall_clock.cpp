/*
 * Serves time through one atomic function pointer that starts at the steady clock. The release
 * store pairs with the acquire load, so whatever a replacement clock's installer prepared is
 * visible to the reading thread.
 */
#include "ground/wall_clock.h"

#include <atomic>
#include <chrono>

namespace wall_clock {
namespace {

uint64_t monotonic_ns() {
  return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}

std::atomic<source> current{&monotonic_ns};

}  // namespace

uint64_t now_ns() { return current.load(std::memory_order_acquire)(); }
uint32_t now_ms() { return uint32_t(now_ns() / 1'000'000u); }
void use(source clock) { current.store(clock ? clock : &monotonic_ns, std::memory_order_release); }

}  // namespace wall_clock
