/*
 * Drives a chip's stream callback and measures the samples it gives. A test renders interleaved
 * stereo, takes one side of it, then reads a frequency from the midpoint crossings or checks the
 * run lengths. The helpers keep no state, but a render moves the chip on, so a second one
 * continues the signal.
 */
#include "chip_signal.h"

#include <algorithm>

namespace sound_test {

// The last call is shortened: 50 frames at chunk 44 are asked for as 44 and 6. `chunk` must be
// above 0, or the loop never advances.
std::vector<int16_t> render(stream_fn stream, int internal_id, int frames, int chunk) {
  std::vector<int16_t> out;
  std::vector<Uint8> buffer(std::size_t(chunk) * 4);
  for (int done = 0; done < frames; done += chunk) {
    const int n = std::min(chunk, frames - done);
    stream(buffer.data(), n * 4, internal_id);
    for (int i = 0; i < n * 2; ++i) out.push_back(int16_t(uint16_t(buffer[2 * i] | (buffer[2 * i + 1] << 8))));
  }
  return out;
}

std::vector<int16_t> side(const std::vector<int16_t>& stereo, int which) {
  std::vector<int16_t> out;
  for (std::size_t i = std::size_t(which); i < stereo.size(); i += 2) out.push_back(stereo[i]);
  return out;
}

std::vector<std::size_t> rising_crossings(const std::vector<int16_t>& signal) {
  std::vector<std::size_t> at;
  if (signal.empty()) return at;
  const auto [lo, hi] = std::minmax_element(signal.begin(), signal.end());
  const double mid = (double(*lo) + double(*hi)) / 2;
  // A sample on the midpoint counts as low, so {0, 10, 0, 10} gives 1 and 3 and a constant signal
  // gives nothing.
  for (std::size_t i = 1; i < signal.size(); ++i)
    if (signal[i - 1] <= mid && signal[i] > mid) at.push_back(i);
  return at;
}

double measured_hz(const std::vector<int16_t>& signal) {
  const auto at = rising_crossings(signal);
  if (at.size() < 2) return 0;
  // n crossings enclose n - 1 periods: 100, 200 and 300 give 44100 x 2 / 200 = 441 Hz.
  return 44100.0 * double(at.size() - 1) / double(at.back() - at.front());
}

std::vector<std::size_t> inner_runs(const std::vector<int16_t>& signal) {
  std::vector<std::size_t> runs;
  std::size_t start = 0;
  // Runs one past the end so that the last run is closed too: {1, 1, 2, 2, 2, 1} gives 2, 3, 1, of
  // which 3 is returned.
  for (std::size_t i = 1; i <= signal.size(); ++i) {
    if (i < signal.size() && signal[i] == signal[start]) continue;
    runs.push_back(i - start);
    start = i;
  }
  if (runs.size() < 3) return {};
  return {runs.begin() + 1, runs.end() - 1};
}

}  // namespace sound_test
