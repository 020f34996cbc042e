/*
 * Gives the sound tests fake chip kinds that record each call, and puts the sound core into a
 * known condition around each test. The fakes all write to one file-level `state`, which fake()
 * exposes for assertions. SetUp saves the installed kinds before a test can replace them, and
 * TearDown resets the core and then puts them back. The WAV helpers write files byte by byte, so
 * their contents do not depend on the host's byte order.
 */
#include "sound_fixture.h"

#include <filesystem>
#include <fstream>

#include "sound/chip_kinds.h"
#include "sound/sound.h"
#include "support/paths.h"
#include "ground/log.h"
#include "ground/quit_flag.h"

namespace sound_test {
namespace {

fake_state state;

int fake_init(Uint32) {
  // Ids 0 and 1 are handed out. A third request is refused and leaves the count and the byte slots
  // untouched.
  if (state.inits >= fake_instances) return sound::no_instance;
  state.streamed_bytes.push_back(0);
  return state.inits++;
}

void fake_stream(Uint8* dest, int bytes, int id) {
  state.stream_ids_seen.push_back(id);
  const int level = fake_level(id);
  // Two bytes per pass, low byte first, so `bytes` must be even. Instance 0 has level 1000
  // (0x03E8) and writes E8 03.
  for (int i = 0; i < bytes; i += 2) {
    dest[i] = Uint8(level);
    dest[i + 1] = Uint8(level >> 8);
  }
  // at() throws for an id not handed out since the last reset, instead of writing outside the
  // vector.
  state.streamed_bytes.at(std::size_t(id)) += bytes;
}

void fake_write(Uint32 a, Uint32 b, int) { state.writes.push_back(a * 256 + b); }

// `writes` and `stream_ids_seen` survive a reset, so a test can look at calls from both sides of
// it.
void fake_reset() {
  state.inits = 0;
  state.streamed_bytes.clear();
  ++state.resets;
}

int failing_init(Uint32) { return sound::no_instance; }
void must_not_stream(Uint8*, int, int id) { ADD_FAILURE() << "streamed an instance that does not exist: " << id; }
void must_not_write(Uint32, Uint32, int id) { ADD_FAILURE() << "wrote to an instance that does not exist: " << id; }
void must_not_shut_down(int id) { ADD_FAILURE() << "shut down an instance that does not exist: " << id; }

void put16(std::ofstream& out, uint16_t v) { out.put(char(v & 0xFF)).put(char(v >> 8)); }
void put32(std::ofstream& out, uint32_t v) {
  put16(out, uint16_t(v));
  put16(out, uint16_t(v >> 16));
}

}  // namespace

fake_state& fake() { return state; }

sound::chip_kind fake_kind() {
  sound::chip_kind k;
  k.init = fake_init;
  k.stream = fake_stream;
  k.write_register = fake_write;
  k.reset = fake_reset;
  return k;
}

sound::chip_kind failing_kind() {
  sound::chip_kind k;
  k.init = failing_init;
  k.stream = must_not_stream;
  k.write_register = must_not_write;
  k.shutdown = must_not_shut_down;
  return k;
}

std::uint32_t add(std::uint32_t type, std::uint32_t hz) {
  chip candidate;
  candidate.type = type;
  candidate.hz = hz;
  return sound::add_chip(&candidate);
}

void SoundTest::SetUp() {
  for (Uint32 type = sound::first_chip_type; type <= sound::last_chip_type; ++type)
    saved_kinds[type] = sound::chip_kind_for(type);
  test_log::install_capture(plog::debug);
  sound::reset();
  // Cleared after sound::reset(), so that calls and log lines caused by the reset do not count
  // towards the test.
  state = fake_state{};
  log_lines().clear();
  quit_flag_clear();
  folder = test_paths::scratch_dir(std::string("sound_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::create_directories(folder + "/sound");
  write_wav(folder + "/sound/grumble.wav", 2, 44100, 16, s16({100, -100, 200, -200}));
  sound::set_file_locator([dir = folder](const std::string& name) { return dir + "/" + name; });
}

void SoundTest::TearDown() {
  sound::reset();
  for (Uint32 type = sound::first_chip_type; type <= sound::last_chip_type; ++type)
    sound::provide_chip_kind(type, saved_kinds[type]);
  sound::set_file_locator([](const std::string& name) { return name; });
  quit_flag_clear();
  test_log::remove_capture();
}

std::vector<int16_t> SoundTest::pull(unsigned int frames) {
  // The filler is not zero, so samples the pull leaves unwritten cannot pass for silence.
  std::vector<int16_t> out(std::size_t(frames) * 2, int16_t(0x5A5A));
  sound::lr_pull_audio(out.data(), frames);
  return out;
}

void write_wav(const std::string& path, int channels, int rate, int bits, const std::vector<uint8_t>& data) {
  std::ofstream out(path, std::ios::binary);
  const uint32_t block = uint32_t(channels * bits / 8);
  out.write("RIFF", 4);
  // 36 is the header after this field: 4 for "WAVE", 24 for the format chunk, 8 for the data
  // chunk's head.
  put32(out, uint32_t(36 + data.size()));
  out.write("WAVEfmt ", 8);
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, uint16_t(channels));
  put32(out, uint32_t(rate));
  put32(out, uint32_t(rate) * block);
  put16(out, uint16_t(block));
  put16(out, uint16_t(bits));
  out.write("data", 4);
  put32(out, uint32_t(data.size()));
  out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

std::vector<uint8_t> s16(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> bytes;
  for (int16_t s : samples) {
    bytes.push_back(uint8_t(uint16_t(s) & 0xFF));
    // The unsigned cast comes before the shift: -100 is 0xFF9C and gives 9C FF.
    bytes.push_back(uint8_t(uint16_t(s) >> 8));
  }
  return bytes;
}

}  // namespace sound_test
