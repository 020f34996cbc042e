// WAV files whose chunks declare more bytes than the file holds are refused before the decoder
// allocates what they declare; sound files load as before.
#include "sound/wav_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "sound_fixture.h"
#include "support/log_capture.h"
#include "support/paths.h"

namespace {

std::vector<uint8_t> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(value >> (8 * i));
}

class WavFile : public ::testing::Test {
 protected:
  std::string dir = test_paths::scratch_dir("wav_file");
  test_log::log_capture log;

  // A 16-bit stereo 44.1 kHz file of four frames: "fmt " at 12, "data" at 36 (its samples from 44).
  std::vector<uint8_t> good() {
    const std::string path = dir + "/good.wav";
    sound_test::write_wav(path, 2, 44100, 16, sound_test::s16({1, -1, 2, -2, 3, -3, 4, -4}));
    return read_bytes(path);
  }
  bool loads(const std::vector<uint8_t>& bytes, Uint32* length = nullptr) {
    const std::string path = dir + "/case.wav";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    SDL_AudioSpec spec{};
    Uint8* samples = nullptr;
    Uint32 got = 0;
    const bool ok = sound::load_wav(path, spec, &samples, &got);
    SDL_free(samples);
    if (length) *length = got;
    return ok;
  }
};

TEST_F(WavFile, TheReproducerDeclaringGigabytesIsRefused) {
  const std::string path = test_paths::shared_testdata() + "/hostile-media/wav-declared-3.8GB-data-chunk.wav";
  const std::vector<uint8_t> bytes = read_bytes(path);
  ASSERT_EQ(bytes.size(), 3863u) << path;
  SDL_AudioSpec spec{};
  Uint8* samples = nullptr;
  Uint32 length = 0;
  EXPECT_FALSE(sound::load_wav(path, spec, &samples, &length));
  EXPECT_EQ(samples, nullptr);
  EXPECT_EQ(test_log::logged_count("Refusing the sound " + path +
                                   ": its \"data\" chunk declares 3790987765 bytes, but only 3785 follow"),
            1u);
}

TEST_F(WavFile, EveryChunkMustFitInTheFile) {
  Uint32 length = 0;
  ASSERT_TRUE(loads(good(), &length));
  EXPECT_EQ(length, 16u);
  struct row {
    const char* what;
    size_t at;
    uint32_t value;
    bool loads;
  };
  const row rows[] = {
      {"data declares one byte too many", 40, 17, false},
      {"data declares the whole 32-bit range", 40, 0xFFFFFFFFu, false},
      {"fmt declares more than the file", 16, 4000, false},
      {"data declares fewer bytes", 40, 8, true},
  };
  for (const row& r : rows) {
    std::vector<uint8_t> bytes = good();
    put32(bytes, r.at, r.value);
    EXPECT_EQ(loads(bytes), r.loads) << r.what;
  }
  std::vector<uint8_t> text(100, 'x');
  EXPECT_FALSE(loads(text)) << "not a RIFF file";
  EXPECT_EQ(test_log::logged_count("Refusing the sound"), 3u) << "only the files that declared too much";
}

TEST_F(WavFile, ChunkWalk) {
  std::string why;
  std::vector<uint8_t> bytes = good();
  EXPECT_TRUE(sound::wav_chunks_fit(bytes, why));
  // Whatever follows the data chunk is not read.
  bytes.insert(bytes.end(), {'L', 'I', 'S', 'T', 0xFF, 0xFF, 0xFF, 0x7F});
  EXPECT_TRUE(sound::wav_chunks_fit(bytes, why)) << why;
  // An odd chunk before the data chunk is followed by its pad byte.
  const uint8_t list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  std::vector<uint8_t> padded;
  padded.reserve(72);
  padded.insert(padded.end(), bytes.begin(), bytes.begin() + 36);
  padded.insert(padded.end(), std::begin(list), std::end(list));
  padded.insert(padded.end(), bytes.begin() + 36, bytes.begin() + 60);
  EXPECT_TRUE(sound::wav_chunks_fit(padded, why)) << why;
  put32(padded, 40, 4000);
  EXPECT_FALSE(sound::wav_chunks_fit(padded, why));
  EXPECT_EQ(why, "its \"LIST\" chunk declares 4000 bytes, but only 28 follow");
  EXPECT_TRUE(sound::wav_chunks_fit({'R', 'I', 'F', 'F'}, why)) << "left to the decoder";
}

// The decoder also reads a file that starts at "WAVE" (its RIFF header stripped): its chunks are
// checked the same way, or a 41-byte file declaring 4 GB of samples had them allocated.
TEST_F(WavFile, AFileWithoutItsRiffHeaderIsCheckedToo) {
  const std::vector<uint8_t> whole = good();
  std::vector<uint8_t> stripped(whole.begin() + 8, whole.end());
  Uint32 length = 0;
  ASSERT_TRUE(loads(stripped, &length)) << "the decoder reads it";
  EXPECT_EQ(length, 16u);
  put32(stripped, 32, 0xFC000005u);
  EXPECT_FALSE(loads(stripped));
  EXPECT_EQ(test_log::logged_count("its \"data\" chunk declares 4227858437 bytes, but only 16 follow"), 1u);
}

}  // namespace
