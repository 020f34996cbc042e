// A small additive synthesiser for the built-in sound effects: a sound is a set of notes, each an
// oscillator or filtered noise with a pitch glide, an envelope and an optional vibrato.
#pragma once
#include <cstdint>
#include <vector>

namespace assetgen {

enum class wave { sine, square, triangle, saw, noise };

struct note {
  double start = 0, length = 0.1;  // seconds
  wave shape = wave::sine;
  double f0 = 440, f1 = 440;  // pitch at start and end in Hz (noise: low-pass corner)
  double level = 1.0;         // peak amplitude relative to the other notes
  double attack = 0.005, release = 0.01;  // seconds of linear rise and fall
  double decay = 0;                      // exponential fall per second after the attack (0: hold)
  double vibrato_hz = 0, vibrato_depth = 0;  // pitch wobble, depth as a fraction of the pitch
  double pan = 0;                            // -1 left .. +1 right, for stereo sounds
};

struct sound {
  int channels = 1;
  std::vector<note> notes;
};

constexpr int sample_rate = 44100;

// Interleaved signed 16-bit samples at sample_rate, as long as the last note, peak-normalised so
// every effect plays at the same loudness (silence stays silence).
std::vector<int16_t> render(const sound& s);

}  // namespace assetgen
