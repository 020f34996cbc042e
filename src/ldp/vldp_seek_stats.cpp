/*
 * Times one search at a time: a start arms the measurement, the first picture prepared fixes the
 * decode time, and the next one shown files both times and returns to idle. Picture calls out of
 * that order are ignored; a new start drops the measurement in hand.
 */
#include "ldp/vldp_seek_stats.h"

#include <atomic>

#include "ldp/vldp.h"
#include "ground/wall_clock.h"

namespace vldp_seek_stats {
namespace {
constexpr uint32_t ring_size = vldp_seek_stats_kept;
enum : int { idle = 0, measuring = 1, prepared = 2 };

std::atomic<uint32_t> samples{0};
std::atomic<int> phase{idle};
int64_t start_ns = 0;
uint32_t start_timer = 0;
float pending_decode_ms = 0;
float decode_ring[ring_size];
float shown_ring[ring_size];

int64_t now_ns() { return int64_t(wall_clock::now_ns()); }
}  // namespace

void search_started(uint32_t timer_ms) {
  start_ns = now_ns();
  start_timer = timer_ms;
  phase.store(measuring);
}

void picture_prepared() {
  if (phase.load() != measuring) return;
  pending_decode_ms = static_cast<float>(now_ns() - start_ns) / 1e6f;
  phase.store(prepared);
}

void picture_shown(uint32_t timer_ms) {
  if (phase.load() != prepared) return;
  // The mask equals a modulo only while ring_size is a power of two.
  const uint32_t slot = samples.load() & (ring_size - 1);
  decode_ring[slot] = pending_decode_ms;
  // Unsigned subtraction survives a timer wrap: from 4294967290 to 10 gives 16.
  shown_ring[slot] = static_cast<float>(timer_ms - start_timer);
  // Counted only after both slots are written, so the reader's acquire load sees them filled.
  samples.fetch_add(1, std::memory_order_release);
  phase.store(idle);
}
}  // namespace vldp_seek_stats

void vldp_reset_seek_stats() {
  vldp_seek_stats::samples.store(0);
  vldp_seek_stats::phase.store(vldp_seek_stats::idle);
}

uint32_t vldp_get_seek_stats(float** decode_ms, float** shown_ms) {
  if (decode_ms) *decode_ms = vldp_seek_stats::decode_ring;
  if (shown_ms) *shown_ms = vldp_seek_stats::shown_ring;
  return vldp_seek_stats::samples.load(std::memory_order_acquire);
}
