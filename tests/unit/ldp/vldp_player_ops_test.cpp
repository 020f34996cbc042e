// The "vldp" player's other operations on the generated disc: speed changes and the soundtrack,
// alternate soundtracks, pausing, precaching, parse-all and the test switch.
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "ldp/soundtrack.h"
#include "ldp/vldp.h"
#include "ldp/vldp_backend_state.h"
#include "sound/sound.h"
#include "support/marked_soundtrack.h"
#include "vldp_player_fixture.h"

namespace vldp_player_test {
namespace {

// Adds to the shared fixture a start from a chosen frame and a way to measure the sound against
// the picture: the burst marks in the pulled audio give the soundtrack's position, and the
// player's current frame gives the expected one.
class VldpOps : public VldpPlayerTest {
 protected:
  // Ten output frames are about 167 ms, so the disc is some five frames past `frame` on return. A
  // failed ASSERT here leaves only this helper; the calling test still runs on.
  void start_playing(int frame) {
    make_disc();
    create_player();
    ASSERT_TRUE(start_player());
    ASSERT_TRUE(search(frame));
    player->pre_play();
    for (int i = 0; i < 10; ++i) run_output_frame();
  }
  // Pulling audio also drives the player: each pass moves the clock and the picture on by one
  // output frame. The result is interleaved stereo, 735 or 736 sample pairs per pass.
  std::vector<int16_t> frames_of_audio(int output_frames_to_run) {
    std::vector<int16_t> pcm;
    for (int i = 0; i < output_frames_to_run; ++i) {
      const auto batch = run_output_frame();
      pcm.insert(pcm.end(), batch.begin(), batch.end());
    }
    return pcm;
  }
  // How many samples the soundtrack heard over the next 90 output frames lies from where the
  // current picture's frame puts it; none when it cannot be placed.
  std::optional<int64_t> soundtrack_offset_from_picture() {
    // Read before the audio is pulled, because pulling it moves the picture on. Frame 30 gives 30
    // * 44100000 / 29970 = 44144 samples; the 64-bit cast matters because the product outgrows 32
    // bits before frame 100.
    const int64_t expected = int64_t(player->get_current_frame()) * 44100000 / 29970;
    const auto position = test_media::soundtrack_position(frames_of_audio(90), expected);
    if (!position) return std::nullopt;
    return std::llabs(*position - expected);
  }
};

TEST_F(VldpOps, OtherSpeedsSilenceTheSoundtrackAndOneXReseeksIt) {
  start_playing(10);
  ASSERT_TRUE(soundtrack_is_playing());
  ASSERT_TRUE(player->pre_change_speed(2, 1));
  EXPECT_FALSE(soundtrack_is_playing());
  // The picture moves on for a third of a second without sound, so a soundtrack resumed where it
  // stopped would miss the limit below by far.
  for (int i = 0; i < 20; ++i) run_output_frame();
  ASSERT_TRUE(player->pre_change_speed(1, 1));
  EXPECT_TRUE(soundtrack_is_playing());
  // The soundtrack continues from the picture's frame.
  const auto offset = soundtrack_offset_from_picture();
  ASSERT_TRUE(offset.has_value());
  // 735 samples are one output frame, a sixtieth of a second at 44.1 kHz.
  EXPECT_LE(*offset, 735);
}

TEST_F(VldpOps, PauseStopsTheSoundtrack) {
  start_playing(10);
  player->pre_pause();
  EXPECT_FALSE(soundtrack_is_playing());
  EXPECT_EQ(player->get_status(), LDP_PAUSED);
}

TEST_F(VldpOps, AnAlternateSoundtrackRestartsInStepWhilePlaying) {
  start_playing(10);
  // The alternate is a copy of the same marked soundtrack, so its position can be measured in the
  // same way.
  std::filesystem::copy_file(folder + "part1.ogg", folder + "part1_alt.ogg");
  EXPECT_TRUE(player->switch_altaudio("_alt"));
  EXPECT_TRUE(soundtrack_is_playing());
  const auto offset = soundtrack_offset_from_picture();
  ASSERT_TRUE(offset.has_value());
  EXPECT_LE(*offset, 735);
  // A suffix without its file opens nothing.
  EXPECT_FALSE(player->switch_altaudio("_none"));
  EXPECT_EQ(count_lines("No audio file (part1_none.ogg) was found to go with the opened video file"), 1);
}

TEST_F(VldpOps, AnAlternateSoundtrackWhilePausedWaitsForPlay) {
  start_playing(10);
  player->pre_pause();
  std::filesystem::copy_file(folder + "part1.ogg", folder + "part1_alt.ogg");
  EXPECT_TRUE(player->switch_altaudio("_alt"));
  EXPECT_TRUE(soundtrack_is_open());
  EXPECT_FALSE(soundtrack_is_playing());
}

TEST_F(VldpOps, SkipsStayInTheFileAndKeepTheSoundtrackInStep) {
  start_playing(10);
  // From about frame 15 this lands near 45, and the 90 output frames measured afterwards end near
  // 90, well inside the file's 150 frames.
  ASSERT_TRUE(player->pre_skip_forward(30));
  run_output_frame();
  const auto offset = soundtrack_offset_from_picture();
  ASSERT_TRUE(offset.has_value());
  EXPECT_LE(*offset, 2 * 735);
}

TEST_F(VldpPlayerTest, PrecachingNeedsTheForceSwitch) {
  make_disc("none");
  create_player();
  ASSERT_TRUE(player->handle_cmdline_arg("-precache"));
  EXPECT_FALSE(start_player());
  EXPECT_EQ(count_lines("Not enough memory to precache video stream. You have about 0 but need 256"), 1);
  EXPECT_EQ(count_lines("precaching failed"), 1);
  EXPECT_EQ(vldp_backend::player_info(), nullptr);
}

TEST_F(VldpPlayerTest, ForcedPrecachingPlaysFromMemory) {
  make_disc("none");
  create_player();
  ASSERT_TRUE(player->handle_cmdline_arg("-precache_force"));
  ASSERT_TRUE(start_player());
  // Removed only after the start, so the search below has to be served from memory.
  std::filesystem::remove(folder + "part2.m2v");
  ASSERT_TRUE(search(3005));
  EXPECT_EQ(player->get_current_file(), "part2.m2v");
  // The backend counts from the start of the file: disc frame 3005 less 3000 is 5.
  EXPECT_EQ(vldp_backend::player_info()->current_frame.load(), 5u);
}

TEST_F(VldpPlayerTest, AMissingIndexParsesEveryFileAtStart) {
  make_disc("none");
  create_player();
  ASSERT_TRUE(start_player());
  EXPECT_EQ(count_lines("Parsing video file(s). This may take a while."), 1);
  player.reset();
  active_player = nullptr;
  sound::shutdown();
  // Emptied so that the count of 0 below covers the second start alone.
  log.clear();
  // Only an index beside the last video file counts as "already parsed".
  std::filesystem::copy_file(folder + "part2.m2v", folder + "part2.dat");
  create_player();
  ASSERT_TRUE(start_player());
  EXPECT_EQ(count_lines("Parsing video file(s). This may take a while."), 0);
}

TEST_F(VldpPlayerTest, TheTestSwitchNamesTheHostEvenWhenTheStartFails) {
  make_disc("none");
  player = std::make_unique<ldp_vldp>();
  active_player = player.get();
  player->set_framefile((folder + "missing.txt").c_str());
  ASSERT_TRUE(player->handle_cmdline_arg("-vldptest"));
  EXPECT_FALSE(player->pre_init());
  EXPECT_EQ(count_lines("libretro"), 1);
  EXPECT_EQ(player->get_search_result(), SEARCH_FAIL);
}

}  // namespace
}  // namespace vldp_player_test
