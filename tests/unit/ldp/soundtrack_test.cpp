// The disc soundtrack player: opening and refusing files, the stream callback's silence, leftover
// and catch-up rules, channel filters, seeking, and the end of the soundtrack.
#include "ldp/soundtrack.h"

#include <chrono>
#include <filesystem>

#include "../sound/sound_fixture.h"
#include "ldp/ldp.h"
#include "ldp/ogg_memory_stream.h"
#include "ldp/soundtrack_prefetch.h"
#include "ldp_fakes.h"
#include "machine/game.h"
#include "sound/sound.h"
#include "soundtrack_fixture.h"
#include "support/marked_soundtrack.h"

namespace soundtrack_test {
namespace {

bool all_zero(const std::vector<int16_t>& s) {
  for (int16_t v : s)
    if (v != 0) return false;
  return true;
}

// Plays `frames` stereo frames through the callback in output-frame-sized requests.
std::vector<int16_t> play_frames(int frames) {
  std::vector<int16_t> all;
  while (int(all.size() / 2) < frames) {
    const int len = 2940;
    std::vector<int16_t> chunk(len / 2);
    ldp_vldp_audio_callback(reinterpret_cast<Uint8*>(chunk.data()), len, 0);
    all.insert(all.end(), chunk.begin(), chunk.end());
  }
  return all;
}

TEST_F(SoundtrackTest, OpensAStereo44kOggAndStaysSilentUntilPlay) {
  add_marked("disc.ogg", 3);
  ASSERT_TRUE(soundtrack_open(folder, "disc.ogg"));
  EXPECT_TRUE(soundtrack_is_open());
  EXPECT_FALSE(soundtrack_is_playing());
  EXPECT_TRUE(all_zero(pull(2940)));
  EXPECT_EQ(soundtrack_bytes_played(), 0u);
}

// A real Ogg header and then a long run of zeros (a file cut short and padded, or a hostile one):
// the decoder's search for the stream's end would scan the zeros over and over, for minutes. The
// open is refused with a line after a bounded read, whether the file is read into memory first or
// played from the file, and the next soundtrack opens as ever.
TEST_F(SoundtrackTest, AHeaderFollowedByALongRunOfZerosIsRefusedWithoutScanningItForMinutes) {
  struct tail_case {
    const char* name;
    uintmax_t size;
  };
  for (const tail_case c : {tail_case{"read into memory", 40ull << 20}, tail_case{"played from the file", 3ull << 30}}) {
    SCOPED_TRACE(c.name);
    log.clear();
    const std::string path = add_marked("zeros.ogg", 1);
    std::filesystem::resize_file(path, c.size);  // sparse: no disc space taken
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(soundtrack_open(folder, "zeros.ogg"));
    // A generous bound: scanning the zeros took minutes; the bounded read takes a fraction of a
    // second, more on a busy machine or in a sanitizer build.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_EQ(count_lines("The soundtrack zeros.ogg cannot be opened: the decoder read"), 1);
    EXPECT_FALSE(soundtrack_is_open());
    EXPECT_TRUE(all_zero(pull(2940)));
    add_marked("good.ogg", 1);
    EXPECT_TRUE(soundtrack_open(folder, "good.ogg"));
    std::filesystem::remove(path);
  }
}

// A folder where the soundtrack should be is refused with a line like any other refusal.
TEST_F(SoundtrackTest, AFolderInTheSoundtracksPlaceIsRefusedWithALine) {
  std::filesystem::create_directories(folder + "folder.ogg");
  EXPECT_FALSE(soundtrack_open(folder, "folder.ogg"));
  EXPECT_EQ(count_lines("folder.ogg is a folder, not a soundtrack file; refusing it"), 1);
  EXPECT_FALSE(soundtrack_is_open());
}

TEST_F(SoundtrackTest, RefusesMonoAnd48kWithThreeErrorLinesAndGivesSilence) {
  struct format_case {
    int rate, channels;
    const char* found;
  };
  for (const format_case c : {format_case{44100, 1, ".ogg file has 1 channel(s) and is 44100 Hz"},
                              format_case{48000, 2, ".ogg file has 2 channel(s) and is 48000 Hz"}}) {
    SCOPED_TRACE(c.found);
    log.clear();
    add_marked("wrong.ogg", 2, c.rate, c.channels);
    EXPECT_FALSE(soundtrack_open(folder, "wrong.ogg"));
    EXPECT_FALSE(soundtrack_is_open());
    EXPECT_EQ(count_lines(".ogg file must have 2 channels and 44100 Hz"), 1);
    EXPECT_EQ(count_lines(c.found), 1);
    EXPECT_EQ(count_lines(".ogg file ignored (you won't hear any audio)"), 1);
    soundtrack_play(0);
    player_ms = 20;
    EXPECT_TRUE(all_zero(pull(2940)));
  }
}

TEST_F(SoundtrackTest, AMissingFileIsADebugLineAndNothingOpens) {
  EXPECT_FALSE(soundtrack_open(folder, "absent.ogg"));
  EXPECT_EQ(count_lines("No audio file (absent.ogg) was found to go with the opened video file"), 1);
  EXPECT_FALSE(soundtrack_is_open());
}

TEST_F(SoundtrackTest, AFileThatIsNotVorbisGivesTheDecoderLines) {
  add_bytes("noise.ogg", std::vector<uint8_t>(5000, 0x37));
  EXPECT_FALSE(soundtrack_open(folder, "noise.ogg"));
  EXPECT_EQ(count_lines("ov_open_callbacks failed! Error code is -132"), 1);
  EXPECT_EQ(count_lines("OV_EREAD=-128 OV_ENOTVORBIS=-132 OV_EVERSION=-134 OV_EBADHEADER=-133 OV_EFAULT=-129"), 1);
  EXPECT_FALSE(soundtrack_is_open());
}

TEST_F(SoundtrackTest, SilenceWhileOpenButNotPlayingEmptiesTheLeftover) {
  add_marked("disc.ogg", 3);
  ASSERT_TRUE(soundtrack_open(folder, "disc.ogg"));
  soundtrack_play(0);
  pull(2940);
  ASSERT_GT(soundtrack_leftover_bytes(), 0);
  soundtrack_stop();
  const Uint32 played = soundtrack_bytes_played();
  EXPECT_TRUE(all_zero(pull(2944)));
  EXPECT_EQ(soundtrack_leftover_bytes(), 0);
  EXPECT_EQ(soundtrack_bytes_played(), played);
}

TEST_F(SoundtrackTest, ADecoderReadIsKeptForTheNextRequest) {
  add_marked("disc.ogg", 3);
  ASSERT_TRUE(soundtrack_open(folder, "disc.ogg"));
  soundtrack_play(0);
  // The decoder hands out up to 8192 bytes a read; what a request does not take is kept and
  // serves the next request first.
  pull(2940);
  const int kept = soundtrack_leftover_bytes();
  ASSERT_GE(kept, 8);
  const int next = kept / 4 * 4 - 4;
  pull(next);
  EXPECT_EQ(soundtrack_leftover_bytes(), kept - next);
  EXPECT_EQ(soundtrack_bytes_played(), Uint32(2940 + next));
}

TEST_F(SoundtrackTest, ACallbackAtPlayStartSaysTheTimerIsInTheFuture) {
  add_marked("disc.ogg", 3);
  ASSERT_TRUE(soundtrack_open(folder, "disc.ogg"));
  soundtrack_play(0);
  player_ms = 0;
  pull(2940);
  EXPECT_EQ(count_lines("LDP-VLDP-AUDIO : Timer is in the future"), 1);
  EXPECT_EQ(soundtrack_bytes_played(), 2940u);
}

TEST_F(SoundtrackTest, BehindTheClockItRefillsUntilLessThanOneRequestBehind) {
  add_marked("disc.ogg", 5);
  ASSERT_TRUE(soundtrack_open(folder, "disc.ogg"));
  soundtrack_play(0);
  // 167,060 bytes handed out while the clock stands at play start.
  player_ms = 0;
  for (int i = 0; i < 56; ++i) pull(2940);
  pull(2420);
  ASSERT_EQ(soundtrack_bytes_played(), 167060u);
  log.clear();
  // At 1000 ms 176,400 bytes are due: 170,000 after the first fill, then two refills.
  player_ms = 1000;
  pull(2940);
  EXPECT_EQ(soundtrack_bytes_played(), 175880u);
  EXPECT_EQ(count_lines("LDP-VLDP-AUDIO: callback behind clock played=170000 expected=176400 len=2940 timer=0 "
                        "curtime=1000"),
            1);
  EXPECT_EQ(count_lines("callback behind clock"), 2);
}

TEST_F(SoundtrackTest, AtMostFourFillsPerCall) {
  add_marked("disc.ogg", 5);
  ASSERT_TRUE(soundtrack_open(folder, "disc.ogg"));
  soundtrack_play(0);
  player_ms = 2000;
  pull(2940);
  EXPECT_EQ(soundtrack_bytes_played(), 4u * 2940u);
  EXPECT_EQ(count_lines("callback behind clock"), 4);
}

TEST_F(SoundtrackTest, ASeekPlaysFromTheSampleItNames) {
  add_marked("disc.ogg", 12);
  ASSERT_TRUE(soundtrack_open(folder, "disc.ogg"));
  // 300 frames into a 29.97 fps file.
  const Uint64 sample = 300ull * 44100000ull / 29970ull;
  ASSERT_EQ(sample, 441441u);
  // Audio decoded before the seek must not play after it.
  soundtrack_play(0);
  pull(2940);
  ASSERT_TRUE(soundtrack_seek(sample));
  EXPECT_FALSE(soundtrack_is_playing());
  soundtrack_play(0);
  const auto pcm = play_frames(44100 + 4410);
  const auto position = test_media::soundtrack_position(pcm, int64_t(sample));
  ASSERT_TRUE(position.has_value());
  EXPECT_NEAR(double(*position), double(sample), 32.0);
}

// A soundtrack larger than one may hold in memory plays from its file: seeking and decoding read
// the file where the decoder asks, and the file is never read whole.
TEST_F(SoundtrackTest, ASoundtrackTooLargeToHoldPlaysFromItsFile) {
  const std::string path = add_marked("disc.ogg", 12);
  soundtrack_memory().per_file = 64 * 1024;  // the fixture's reset puts the default back
  ASSERT_TRUE(soundtrack_open(folder, "disc.ogg"));
  EXPECT_TRUE(memory_stream_from_file());
  EXPECT_EQ(count_lines("Playing the soundtrack disc.ogg ("), 1);
  const Uint64 sample = 300ull * 44100000ull / 29970ull;
  ASSERT_TRUE(soundtrack_seek(sample));
  soundtrack_play(0);
  const auto pcm = play_frames(44100 + 4410);
  const auto position = test_media::soundtrack_position(pcm, int64_t(sample));
  ASSERT_TRUE(position.has_value());
  EXPECT_NEAR(double(*position), double(sample), 32.0);
  soundtrack_close_stream();
  EXPECT_FALSE(memory_stream_from_file());
}

TEST_F(SoundtrackTest, ChannelFiltersGiveTheExpectedSides) {
  struct channel_case {
    bool audio1_off, audio2_off;
    int left_bursts_side;   // which decoded side shows the 100 ms bursts, -1 none
    int right_bursts_side;  // which decoded side shows the 1 s bursts, -1 none
  };
  add_marked("disc.ogg", 3);
  for (const channel_case c : {channel_case{false, false, 0, 1}, channel_case{false, true, 0, -1},
                               channel_case{true, false, -1, 1}, channel_case{true, true, -1, -1}}) {
    SCOPED_TRACE(testing::Message() << "audio1_off " << c.audio1_off << " audio2_off " << c.audio2_off);
    soundtrack_set_channel_off(1, c.audio1_off);
    soundtrack_set_channel_off(2, c.audio2_off);
    ASSERT_TRUE(soundtrack_open(folder, "disc.ogg"));
    ASSERT_TRUE(soundtrack_seek(0));
    soundtrack_play(0);
    const auto pcm = play_frames(44100 + 4410);
    EXPECT_EQ(soundtrack_bytes_played() % 2940, 0u);
    const auto left = test_media::burst_starts(pcm, 0);
    const auto right = test_media::burst_starts(pcm, 1);
    if (c.audio1_off == c.audio2_off) {
      EXPECT_EQ(left.size(), c.audio1_off ? 0u : 11u);
      EXPECT_EQ(right.size(), c.audio1_off ? 0u : 2u);
      if (c.audio1_off) {
        EXPECT_TRUE(all_zero(pcm));
      }
    } else {
      // One side on: both output channels carry it, sample for sample.
      for (size_t i = 0; i + 1 < pcm.size(); i += 2) ASSERT_EQ(pcm[i], pcm[i + 1]) << "frame " << i / 2;
      EXPECT_EQ(left.size(), c.audio2_off ? 11u : 2u);
    }
  }
}

TEST_F(SoundtrackTest, TheEndOfTheSoundtrackStopsDeliveryWithSilence) {
  add_marked("disc.ogg", 0.5);
  ASSERT_TRUE(soundtrack_open(folder, "disc.ogg"));
  soundtrack_play(0);
  play_frames(22050 + 735);
  EXPECT_FALSE(soundtrack_is_playing());
  EXPECT_EQ(count_lines("End of audio stream detected!"), 1);
  EXPECT_TRUE(all_zero(pull(2940)));
}

TEST_F(SoundtrackTest, SeekingWithSoundDisabledOrNothingOpenFails) {
  EXPECT_FALSE(soundtrack_seek(0));
  EXPECT_EQ(count_lines("DOH! OGG stream is not seekable!"), 1);
  add_marked("disc.ogg", 1);
  ASSERT_TRUE(soundtrack_open(folder, "disc.ogg"));
  sound::set_enabled(false);
  log.clear();
  EXPECT_FALSE(soundtrack_seek(0));
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(SoundtrackTest, OpeningAnotherSoundtrackClosesTheFirst) {
  add_marked("a.ogg", 1);
  add_marked("b.ogg", 1);
  ASSERT_TRUE(soundtrack_open(folder, "a.ogg"));
  soundtrack_play(0);
  ASSERT_TRUE(soundtrack_open(folder, "b.ogg"));
  EXPECT_EQ(count_lines("Freeing memory used to store audio stream..."), 1);
  EXPECT_FALSE(soundtrack_is_playing());
  EXPECT_EQ(soundtrack_leftover_bytes(), 0);
  soundtrack_close_stream();
  EXPECT_FALSE(soundtrack_is_open());
}

TEST_F(SoundtrackTest, APrefetchedSoundtrackOpensWithoutItsFile) {
  const std::string path = add_marked("disc.ogg", 1);
  soundtrack_prefetch_start({path});
  ASSERT_NE(soundtrack_prefetch_take(path), nullptr);
  std::filesystem::remove(path);
  ASSERT_TRUE(soundtrack_open(folder, "disc.ogg"));
  soundtrack_play(0);
  EXPECT_FALSE(all_zero(pull(2940)));
}

TEST_F(SoundtrackTest, TheChipMixesTheSoundtrackIntoThePull) {
  add_marked("disc.ogg", 3);
  std::filesystem::create_directories(folder + "sound");
  sound_test::write_wav(folder + "sound/grumble.wav", 2, 44100, 16, sound_test::s16({100, -100}));
  sound::set_file_locator([dir = folder](const std::string& name) { return dir + name; });
  ASSERT_TRUE(sound::init());
  const Uint32 id = [] {
    chip c;
    c.type = sound::disc_soundtrack;
    return sound::add_chip(&c);
  }();
  ASSERT_NE(sound::find_chip(id), nullptr);
  ASSERT_TRUE(soundtrack_open(folder, "disc.ogg"));
  ASSERT_TRUE(soundtrack_seek(0));
  soundtrack_play(0);
  std::vector<int16_t> pcm;
  for (int frame = 0; frame < 70; ++frame) {
    std::vector<int16_t> batch(735 * 2);
    sound::lr_pull_audio(batch.data(), 735);
    pcm.insert(pcm.end(), batch.begin(), batch.end());
  }
  sound::set_file_locator([](const std::string& name) { return name; });
  const auto position = test_media::soundtrack_position(pcm, 0);
  ASSERT_TRUE(position.has_value());
  EXPECT_NEAR(double(*position), 0.0, 32.0);
}

TEST_F(SoundtrackTest, ThinkModeHoldsCatchingUpUntilTheSecondSeekAndSurvivesAReset) {
  add_marked("disc.ogg", 3);
  ASSERT_TRUE(soundtrack_open(folder, "disc.ogg"));
  soundtrack_set_think_mode(true);
  ASSERT_TRUE(soundtrack_seek(0));
  soundtrack_play(0);
  player_ms = 1000;
  pull(2940);
  EXPECT_EQ(soundtrack_bytes_played(), 2940u);
  ASSERT_TRUE(soundtrack_seek(0));
  soundtrack_play(0);
  pull(2940);
  EXPECT_GT(soundtrack_bytes_played(), 2940u);
  soundtrack_reset();
  EXPECT_TRUE(soundtrack_get_think_mode());
  soundtrack_set_think_mode(false);
}

}  // namespace
}  // namespace soundtrack_test

namespace soundtrack_test {
namespace {

class scripted_game : public ldp_test::disc_game {
 public:
  scripted_game() : disc_game(29970) { game_type = GAME_TYPE_SCRIPTED; }
};

TEST_F(SoundtrackTest, AScriptedPlayerFallingBehindRaisesThinkMode) {
  ldp_test::clock_and_game machine(29970);
  scripted_game script;
  active_game = &script;
  ldp player;
  ASSERT_TRUE(player.pre_init());
  player.think_delay(10);
  EXPECT_FALSE(soundtrack_get_think_mode());
  // The engine clock runs ahead of the player's ticks.
  ldp_test::clock_and_game::now += 100;
  player.think_delay(10);
  EXPECT_TRUE(soundtrack_get_think_mode());
  active_game = &machine.the_game;
  soundtrack_set_think_mode(false);
}

}  // namespace
}  // namespace soundtrack_test
