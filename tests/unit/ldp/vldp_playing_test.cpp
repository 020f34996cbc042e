// The "vldp" thread while playing: speed changes, skips, pause and step, and playing again after
// the end of a file.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "fake_vldp_host.h"
#include "ldp/vldp.h"
#include "ldp/vldp_pacing.h"
#include "support/media_cache.h"
#include "support/paths.h"
#include "support/test_mp4.h"

namespace {
using ldp_test::fake_host;

// The thread tells the host it has caught up just after it gets there (a status it sets comes first):
// a test that has seen the status gives it a moment.
bool ready_soon() {
  for (int i = 0; i < 5000 && !lr_vldp_frame_ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return lr_vldp_frame_ready();
}

std::vector<int> codes_of(const std::vector<std::pair<int, uint32_t>>& shown_at) {
  std::vector<int> codes;
  for (const auto& [code, ms] : shown_at) codes.push_back(code);
  return codes;
}

// The same 48 pictures at 29.97 per second as an MPEG-2 file or as an MP4 file (H.264, key pictures
// every 12): playing is the thread's alike for both.
std::string playing_file(const std::string& kind) {
  if (kind == "mp4") {
    test_media::mp4_recipe recipe;
    recipe.width = 176;
    recipe.height = 144;
    recipe.frame_count = 48;
    recipe.audio = false;
    return test_media::mp4_for_test(recipe);
  }
  std::string error;
  auto disc = test_media::disc_in_cache(test_media::silent_disc("vldpplaying", 176, 144, {{0, 48}}), error);
  EXPECT_TRUE(disc) << error;
  return disc ? disc->video_files[0] : "";
}

class VldpPlaying : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    const std::string file = playing_file(GetParam());
    ASSERT_FALSE(file.empty());
    vldp_reset();
    vldp_set_cache_dir(ldp_test::own_scratch_dir().c_str());
    player = vldp_init(&host.info);
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(player->open_and_block(file.c_str()), 1);
    host.reset_records();
    host.info.timer_ms = 0;
  }
  void TearDown() override {
    player->shutdown();
    vldp_reset();
  }
  fake_host host;
  vldp_player_info* player = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Files, VldpPlaying, ::testing::Values("mpeg2", "mp4"),
                         [](const auto& info) { return info.param; });

TEST_P(VldpPlaying, HalfSpeedShowsEveryPictureForTwoPeriods) {
  ASSERT_EQ(player->play(0), 1);
  ASSERT_EQ(player->speedchange(0, 1), 1);
  const auto shown_at = host.pace(player, 0, 400);
  const std::vector<int> codes = codes_of(shown_at);
  ASSERT_GE(codes.size(), 8u);
  EXPECT_EQ(std::vector<int>(codes.begin(), codes.begin() + 8), (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3}));
  for (size_t i = 0; i + 1 < 8; ++i) EXPECT_EQ(shown_at[i].second, uint32_t(uint64_t(i + 1) * 1000000 / 29970));
}

TEST_P(VldpPlaying, DoubleSpeedShowsEverySecondPicture) {
  ASSERT_EQ(player->play(0), 1);
  ASSERT_EQ(player->speedchange(1, 0), 1);
  const std::vector<int> codes = codes_of(host.pace(player, 0, 400));
  ASSERT_GE(codes.size(), 6u);
  EXPECT_EQ(std::vector<int>(codes.begin(), codes.begin() + 6), (std::vector<int>{0, 2, 4, 6, 8, 10}));
}

TEST_P(VldpPlaying, SkipJumpsToItsFrameAtTheNextPeriod) {
  ASSERT_EQ(player->play(0), 1);
  const auto shown_at = host.pace(player, 0, 2000, 140, [](vldp_player_info* p) { p->skip(30); });
  const std::vector<int> codes = codes_of(shown_at);
  // 0..3 by 133 ms; then the skip: 30 and on, with no period missed.
  std::vector<int> expected;
  for (int f = 0; f <= 3; ++f) expected.push_back(f);
  for (int f = 30; f < 48; ++f) expected.push_back(f);
  EXPECT_EQ(codes, expected);
  for (size_t i = 0; i < shown_at.size() && shown_at[i].second < 2000; ++i)
    EXPECT_EQ(shown_at[i].second, uint32_t(uint64_t(i + 1) * 1000000 / 29970)) << i;
}

