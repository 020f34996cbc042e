#include "video/video_flags.h"

#include <atomic>

namespace video {
namespace {
// The decoder thread reads the blank colour bit while the emulator may set options.
std::atomic<uint64_t> flags{video_flags_initial};
}  // namespace

uint64_t video_flags() { return flags.load(std::memory_order_relaxed); }
bool video_flag(uint64_t mask) { return (video_flags() & mask) != 0; }
void set_video_flag(uint64_t mask, bool on) {
  if (on)
    flags.fetch_or(mask, std::memory_order_relaxed);
  else
    flags.fetch_and(~mask, std::memory_order_relaxed);
}
void flip_video_flag(uint64_t mask) { flags.fetch_xor(mask, std::memory_order_relaxed); }
void video_flags_reset() { flags.store(video_flags_initial, std::memory_order_relaxed); }

}  // namespace video
