/*
 * Turns a sound's notes into 16-bit samples. Each note is computed sample by sample and added to a
 * shared buffer of doubles, and only when all are in is the peak measured and the whole scaled and
 * rounded. Levels therefore matter only relative to each other within one sound. Nothing depends
 * on time or outside state, so a recipe gives the same noise on every run.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

constexpr double two_pi = 6.283185307179586;
// The loudest sample of any sound that isn't silent ends up near 0.7 * 32767, about 22937.
constexpr double peak_level = 0.7;

// A fixed linear congruential generator: the same noise on every build.
struct noise_source {
  uint32_t state;
  double next() {
    state = state * 1664525u + 1013904223u;
    // Uses the upper 24 bits, giving values from -1 up to just below 1.
    return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
  }
};

double oscillator(wave shape, double phase) {
  const double p = phase - std::floor(phase);
  switch (shape) {
    case wave::sine: return std::sin(two_pi * p);
    case wave::square: return p < 0.5 ? 0.8 : -0.8;
    case wave::triangle: return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    case wave::saw: return 2 * p - 1;
    // Noise has no phase; add_note makes it from its own generator and never asks here.
    case wave::noise: break;
  }
  return 0;
}

double envelope(const note& n, double t) {
  double e = 1.0;
  if (n.attack > 0 && t < n.attack) e = t / n.attack;
  // With decay 5 the level falls to about 37% within 0.2 s after the attack.
  if (n.decay > 0 && t > n.attack) e *= std::exp(-n.decay * (t - n.attack));
  const double left = n.length - t;
  if (n.release > 0 && left < n.release) e *= std::max(0.0, left / n.release);
  return e;
}

void add_note(const note& n, unsigned index, int channels, std::vector<double>& mix) {
  const size_t first = static_cast<size_t>(std::lround(n.start * sample_rate));
  const size_t count = static_cast<size_t>(std::lround(n.length * sample_rate));
  // Equal-power panning scaled so that the centre gives 1 on both sides; fully right gives 0 and
  // about 1.41.
  const double left_gain = channels == 2 ? std::sqrt((1 - n.pan) / 2) * std::sqrt(2.0) : 1.0;
  const double right_gain = channels == 2 ? std::sqrt((1 + n.pan) / 2) * std::sqrt(2.0) : 1.0;
  // Seeding by index gives each note its own noise, so layered noise notes don't simply double up.
  noise_source noise{0x9E3779B9u * (index + 1)};
  double phase = 0, filtered = 0;
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / sample_rate;
    const double glide = n.length > 0 ? t / n.length : 0;
    // The glide is even in musical intervals, not in Hz: 400 to 1200 passes 693 halfway. It
    // divides by f0, which must not be zero.
    double f = n.f0 * std::pow(n.f1 / n.f0, glide);
    if (n.vibrato_depth > 0) f *= 1 + n.vibrato_depth * std::sin(two_pi * n.vibrato_hz * t);
    double v;
    if (n.shape == wave::noise) {
      // Coefficient of a one-pole low-pass filter with its corner at f, worked out per sample
      // because the corner can glide.
      const double a = 1 - std::exp(-two_pi * f / sample_rate);
      filtered += a * (noise.next() - filtered);
      v = filtered;
    } else {
      v = oscillator(n.shape, phase);
      // Adding up the phase keeps the wave continuous while f changes; computing it as f * t would
      // bend the pitch.
      phase += f / sample_rate;
    }
    v *= n.level * envelope(n, t);
    const size_t at = (first + i) * channels;
    // Start and length are rounded separately, so their sum can pass the end of the buffer by a
    // frame.
    if (at + channels > mix.size()) break;
    mix[at] += v * left_gain;
    if (channels == 2) mix[at + 1] += v * right_gain;
  }
}

}  // namespace

std::vector<int16_t> render(const sound& s) {
  double seconds = 0;
  for (const note& n : s.notes) seconds = std::max(seconds, n.start + n.length);
  const size_t frames = static_cast<size_t>(std::lround(seconds * sample_rate));
  std::vector<double> mix(frames * s.channels, 0.0);
  for (unsigned i = 0; i < s.notes.size(); ++i) add_note(s.notes[i], i, s.channels, mix);

  double peak = 0;
  for (double v : mix) peak = std::max(peak, std::fabs(v));
  // A silent sound has peak 0; the gain of 0 avoids the division and keeps it silent.
  const double gain = peak > 0 ? peak_level / peak : 0;
  std::vector<int16_t> pcm(mix.size());
  std::transform(mix.begin(), mix.end(), pcm.begin(), [gain](double v) {
    return static_cast<int16_t>(std::clamp(std::lround(v * gain * 32767), -32768L, 32767L));
  });
  return pcm;
}

}  // namespace assetgen
