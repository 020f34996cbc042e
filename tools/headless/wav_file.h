// A 16-bit PCM WAV file of interleaved stereo samples.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace headless {

bool write_wav(const std::string& path, const std::vector<int16_t>& interleaved, unsigned channels,
               unsigned sample_rate, std::string& error);

}  // namespace headless
