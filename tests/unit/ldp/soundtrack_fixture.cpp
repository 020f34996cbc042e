/*
 * Gives each soundtrack test a reset player and sound system, a clock that moves only when the
 * test sets player_ms, and a scratch folder named after the test. The add methods put files there
 * and return their paths, pull drives the stream callback directly, and count_lines searches the
 * captured log.
 */
#include "soundtrack_fixture.h"

#include <filesystem>
#include <fstream>

#include "ldp/soundtrack.h"
#include "ldp/soundtrack_prefetch.h"
#include "sound/sound.h"
#include "support/marked_soundtrack.h"
#include "support/paths.h"

namespace soundtrack_test {

uint32_t player_ms = 0;

namespace {
uint32_t test_clock() { return player_ms; }
}  // namespace

void SoundtrackTest::SetUp() {
  soundtrack_reset();
  sound::reset();
  player_ms = 0;
  soundtrack_set_clock(test_clock);
  ASSERT_TRUE(soundtrack_init());
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  folder = test_paths::scratch_dir(std::string("soundtrack-") + info->test_suite_name() + "-" + info->name()) + "/";
  // Comes last so that lines logged during the setup do not count in the test.
  log.clear();
}

void SoundtrackTest::TearDown() {
  soundtrack_reset();
  sound::reset();
}

std::string SoundtrackTest::add_marked(const std::string& name, double seconds, int rate, int channels) {
  std::string error;
  const auto cached = test_media::marked_soundtrack_in_cache(seconds, rate, channels, error);
  if (!cached) {
    ADD_FAILURE() << error;
    return {};
  }
  const std::string path = folder + name;
  // Overwriting lets a test reuse one name for soundtracks of different formats.
  std::filesystem::copy_file(*cached, path, std::filesystem::copy_options::overwrite_existing);
  return path;
}

std::string SoundtrackTest::add_bytes(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = folder + name;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path;
}

std::vector<int16_t> SoundtrackTest::pull(int len) {
  // len is in bytes, so 2940 gives 1470 samples, or 735 stereo frames. The non-zero fill keeps
  // anything the callback leaves unwritten from passing as silence.
  std::vector<int16_t> samples(size_t(len) / 2, int16_t(0x5A5A));
  ldp_vldp_audio_callback(reinterpret_cast<Uint8*>(samples.data()), len, 0);
  return samples;
}

int SoundtrackTest::count_lines(const std::string& text) const {
  int n = 0;
  for (const auto& line : log.lines())
    if (line.text.find(text) != std::string::npos) ++n;
  return n;
}

}  // namespace soundtrack_test
