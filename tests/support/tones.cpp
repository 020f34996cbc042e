/*
 * Writes square-wave WAV files and finds the stretches of tone in recorded stereo sound. runs
 * scans one channel for samples above a quiet level, joins those close together and has pitch
 * measure each stretch.
 */
#include "support/tones.h"

#include <cstdlib>
#include <filesystem>

#include "headless/wav_file.h"

namespace tones {
namespace {

constexpr int quiet_level = 256;
// 2205 frames.
constexpr size_t split_gap = rate / 20;

bool loud(int16_t sample) { return std::abs(int(sample)) > quiet_level; }

// Counted from how often the samples cross their mean: a chip whose square wave swings between
// 0 and its level has the same pitch as one swinging around 0.
double pitch(const std::vector<int16_t>& stereo, int channel, size_t first, size_t frames) {
  // A single frame has no interval to measure.
  if (frames < 2) return 0.0;
  double sum = 0;
  for (size_t i = first; i < first + frames; ++i) sum += stereo[2 * i + channel];
  const double mean = sum / double(frames);
  size_t changes = 0;
  for (size_t i = first + 1; i < first + frames; ++i)
    if ((stereo[2 * i + channel] < mean) != (stereo[2 * (i - 1) + channel] < mean)) ++changes;
  // Two crossings make one cycle. One second at a period of 100 frames has 881 crossings, giving
  // about 440.5 Hz for a true 441.
  return changes / 2.0 * rate / double(frames - 1);
}

}  // namespace

bool write_square_wav(const std::string& path, int period, double seconds, std::string& error) {
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  const size_t frames = size_t(seconds * rate);
  std::vector<int16_t> samples(2 * frames);
  // Period 100 gives 50 frames high, then 50 low; `period` must not be 0.
  for (size_t i = 0; i < frames; ++i) samples[2 * i] = samples[2 * i + 1] = i % size_t(period) < size_t(period) / 2 ? 8000 : -8000;
  return headless::write_wav(path, samples, 2, rate, error);
}

std::vector<run> runs(const std::vector<int16_t>& stereo, int channel) {
  std::vector<run> found;
  const size_t frames = stereo.size() / 2;
  size_t i = 0;
  while (i < frames) {
    while (i < frames && !loud(stereo[2 * i + channel])) ++i;
    if (i == frames) break;
    run r;
    r.first = i;
    size_t last = i;
    // Quiet samples inside a wave do not end the run; a loud one less than split_gap after the
    // last extends it.
    for (; i < frames && i - last < split_gap; ++i)
      if (loud(stereo[2 * i + channel])) last = i;
    r.frames = last + 1 - r.first;
    r.hz = pitch(stereo, channel, r.first, r.frames);
    found.push_back(r);
    // Resumes just after the last loud sample, so the quiet tail is not counted in the run.
    i = last + 1;
  }
  return found;
}

}  // namespace tones
