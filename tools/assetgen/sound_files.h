// Writers for the two sound file formats the core reads: PCM WAV for samples, Ogg Vorbis for the
// longer effects. Both return false (after printing why) on failure.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// Signed 16-bit little-endian PCM, interleaved when channels is 2.
bool write_wav(const std::string& path, const std::vector<int16_t>& pcm, int channels, int rate);

// Vorbis in an Ogg stream with a fixed serial number, so the same samples give the same file.
bool write_ogg(const std::string& path, const std::vector<int16_t>& pcm, int channels, int rate, int serial);

}  // namespace assetgen
