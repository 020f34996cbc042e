/*
 * Resamples one decoded block by walking a fractional source index, `source`, from the soundtrack
 * position towards the block's end; the caller passes the returned position to the next call.
 */
#include "ldp/mp4_audio_placement.h"

#include <algorithm>

namespace mp4 {

uint64_t place_block(const int16_t* samples, uint64_t count, int channels, int rate, int64_t pts, uint64_t position,
                     std::vector<stereo_frame>& out) {
  out.clear();
  const double start = double(pts) * soundtrack_rate / 1e6;
  const double end = double(count) * soundtrack_rate / rate + start;
  if (double(position) >= end) return position;
  const double step = double(rate) / soundtrack_rate;
  double source = (double(position) - start) * rate / soundtrack_rate;
  if (source < 0) {
    // The part of a frame left over is dropped. When the cap applies, the block follows the
    // silence directly, earlier than its time stamp.
    const uint64_t gap = uint64_t(std::min(-source / step, double(longest_gap_frames)));
    out.resize(gap);
    position += gap;
    source = 0;
  }
  const bool stereo = channels >= 2;
  const size_t stride = size_t(channels);
  // Interpolation reads the sample after `source`, so 1024 samples at 44100 Hz, taken from 0, give
  // 1023 frames.
  while (double(count) > source + 1) {
    const size_t i = size_t(source);
    const double f = source - double(i);
    const int16_t* here = samples + i * stride;
    const int16_t* next = here + stride;
    stereo_frame frame;
    frame.left = int16_t(next[0] * f + here[0] * (1 - f));
    frame.right = stereo ? int16_t(next[1] * f + here[1] * (1 - f)) : frame.left;
    out.push_back(frame);
    ++position;
    source += step;
  }
  return position;
}

}  // namespace mp4
