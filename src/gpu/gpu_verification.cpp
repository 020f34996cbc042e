/*
 * Compares read-back GPU pictures with the CPU compositor's, pixel by pixel. The counts live in
 * the caller's record, which start clears, compare adds to and report sums up. compare does not
 * look at the enabled flag, so its caller tests that first.
 */
#include "gpu/gpu_verification.h"

#include <cstdlib>

namespace gpu_verification {
namespace {

constexpr uint64_t kLoggedFrames = 20;

}  // namespace

void start(lr_gpu_verification& record) {
  record.enabled = std::getenv("LORVEK_LR_VERIFY_GPU") != nullptr;
  record.compared = 0;
  record.differed = 0;
}

void compare(lr_gpu_verification& record, const char* renderer, gpu_log_fn log, const lr_frame& frame,
             const uint8_t* rgba, bool bottom_up) {
  const uint32_t* reference = video::lr_compose_cpu(frame);
  if (!reference) return;  // the compositor could not get its buffers and has said so
  // Counted only once a reference exists, so a frame that could not be composed stays out of the
  // reported total.
  ++record.compared;
  const std::size_t width = std::size_t(frame.w);
  long count = 0, first_x = 0, first_y = 0;
  uint32_t first_gpu = 0, first_cpu = 0;
  for (int y = 0; y < frame.h; ++y) {
    // With bottom_up and a height of 480, image row 0 is read from row 479 of the read-back.
    const uint8_t* row = rgba + std::size_t(bottom_up ? frame.h - 1 - y : y) * width * 4;
    const uint32_t* cpu_row = reference + std::size_t(y) * width;
    for (std::size_t x = 0; x < width; ++x) {
      const uint8_t* p = row + x * 4;
      // Packed to match the compositor's pixels, with alpha left out on both sides: bytes 12 34 56
      // FF become 0x123456.
      const uint32_t gpu = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
      const uint32_t cpu = cpu_row[x] & 0xFFFFFF;
      if (gpu == cpu) continue;
      if (count++ == 0) {
        first_x = long(x);
        first_y = y;
        first_gpu = gpu;
        first_cpu = cpu;
      }
    }
  }
  if (count == 0) return;
  // The increment comes first in the condition, so differing frames past the limit, or without a
  // log function, are still counted.
  if (record.differed++ < kLoggedFrames && log)
    log(RETRO_LOG_ERROR, "%s: %ld pixels differ from the CPU renderer, first at %ld,%ld: %06x instead of %06x",
        renderer, count, first_x, first_y, first_gpu, first_cpu);
}

void report(const lr_gpu_verification& record, const char* renderer, gpu_log_fn log) {
  if (!record.enabled || record.compared == 0 || !log) return;
  log(record.differed > 0 ? RETRO_LOG_ERROR : RETRO_LOG_INFO,
      "%s: %llu of %llu frames checked against the CPU renderer differed", renderer,
      (unsigned long long)record.differed, (unsigned long long)record.compared);
}

}  // namespace gpu_verification
