// What the sound tests share: a fixture that leaves the sound system as a fresh load finds it, a
// fake per-millisecond chip kind, captured log lines and WAV files written on the spot.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sound/chip.h"
#include "support/log_capture.h"

namespace sound_test {

// Lines the core logged while the fixture ran, as the front end received them.
inline std::vector<test_log::log_line>& log_lines() { return test_log::captured_lines(); }
using test_log::logged;

// A fake emulated chip kind with at most `fake_instances` instances. Instance i renders frames
// whose left and right samples are both `fake_level(i)`; it counts the bytes it rendered and the
// register writes it received.
constexpr int fake_instances = 2;
inline int fake_level(int instance) { return 1000 * (instance + 1); }
struct fake_state {
  int inits = 0;                       // instances handed out since the last reset
  std::vector<int> streamed_bytes;     // per instance
  std::vector<int> stream_ids_seen;    // every internal id a stream call received
  std::vector<std::uint32_t> writes;   // a * 256 + b per register write
  int resets = 0;
};
fake_state& fake();
sound::chip_kind fake_kind();
// A kind whose init always fails.
sound::chip_kind failing_kind();

// Adds a chip of `type` through the public interface.
std::uint32_t add(std::uint32_t type, std::uint32_t hz = 0);

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Pulls `frames` stereo frames and returns them.
  std::vector<int16_t> pull(unsigned int frames);
  // A fresh folder of this test, holding "sound/grumble.wav"; the sample loader looks there.
  std::string folder;

 private:
  // The kinds as the test found them; tests put fakes in their place.
  sound::chip_kind saved_kinds[sound::last_chip_type + 1];
};

// A RIFF WAVE file of PCM `data` with the given layout.
void write_wav(const std::string& path, int channels, int rate, int bits, const std::vector<uint8_t>& data);
// Little-endian bytes of 16-bit samples.
std::vector<uint8_t> s16(const std::vector<int16_t>& samples);

}  // namespace sound_test
