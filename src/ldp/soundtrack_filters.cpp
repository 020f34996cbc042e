/*
 * Picks one of four interchangeable routines from two mute flags; the two single-channel ones
 * share one frame loop and differ only in which sample it reads.
 */
#include "ldp/soundtrack_filters.h"

#include <cstring>

namespace {

// Both output samples of each frame are the input sample at `side_offset` (0 left, 2 right).
void one_side_on_both(Uint8* dest, const Uint8* src, int bytes, int side_offset) {
  for (int f = 0; f + 4 <= bytes; f += 4) {
    const Uint8 lo = src[f + side_offset];
    const Uint8 hi = src[f + side_offset + 1];
    // Both source bytes are already in locals, so dest may equal src: with offset 2, the frame 1 2
    // 3 4 becomes 3 4 3 4.
    dest[f] = dest[f + 2] = lo;
    dest[f + 1] = dest[f + 3] = hi;
  }
}

}  // namespace

void soundtrack_filter_copy(Uint8* dest, const Uint8* src, int bytes) {
  // A negative count would turn into a huge size_t, hence the test.
  if (bytes > 0) std::memmove(dest, src, size_t(bytes));
}

void soundtrack_filter_left(Uint8* dest, const Uint8* src, int bytes) { one_side_on_both(dest, src, bytes, 0); }

void soundtrack_filter_right(Uint8* dest, const Uint8* src, int bytes) { one_side_on_both(dest, src, bytes, 2); }

void soundtrack_filter_silence(Uint8* dest, const Uint8*, int bytes) {
  if (bytes > 0) std::memset(dest, 0, size_t(bytes));
}

soundtrack_filter_fn soundtrack_filter_for(bool audio1_off, bool audio2_off) {
  if (audio1_off && audio2_off) return soundtrack_filter_silence;
  if (audio1_off) return soundtrack_filter_right;
  if (audio2_off) return soundtrack_filter_left;
  return soundtrack_filter_copy;
}
