// Square-wave tones for sound tests: sample files to give a game, and the runs of tone found in
// the sound a core sends.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tones {

constexpr int rate = 44100;

// A stereo 16-bit WAV file at 44100 Hz (the core's sample format): `seconds` of a square wave of
// `period` frames swinging between -8000 and 8000. The folders it needs are made.
bool write_square_wav(const std::string& path, int period, double seconds, std::string& error);

// One stretch of sound in one channel: its first frame, its length in frames and its pitch,
// from how often the samples cross their mean.
struct run {
  size_t first = 0;
  size_t frames = 0;
  double hz = 0;
  double seconds() const { return double(frames) / rate; }
};

// The stretches where the channel's samples (0 left, 1 right) reach beyond +-256, split where it
// stays within that for at least a twentieth of a second. `stereo` is interleaved.
std::vector<run> runs(const std::vector<int16_t>& stereo, int channel = 0);

}  // namespace tones