TEST_P(VldpPlaying, PauseStepAndResume) {
  ASSERT_EQ(player->play(0), 1);
  host.pace(player, 0, 100);  // frames 0, 1 and 2 by 100 ms
  ASSERT_EQ(player->pause(), 1);
  host.info.timer_ms = 150;
  for (int i = 0; i < 2000 && player->status.load() != VLDP_STAT_PAUSED; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(player->status.load(), VLDP_STAT_PAUSED);
  const int paused_on = fake_host::last_shown.load();
  ASSERT_EQ(player->step_forward(), 1);
  for (int i = 0; i < 2000 && fake_host::last_shown.load() == paused_on; ++i) {
    host.info.timer_ms = host.info.timer_ms + 34;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(fake_host::last_shown.load(), paused_on + 1);
  EXPECT_EQ(player->status.load(), VLDP_STAT_PAUSED);
  host.reset_records();
  ASSERT_EQ(player->play(1000), 1);
  const std::vector<int> codes = codes_of(host.pace(player, 1000, 1200));
  ASSERT_GE(codes.size(), 3u);
  EXPECT_EQ(codes[0], paused_on + 2);
  EXPECT_EQ(codes[1], paused_on + 3);
}

// Waits (a few seconds at most) for the thread to report `status`.
bool reaches(vldp_player_info* player, int status) {
  for (int i = 0; i < 5000 && player->status.load() != status; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return player->status.load() == status;
}

// Moves the host's player clock on in steps, giving the thread time to act on each.
void run_clock(fake_host& host, uint32_t from_ms, uint32_t to_ms) {
  for (uint32_t ms = from_ms; ms <= to_ms; ms += 17) {
    host.info.timer_ms = ms;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// A pause holds the frame the host's player was on when it posted it (the picture due by its
// clock), not the next picture the thread already had in hand; play then goes on with that one.
TEST_P(VldpPlaying, PauseHoldsTheFrameDueAtTheHostsClockAndPlayGoesOnWithTheNext) {
  ASSERT_EQ(player->search_and_block(5, 0), 1);
  host.reset_records();
  ASSERT_EQ(player->play(0), 1);
  host.pace(player, 0, 120);  // 6, 7 and 8 by 100 ms
  ASSERT_EQ(fake_host::last_shown.load(), 8);
  host.info.timer_ms = 120;  // the thread holds 9 for 133 ms
  ASSERT_EQ(player->pause(), 1);
  run_clock(host, 120, 400);
  ASSERT_TRUE(reaches(player, VLDP_STAT_PAUSED));
  EXPECT_EQ(fake_host::last_shown.load(), 8);
  EXPECT_EQ(player->current_frame.load(), 8u);
  EXPECT_EQ(host.shown_codes(), (std::vector<int>{6, 7, 8}));

  host.reset_records();
  ASSERT_EQ(player->play(1000), 1);
  const std::vector<int> codes = codes_of(host.pace(player, 1000, 1100));
  ASSERT_GE(codes.size(), 2u);
  EXPECT_EQ(codes[0], 9);
  EXPECT_EQ(codes[1], 10);
}

// However far behind the thread is, a pause still ends on the picture due at the pause's clock.
TEST_P(VldpPlaying, PauseCatchesUpToItsFrameWhenTheThreadIsBehind) {
  ASSERT_EQ(player->search_and_block(5, 0), 1);
  ASSERT_EQ(player->play(0), 1);
  // 6 falls due at 33 ms; by 200 ms six pictures have (6 to 11), and the pause comes then.
  host.info.timer_ms = 200;
  ASSERT_EQ(player->pause(), 1);
  run_clock(host, 200, 600);
  ASSERT_TRUE(reaches(player, VLDP_STAT_PAUSED));
  EXPECT_EQ(fake_host::last_shown.load(), 11);
  EXPECT_EQ(player->current_frame.load(), 11u);
}

// A search's target is shown however late the thread gets to it: it is what the search is for.
TEST_P(VldpPlaying, ASearchShowsItsTargetHoweverLate) {
  host.info.blank_during_searches = 1;
  fake_host::hold_busy_blank = true;
  const int held = fake_host::held.load();
  ASSERT_EQ(player->search(20, 0), 1);
  for (int i = 0; i < 5000 && fake_host::held.load() == held; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_GT(fake_host::held.load(), held);
  // Held at the search's blank, the thread falls five seconds behind the player clock.
  host.info.timer_ms = host.info.timer_ms + 5000;
  fake_host::hold_busy_blank = false;
  ASSERT_TRUE(reaches(player, VLDP_STAT_PAUSED));
  EXPECT_EQ(fake_host::last_shown.load(), 20);
}

// The frame loop waits while a search decodes its way to its picture or a file opens (so a busy
// machine does not run frame after frame while the thread waits for a core), but not while the
// thread only waits out a seek delay on the player clock, nor while it builds a file's index.
TEST_P(VldpPlaying, AFrameWaitsForASearchOrAnOpenButNotForASeekDelayOrAnIndexBuild) {
  host.info.blank_during_searches = 1;
  fake_host::hold_busy_blank = true;
  int held = fake_host::held.load();
  ASSERT_EQ(player->search(20, 0), 1);
  for (int i = 0; i < 5000 && fake_host::held.load() == held; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_GT(fake_host::held.load(), held);
  EXPECT_FALSE(lr_vldp_frame_ready()) << "the search has not decoded its picture";
  fake_host::hold_busy_blank = false;
  ASSERT_TRUE(reaches(player, VLDP_STAT_PAUSED));
  EXPECT_TRUE(ready_soon());

  // A seek delay of 500 ms: once the thread waits for the clock, the frame need not wait.
  ASSERT_EQ(player->search(30, 500), 1);
  const uint32_t now = host.info.timer_ms.load();
  for (int i = 0; i < 5000 && vldp_wait_timer.load() != now; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(vldp_wait_timer.load(), now);
  EXPECT_EQ(player->status.load(), VLDP_STAT_BUSY);
  EXPECT_TRUE(lr_vldp_frame_ready());
  host.info.timer_ms = now + 500;
  ASSERT_TRUE(reaches(player, VLDP_STAT_PAUSED));
  EXPECT_EQ(fake_host::last_shown.load(), 30);

  // Another file, indexed on opening: held at the blank that lets go of the open file, the open is
  // waited for; held at its index's first progress report, it is not.
  std::string error;
  auto other = test_media::disc_in_cache(test_media::silent_disc("vldpplaying2", 176, 144, {{0, 12}}), error);
  ASSERT_TRUE(other) << error;
  const auto held_after = [](int before) {
    for (int i = 0; i < 5000 && fake_host::held.load() == before; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return fake_host::held.load() > before;
  };
  fake_host::hold_busy_blank = true;
  fake_host::hold_progress = true;
  held = fake_host::held.load();
  ASSERT_EQ(player->open(other->video_files[0].c_str()), 1);
  ASSERT_TRUE(held_after(held));
  EXPECT_EQ(player->status.load(), VLDP_STAT_BUSY);
  EXPECT_FALSE(lr_vldp_frame_ready()) << "the file is being opened";
  held = fake_host::held.load();
  fake_host::hold_busy_blank = false;
  ASSERT_TRUE(held_after(held));
  EXPECT_EQ(player->status.load(), VLDP_STAT_BUSY);
  EXPECT_TRUE(lr_vldp_frame_ready()) << "the file's index is being built";
  fake_host::hold_progress = false;
  ASSERT_TRUE(reaches(player, VLDP_STAT_STOPPED));
  EXPECT_TRUE(ready_soon());
}

// Play after a search counts from its own clock value, far from the paused picture's: the frame
// loop must take the first picture of play as due one period after it, not when the old pause would
// have shown its picture again (frames would run on unpaced and leave the first pictures of play
// behind as late).
TEST_P(VldpPlaying, AFrameWaitsForTheFirstPictureOfPlayAfterASearch) {
  host.info.timer_ms = 5000;
  ASSERT_EQ(player->search_and_block(20, 0), 1);
  ASSERT_TRUE(reaches(player, VLDP_STAT_PAUSED));
  for (int i = 0; i < 5000 && vldp_next_due.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_GT(vldp_next_due.load(), 5000u) << "the paused picture's next showing";

  fake_host::hold_prepare = true;
  const int held = fake_host::held.load();
  host.info.timer_ms = 0;
  ASSERT_EQ(player->play(0), 1);
  for (int i = 0; i < 5000 && fake_host::held.load() == held; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_GT(fake_host::held.load(), held);
  // Picture 21 falls due at 33 ms. While the thread still prepares it, a frame waits (whatever the
  // clock); once it waits for its due time, a frame before 33 ms need not, and one after waits for
  // it to be shown.
  host.info.timer_ms = 20;
  EXPECT_FALSE(lr_vldp_frame_ready()) << "picture 21 is still being prepared";
  fake_host::hold_prepare = false;
  EXPECT_TRUE(ready_soon());
  EXPECT_NE(fake_host::last_shown.load(), 21);
  host.info.timer_ms = 50;
  EXPECT_FALSE(lr_vldp_frame_ready());
  vldp_clock_moved(50);
  EXPECT_TRUE(ready_soon());
  EXPECT_EQ(fake_host::last_shown.load(), 21);
}

TEST_P(VldpPlaying, PausedPictureIsShownAgainAfterALock) {
  ASSERT_EQ(player->search_and_block(5, 0), 1);
  ASSERT_EQ(player->lock(0), 1);
  ASSERT_EQ(player->unlock(0), 1);
  const int shown_before = fake_host::shown_count.load();
  for (int i = 0; i < 2000 && fake_host::shown_count.load() == shown_before; ++i) {
    host.info.timer_ms = host.info.timer_ms + 34;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_GT(fake_host::shown_count.load(), shown_before);
  EXPECT_EQ(fake_host::last_shown.load(), 5);
  EXPECT_EQ(player->status.load(), VLDP_STAT_PAUSED);
}

// The last picture of the file stays on for its period before the player stops (and the idle loop
// blanks the screen): the stop comes at a moment of the player clock, not whenever the thread ran
// out of data.
TEST_P(VldpPlaying, TheLastPictureStaysForItsPeriodBeforeThePlayerStops) {
  // 48 pictures at 29.97 per second from 0 ms: the last falls due at 1601 ms, its period ends at
  // 1634 ms.
  const uint32_t last_due = uint32_t(48ull * 1000000 / 29970), period_end = uint32_t(49ull * 1000000 / 29970);
  ASSERT_EQ(player->play(0), 1);
  const std::vector<int> codes = codes_of(host.pace(player, 0, period_end - 1));
  ASSERT_EQ(codes.size(), 48u);
  EXPECT_EQ(codes.back(), 47);
  EXPECT_TRUE(ready_soon());
  EXPECT_EQ(player->status.load(), VLDP_STAT_PLAYING) << "stopped before the last picture's period ended";
  const int blanks = fake_host::blank_count.load();
  EXPECT_GE(host.info.timer_ms.load(), last_due);
  host.info.timer_ms = period_end;
  vldp_clock_moved(period_end);
  ASSERT_TRUE(reaches(player, VLDP_STAT_STOPPED));
  EXPECT_TRUE(ready_soon());
  EXPECT_GT(fake_host::blank_count.load(), blanks) << "the idle loop's blank picture";
}

TEST_P(VldpPlaying, PlayAtTheEndOfTheFilePlaysItAgain) {
  const std::vector<int> first = codes_of(host.play_paced(player, 5000));
  ASSERT_EQ(first.size(), 48u);
  EXPECT_EQ(player->status.load(), VLDP_STAT_STOPPED);
  EXPECT_EQ(player->current_frame.load(), 0u);
  const std::vector<int> second = codes_of(host.play_paced(player, 5000));
  EXPECT_EQ(second, first);
}

}  // namespace

namespace {
TEST_P(VldpPlaying, FrameLoopPacingTest) {
  char text[256];
  lr_vldp_status_text(text, sizeof text);
  EXPECT_STREQ(text, "vldp status=2 timer=0 wait=4294967295 frame=0");
  EXPECT_TRUE(ready_soon());  // not playing
  ASSERT_EQ(player->play(0), 1);
  // Playing, the first picture falls due at 33 ms: once the thread waits at the clock's present
  // millisecond, the frame needs no more waiting.
  for (int i = 0; i < 2000 && vldp_wait_timer.load() != 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(lr_vldp_frame_ready());
  // Past the due time, the frame is ready again once the thread has shown the picture.
  host.info.timer_ms = 40;
  for (int i = 0; i < 2000 && !lr_vldp_frame_ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(lr_vldp_frame_ready());
  EXPECT_EQ(fake_host::last_shown.load(), 0);
  vldp_picture_taken();
  EXPECT_EQ(vldp_presented_picture.load(), vldp_shown_picture.load());
  EXPECT_EQ(vldp_presented_picture.load(), 0);
  player->shutdown();
  lr_vldp_status_text(text, sizeof text);
  EXPECT_STREQ(text, "vldp status=-1 timer=0 wait=4294967295 frame=0");
  EXPECT_TRUE(lr_vldp_frame_ready());
}
}  // namespace
