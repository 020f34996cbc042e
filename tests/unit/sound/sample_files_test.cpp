// Loading the game's samples at start and playing them by number.
#include <filesystem>

#include "sound/sample_files.h"
#include "sound/samples.h"
#include "sound/sound.h"
#include "sound_fixture.h"

namespace sound_test {
namespace {

using SampleFiles = SoundTest;

// Lengths are in bytes: two mono frames are 4. Both samples play together, so frame 0 is 21 + 11 =
// 32 and -21 + 11 = -10. The stereo sample has a single frame, which leaves 12 on both sides in
// frame 1 and silence in frame 2.
TEST_F(SampleFiles, GameSamplesLoadAndPlayByNumber) {
  write_wav(folder + "/sound/mono.wav", 1, 44100, 16, s16({11, 12}));
  write_wav(folder + "/sound/stereo.wav", 2, 44100, 16, s16({21, -21}));
  sound::set_sample_names({"mono.wav", "stereo.wav"});
  ASSERT_TRUE(sound::init());
  EXPECT_EQ(sound::game_sample(0).channels, 1u);
  EXPECT_EQ(sound::game_sample(0).length, 4u);
  EXPECT_EQ(sound::game_sample(1).channels, 2u);
  EXPECT_TRUE(sound::play_sample(1));
  EXPECT_TRUE(sound::play_sample(0));
  EXPECT_EQ(pull(3), (std::vector<int16_t>{32, -10, 12, 12, 0, 0}));
}

// The list has 50 entries, 0 to 49. `play_sample` answers for the index alone, so an entry without
// data still returns true, and channel 0 shows that nothing was started.
TEST_F(SampleFiles, IndexesBeyondTheListAreRefused) {
  sound::set_sample_names({});
  ASSERT_TRUE(sound::init());
  EXPECT_FALSE(sound::play_sample(50));
  EXPECT_TRUE(sound::play_sample(49)) << "accepted, but the empty entry is refused by the player";
  EXPECT_FALSE(samples::is_playing(0));
}

// `channels` of 0 means that no file is written, which makes the missing case.
struct bad_file {
  const char* what;
  int channels, rate, bits;
  const char* message;
};

// The bad file stands between two good ones, so one sample is already loaded when the failure
// comes, and its data must be gone again after `init` returns false.
TEST_F(SampleFiles, MissingOrWrongSampleFailsTheStartAndFreesEverything) {
  for (const bad_file& b : {bad_file{"missing", 0, 0, 0, "ERROR: Could not open sample file "},
                            bad_file{"22050 Hz", 1, 22050, 16, "ERROR: Audio specs are not correct for "},
                            bad_file{"8-bit", 1, 44100, 8, "ERROR: Audio specs are not correct for "},
                            bad_file{"three channels", 3, 44100, 16, "ERROR: Audio specs are not correct for "}}) {
    // A message left from the case before would otherwise satisfy the checks below.
    log_lines().clear();
    write_wav(folder + "/sound/good.wav", 1, 44100, 16, s16({1, 2}));
    const std::string path = folder + "/sound/bad.wav";
    std::filesystem::remove(path);
    // Twelve bytes are whole frames in each of these formats (6, 12 and 2 frames), so the format
    // is the one thing wrong with the file.
    if (b.channels) write_wav(path, b.channels, b.rate, b.bits, std::vector<uint8_t>(12, 0));
    sound::set_sample_names({"good.wav", "bad.wav", "good.wav"});
    EXPECT_FALSE(sound::init()) << b.what;
    EXPECT_TRUE(logged(b.message + path)) << b.what;
    EXPECT_TRUE(logged("ERROR: one or more required sound sample files could not be loaded!")) << b.what;
    EXPECT_FALSE(sound::is_initialised());
    EXPECT_EQ(sound::game_sample(0).data, nullptr) << b.what;
    EXPECT_EQ(sound::game_sample(1).data, nullptr) << b.what;
    // The start has failed, yet `shutdown` is still called, and the next case must be able to
    // start from there.
    sound::shutdown();
  }
}

// The fixture's folder comes with a grumble.wav, so it has to be removed. By the time it is missed
// the game's sample has loaded, and the null pointer shows that it was freed again.
TEST_F(SampleFiles, MissingGrumbleFailsTheStartAfterTheGameSamples) {
  std::filesystem::remove(folder + "/sound/grumble.wav");
  write_wav(folder + "/sound/good.wav", 1, 44100, 16, s16({1, 2}));
  sound::set_sample_names({"good.wav"});
  EXPECT_FALSE(sound::init());
  EXPECT_TRUE(logged("Loading 'grumble.wav' failed..."));
  EXPECT_EQ(sound::game_sample(0).data, nullptr);
}

// Both messages must appear: the first failure is remembered while loading goes on, so one start
// reports everything that is missing.
TEST_F(SampleFiles, MissingGameSampleStillTriesTheGrumble) {
  std::filesystem::remove(folder + "/sound/grumble.wav");
  sound::set_sample_names({"absent.wav"});
  EXPECT_FALSE(sound::init());
  EXPECT_TRUE(logged("ERROR: Could not open sample file " + folder + "/sound/absent.wav"));
  EXPECT_TRUE(logged("Loading 'grumble.wav' failed..."));
}

// The pointer is checked before `shutdown` as well, because a sample that never loaded would also
// be null afterwards.
TEST_F(SampleFiles, ShutdownFreesTheSamples) {
  write_wav(folder + "/sound/good.wav", 1, 44100, 16, s16({1, 2}));
  sound::set_sample_names({"good.wav"});
  ASSERT_TRUE(sound::init());
  EXPECT_NE(sound::game_sample(0).data, nullptr);
  sound::shutdown();
  EXPECT_EQ(sound::game_sample(0).data, nullptr);
}

}  // namespace
}  // namespace sound_test
