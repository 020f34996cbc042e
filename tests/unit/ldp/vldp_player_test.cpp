// The "vldp" player on a generated disc: pictures and soundtrack in step after a search, the
// channel filters, refused soundtracks, the emulated seek delay, failed starts and clean stops.

#include <chrono>
#include <filesystem>
#include <thread>

#include "ldp/soundtrack.h"
#include "ldp/vldp.h"
#include "ldp/vldp_backend_state.h"
#include "sound/chip_list.h"
#include "sound/sound.h"
#include "support/frame_code.h"
#include "support/marked_soundtrack.h"
#include "support/thread_census.h"
#include "video/video_flags.h"
#include "video/video_settings.h"
#include "vldp_player_fixture.h"

namespace vldp_player_test {
namespace {
using test_threads::thread_count;
using test_threads::thread_count_settled;

bool all_zero(const std::vector<int16_t>& pcm) {
  for (int16_t s : pcm)
    if (s != 0) return false;
  return true;
}

// The disc frame shown at player time `ms` after play from `first`: picture k falls due at
// floor(k x 1,000,000 / 29,970) ms, so it is the count of k >= 1 due by then.
int due_frame(int first, uint64_t ms) { return first + int(((ms + 1) * 29970 + 999999) / 1000000) - 1; }

struct played {
  std::vector<int> pictures;   // front picture after each output frame
  std::vector<int16_t> audio;  // every batch, in order
};

class VldpPlay : public VldpPlayerTest {
 protected:
  played search_and_play(int frame, int output_frames_to_run) {
    played p;
    EXPECT_TRUE(search(frame));
    player->pre_play();
    for (int i = 0; i < output_frames_to_run; ++i) {
      const auto batch = run_output_frame();
      p.audio.insert(p.audio.end(), batch.begin(), batch.end());
      p.pictures.push_back(front_frame());
    }
    return p;
  }
};

TEST_F(VldpPlay, PicturesAndSoundtrackFollowASearchAndPlay) {
  make_disc();
  create_player();
  ASSERT_TRUE(start_player());
  const int n = 20;
  const played p = search_and_play(n, 120);
  // 120 output frames at 59.94 Hz are 60 disc frames at 29.97: every picture is the frame due at
  // the end of its output frame, give or take a frame that falls due within that millisecond.
  int matches = 0;
  for (size_t k = 0; k < p.pictures.size(); ++k) {
    const uint64_t end_ms = (k + 1) * 1001 / 60;
    const int due = due_frame(n, end_ms);
    // The decoder may spend the searched picture on a blank one; the played ones all show.
    if (k == 0 && p.pictures[k] == test_media::no_frame_code) continue;
    EXPECT_EQ(p.pictures[k], due) << "output frame " << k;
    matches += p.pictures[k] == due;
  }
  EXPECT_GE(matches, 119);
  EXPECT_EQ(p.pictures.back(), n + 60);
  // The soundtrack starts at the searched frame's sample, within one output frame.
  const int64_t expected = int64_t(n) * 44100000 / 29970;
  const auto position = test_media::soundtrack_position(p.audio, expected);
  ASSERT_TRUE(position.has_value());
  EXPECT_LE(std::llabs(*position - expected), 735) << "soundtrack at " << *position << ", picture at " << expected;
  // And it is still in step at the end: the last second starts where the clock says.
  const size_t last_second = p.audio.size() / 2 - 44100;
  const std::vector<int16_t> tail(p.audio.begin() + std::ptrdiff_t(last_second) * 2, p.audio.end());
  const auto late = test_media::soundtrack_position(tail, expected + int64_t(last_second));
  ASSERT_TRUE(late.has_value());
  EXPECT_LE(std::llabs(*late - (expected + int64_t(last_second))), 735);
}

TEST_F(VldpPlay, LeftOnlyAndRightOnlyGiveTheirChannelOnBothSides) {
  make_disc();
  create_player();
  ASSERT_TRUE(start_player());
  struct channel_case {
    bool left_on, right_on;
    size_t left_marks;  // 100 ms bursts in 1.5 s
  };
  for (const channel_case c : {channel_case{true, false, 14}, channel_case{false, true, 1}}) {
    SCOPED_TRACE(c.left_on ? "left only" : "right only");
    c.left_on ? player->enable_audio1() : player->disable_audio1();
    c.right_on ? player->enable_audio2() : player->disable_audio2();
    const played p = search_and_play(10, 90);
    for (size_t i = 0; i + 1 < p.audio.size(); i += 2) ASSERT_EQ(p.audio[i], p.audio[i + 1]) << "frame " << i / 2;
    const auto marks = test_media::burst_starts(p.audio, 0);
    EXPECT_NEAR(double(marks.size()), double(c.left_marks), 1.0);
    player->pre_pause();
  }
}

TEST_F(VldpPlay, AMonoOr48kSoundtrackGivesThreeErrorLinesAndSilence) {
  for (const char* kind : {"mono", "48k"}) {
    SCOPED_TRACE(kind);
    make_disc(kind);
    create_player();
    ASSERT_TRUE(start_player());
    log.clear();
    const played p = search_and_play(10, 30);
    EXPECT_EQ(count_lines(".ogg file must have 2 channels and 44100 Hz"), 1);
    EXPECT_EQ(count_lines(kind == std::string("mono") ? ".ogg file has 1 channel(s) and is 44100 Hz"
                                                      : ".ogg file has 2 channel(s) and is 48000 Hz"),
              1);
    EXPECT_EQ(count_lines(".ogg file ignored (you won't hear any audio)"), 1);
    EXPECT_TRUE(all_zero(p.audio));
    EXPECT_EQ(p.pictures.back(), due_frame(10, 30 * 1001 / 60));
    player.reset();
    active_player = nullptr;
    sound::shutdown();
  }
}

// A soundtrack the decoder cannot open in reasonable time is refused with its line, and the disc
// plays on in silence at its pace.
TEST_F(VldpPlay, ASoundtrackThatCannotBeOpenedInTimeIsRefusedWhileThePicturesPlayOn) {
  make_disc("zero-tail");
  create_player();
  ASSERT_TRUE(start_player());
  log.clear();
  const played p = search_and_play(10, 30);
  EXPECT_EQ(count_lines("The soundtrack part1.ogg cannot be opened: the decoder read"), 1);
  EXPECT_TRUE(all_zero(p.audio));
  EXPECT_EQ(p.pictures.back(), due_frame(10, 30 * 1001 / 60));
}

class VldpSeekDelay : public VldpPlayerTest {
 protected:
  static std::vector<uint32_t>& delays() {
    static std::vector<uint32_t> d;
    return d;
  }
  static int (*original_search)(uint32_t, uint32_t);
  static int recording_search(uint32_t frame, uint32_t min_delay_ms) {
    delays().push_back(min_delay_ms);
    return original_search(frame, min_delay_ms);
  }
};
int (*VldpSeekDelay::original_search)(uint32_t, uint32_t) = nullptr;

TEST_F(VldpSeekDelay, DistanceOverSpeedWithAMinimum) {
  make_disc("none");
  create_player();
  player->set_seek_frames_per_ms(20);
  player->set_min_seek_delay(100);
  ASSERT_TRUE(start_player());
  vldp_player_info* info = vldp_backend::player_info();
  original_search = info->search;
  info->search = recording_search;
  delays().clear();
  // 0 -> 3000: 3000 frames at 20 frames/ms; 3000 -> 3010 and 3010 -> 3000 fall under the minimum;
  // 3000 -> 20: 2980 frames.
  const uint64_t before = engine_ms();
  ASSERT_TRUE(search(3000));
  // The picture shows no earlier than 150 ms of engine time after the command.
  EXPECT_GE(engine_ms() - before, 150u);
  EXPECT_EQ(player->get_current_frame(), 3000u);
  for (int target : {3010, 3000, 20}) ASSERT_TRUE(search(target)) << target;
  EXPECT_EQ(delays(), (std::vector<uint32_t>{150, 100, 100, 149}));
  info->search = original_search;
}

TEST_F(VldpPlayerTest, ASearchPastTheEndOfAFileIsAnError) {
  make_disc("none");
  create_player();
  ASSERT_TRUE(start_player());
  EXPECT_FALSE(search(2000));
  EXPECT_EQ(player->get_status(), LDP_ERROR);
  EXPECT_TRUE(search(3005));
  EXPECT_EQ(player->get_current_file(), "part2.m2v");
  EXPECT_EQ(player->get_file_start_frame(), file2_start);
}

// The thread refuses the search (as it does while the overlay is locked): the search has failed,
// and the player must not report the new frame while the old picture stays on screen.
TEST_F(VldpPlayerTest, ASearchTheThreadRefusesIsAFailedSearch) {
  make_disc("none");
  create_player();
  ASSERT_TRUE(start_player());
  ASSERT_TRUE(search(10));
  vldp_player_info* info = vldp_backend::player_info();
  const auto original_search = info->search;
  info->search = [](uint32_t, uint32_t) { return 0; };
  EXPECT_FALSE(player->pre_search(20, false));
  EXPECT_EQ(player->get_status(), LDP_ERROR);
  EXPECT_EQ(player->get_current_frame(), 10u);
  info->search = original_search;
  EXPECT_TRUE(search(20)) << "the next search is accepted again";
}

TEST_F(VldpPlayerTest, AFailedStartDeletesNoChipItDidNotAdd) {
  make_disc("none");
  ASSERT_TRUE(sound::init());
  // Chip ids count on through the process, so the chips are read from the list, not by id.
  std::vector<Uint32> before;
  for (const auto& c : sound::chip_list()) before.push_back(c->id);
  ASSERT_FALSE(before.empty());
  player = std::make_unique<ldp_vldp>();
  active_player = player.get();
  player->set_framefile((folder + "missing.txt").c_str());
  EXPECT_FALSE(player->pre_init());
  for (Uint32 id : before) EXPECT_NE(sound::find_chip(id), nullptr) << "chip " << id;
  EXPECT_EQ(count_lines("sound chip could not be deleted"), 0);
  EXPECT_FALSE(player->lock_overlay(10));
}

TEST_F(VldpPlayerTest, AnAlternateSoundtrackNeedsAVideoNameToEdit) {
  make_disc("none");
  create_player();
  // No video name was recorded yet: nothing to replace.
  EXPECT_FALSE(player->switch_altaudio("_alt"));
  sound::set_enabled(false);
  EXPECT_FALSE(player->switch_altaudio("_alt"));
}

TEST_F(VldpPlayerTest, OptionWordsInAnyCase) {
  make_disc("none");
  create_player();
  const bool scanlines_before = video::video_flag(video::VF_SCANLINES);
  video::set_scanlines(false);
  for (const char* word : {"-PRECACHE_force", "-vldptest", "-Monochrome", "-blend", "-scanlines", "-precache"})
    EXPECT_TRUE(player->handle_cmdline_arg(word)) << word;
  EXPECT_FALSE(player->handle_cmdline_arg("-precaching"));
  EXPECT_TRUE(video::video_flag(video::VF_SCANLINES)) << "-scanlines reaches the video output";
  video::set_scanlines(scanlines_before);
}

TEST_F(VldpPlayerTest, NoThreadOutlivesTheStopAndStartsRepeat) {
  make_disc();
  const int threads_before = thread_count();
  for (int cycle = 0; cycle < 50; ++cycle) {
    create_player();
    ASSERT_TRUE(start_player()) << "cycle " << cycle;
    if (cycle % 10 == 0) {
      ASSERT_TRUE(search(5));
      player->pre_play();
      run_output_frame();
    }
    player.reset();
    active_player = nullptr;
    sound::shutdown();
    EXPECT_EQ(thread_count_settled(threads_before), threads_before) << "cycle " << cycle;
  }
}

}  // namespace
}  // namespace vldp_player_test
