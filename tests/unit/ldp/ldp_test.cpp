// The generic player: its millisecond clock (vblanks and frame advance at each disc rate), speed,
// search texts, skips, steps and the blocking search's time limits.
#include <gtest/gtest.h>

#include "ldp/framemod.h"
#include "ldp_fakes.h"
#include "machine/cpu.h"
#include "machine/player_link.h"

namespace {
using ldp_test::clock_and_game;
using ldp_test::recording_player;

// Runs `ticks` ticks and returns the frame after each tick on which it changed.
std::vector<std::pair<uint32_t, uint32_t>> frame_changes(recording_player& player, clock_and_game& env,
                                                         uint32_t first_tick, uint32_t ticks) {
  std::vector<std::pair<uint32_t, uint32_t>> changes;
  uint32_t frame = player.frame();
  for (uint32_t t = first_tick; t < first_tick + ticks; ++t) {
    // Set before the tick runs, so that a vblank during it is recorded under this tick's number.
    env.the_game.tick_now = t;
    player.pre_think();
    // The assignment inside the pair also moves the baseline, so one change is recorded once and
    // not again on the following ticks.
    if (player.frame() != frame) changes.push_back({t, frame = player.frame()});
  }
  return changes;
}

TEST(LdpClock, VblanksFallOnTheirTicksAndThinkOnEvery) {
  clock_and_game env(29970);
  recording_player player;
  ASSERT_TRUE(player.pre_init());
  // One field lasts 1000 / 59.94 = 16.68 ms. After the first vblank at tick 1 the others fall on
  // the whole part of k * 16.68: 16, 33, 50, 66 and so on, without the rounding adding up.
  for (uint32_t t = 1; t <= 150; ++t) {
    env.the_game.tick_now = t;
    player.pre_think();
  }
  // 59.94 Hz from the first tick on: no gap of two fields after the first vblank.
  EXPECT_EQ(env.the_game.vblank_ticks, (std::vector<uint32_t>{1, 16, 33, 50, 66, 83, 100, 116, 133, 150}));
  EXPECT_EQ(player.thinks, 150u);
}

TEST(LdpClock, FrameAdvancePerDiscRate) {
  struct row {
    uint32_t fpks;
    std::vector<uint32_t> ms_since_play_at_advance;
  };
  // At 29.97 the frame moves on every second vblank after the first that follows play; at other
  // rates when ms_since_play reaches k * 1000000 / fpks.
  for (const row& r : {row{25000, {40, 80, 120, 160}}, row{23976, {41, 83, 125, 166}}}) {
    clock_and_game env(r.fpks);
    recording_player player;
    player.pre_init();
    ASSERT_TRUE(player.pre_search(100, true));
    player.pre_play();
    std::vector<uint32_t> at;
    uint32_t frame = player.frame();
    // The limit of 200 ticks ends the loop even if the frame never moves; the comparison of the
    // lists then fails instead of the test hanging.
    for (int t = 0; t < 200 && at.size() < r.ms_since_play_at_advance.size(); ++t) {
      player.pre_think();
      if (player.frame() != frame) {
        frame = player.frame();
        at.push_back(player.get_ms_since_play());
        EXPECT_EQ(frame, 100 + at.size());
      }
    }
    EXPECT_EQ(at, r.ms_since_play_at_advance) << r.fpks;
  }
  clock_and_game env(29970);
  recording_player player;
  player.pre_init();
  player.pre_search(100, true);
  player.pre_play();
  // Vblanks at 1, 16, 33, 50, 66, 83, 100: the first follows play, then every second one advances.
  const auto changes = frame_changes(player, env, 1, 120);
  EXPECT_EQ(changes, (std::vector<std::pair<uint32_t, uint32_t>>{{33, 101}, {66, 102}, {100, 103}}));
}

TEST(LdpClock, HalfSpeedHoldsEveryFrameForTwoPeriods) {
  clock_and_game env(29970);
  recording_player player;
  player.pre_init();
  player.pre_change_speed(1, 2);
  player.pre_search(100, true);
  player.pre_play();
  std::vector<uint32_t> frames;
  uint32_t advances = 0;
  for (int t = 0; t < 400 && frames.size() < 5; ++t) {
    const uint32_t before = player.get_vblanks_since_frame_change();
    player.pre_think();
    // While a frame is held its number does not change, so the end of a period is seen by the
    // vblank count dropping from at least 1 to 0. That is how 101 and 102 can each appear twice in
    // the list.
    if (before >= 1 && player.get_vblanks_since_frame_change() == 0 && ++advances) frames.push_back(player.frame());
  }
  EXPECT_EQ(frames, (std::vector<uint32_t>{101, 101, 102, 102, 103}));
}

TEST(LdpClock, SpeedFractions) {
  struct row {
    unsigned num, den;
    uint32_t step, hold;
    std::pair<unsigned, unsigned> sent;
  };
  // A whole multiple n/1 gives a step of n - 1, as 2/1 gives 1, and a fraction 1/n gives a hold of
  // n - 1, as 1/3 gives 2. The other ratios here, including those with a zero, fall back to normal
  // speed, and the back end is sent 1/1.
  const row rows[] = {{2, 1, 1, 0, {2, 1}}, {1, 3, 0, 2, {1, 3}}, {3, 2, 0, 0, {1, 1}},
                      {0, 1, 0, 0, {1, 1}}, {1, 0, 0, 0, {1, 1}}, {1, 1, 0, 0, {1, 1}}};
  for (const row& r : rows) {
    clock_and_game env(29970);
    recording_player player;
    player.pre_init();
    // Starting from 5/1 leaves a step behind, so the rows that expect a step of 0 show that a new
    // speed clears the old one.
    player.pre_change_speed(5, 1);
    EXPECT_TRUE(player.pre_change_speed(r.num, r.den));
    EXPECT_EQ(player.step(), r.step) << r.num << "/" << r.den;
    EXPECT_EQ(player.hold(), r.hold) << r.num << "/" << r.den;
    EXPECT_EQ(player.last_speed, r.sent);
  }
}

TEST(LdpSearch, TextRules) {
  struct row {
    const char* text;
    uint32_t frame;
  };
  // Up to six digits are read whole, but of seven only the first five count. Reading stops at the
  // first character that is not a digit, so "12a45" gives 12, and text without digits gives frame
  // 0.
  for (const row& r : {row{"123456", 123456}, row{"1234567", 12345}, row{"42", 42}, row{"00007", 7},
                       row{"", 0}, row{"12a45", 12}}) {
    clock_and_game env(29970);
    recording_player player;
    player.pre_init();
    const uint32_t frame = ldp::frame_of_text(r.text);
    EXPECT_EQ(frame, r.frame) << r.text;
    // The search does not block, yet the player is paused right after it, because the fake reports
    // SEARCH_SUCCESS unless a test sets another result.
    ASSERT_TRUE(player.pre_search(frame, false)) << r.text;
    EXPECT_EQ(player.get_status(), LDP_PAUSED);
    EXPECT_EQ(player.frame(), r.frame) << r.text;
  }
}

TEST(LdpSearch, SameFrameWhilePausedCallsNoBackEnd) {
  clock_and_game env(29970);
  recording_player player;
  player.pre_init();
  ASSERT_TRUE(player.pre_search(500, true));
  ASSERT_EQ(player.searches.size(), 1u);
  // The repeated search succeeds although the list of searches stays at one entry: the player is
  // already paused on frame 500.
  EXPECT_TRUE(player.pre_search(500, true));
  EXPECT_EQ(player.searches.size(), 1u);
  EXPECT_EQ(player.start(), 500u);
}

TEST(LdpSearch, PendingSearchRefusesSearchAndPlay) {
  clock_and_game env(29970);
  recording_player player;
  player.pre_init();
  // A busy result keeps the first search open, so the second must be refused before it reaches the
  // back end, and play must leave the status at LDP_SEARCHING.
  player.search_result = SEARCH_BUSY;
  ASSERT_TRUE(player.pre_search(10, false));
  EXPECT_FALSE(player.pre_search(20, false));
  player.pre_play();
  EXPECT_EQ(player.get_status(), LDP_SEARCHING);
  EXPECT_EQ(player.searches.size(), 1u);
}

TEST(LdpSearch, PlainPlayerTakesTwoSecondsAndABusyOneGivesUpAfterSeven) {
  {
    clock_and_game env(29970);
    ldp player;
    player.pre_init();
    // The clock advances only when it is moved, so the difference measures the time the search
    // itself waited, however fast the machine is.
    const uint64_t start = clock_and_game::now;
    ASSERT_TRUE(player.pre_search(300, true));
    EXPECT_GT(clock_and_game::now - start, 2000u);
    EXPECT_LT(clock_and_game::now - start, 2100u);
    EXPECT_EQ(player.get_status(), LDP_PAUSED);
    EXPECT_EQ(player.get_current_frame(), 300u);
  }
  {
    clock_and_game env(29970);
    fast_noldp player;
    player.pre_init();
    const uint64_t start = clock_and_game::now;
    ASSERT_TRUE(player.pre_search(300, true));
    // This player's blocking search ends without moving the clock at all.
    EXPECT_EQ(clock_and_game::now, start);
  }
  {
    clock_and_game env(29970);
    recording_player player;
    player.pre_init();
    player.search_result = SEARCH_BUSY;
    const uint64_t start = clock_and_game::now;
    // Giving up does not cancel the search: the call returns false after exactly 7000 ms, but the
    // status stays LDP_SEARCHING.
    EXPECT_FALSE(player.pre_search(300, true));
    EXPECT_EQ(clock_and_game::now - start, 7000u);
    EXPECT_EQ(player.get_status(), LDP_SEARCHING);
  }
}

TEST(LdpSkip, SkipForwardWhilePlaying) {
  clock_and_game env(29970);
  recording_player player;
  player.pre_init();
  // A skip is refused here because nothing is playing yet.
  EXPECT_FALSE(player.pre_skip_forward(10));
  player.pre_search(500, true);
  player.pre_play();
  ASSERT_TRUE(player.pre_skip_forward(10));
  ASSERT_EQ(player.skips.size(), 1u);
  // The back end gets both the distance and the target, 500 + 10 = 510.
  EXPECT_EQ(player.skips[0], (std::pair<uint32_t, uint32_t>{10, 510}));
  uint32_t frame = player.frame();
  // The frame was taken after the skip, so the loop runs to the next ordinary advance. Ending on
  // 511 shows that counting goes on from 510 and not from 500.
  for (int t = 0; t < 200 && player.frame() == frame; ++t) player.pre_think();
  EXPECT_EQ(player.frame(), 511u);
}

TEST(LdpStep, StepsCrossFiveDigitsAndStopAtTheEnds) {
  clock_and_game env(29970);
  recording_player player;
  player.pre_init();
  player.pre_search(99999, true);
  player.pre_step_forward();
  EXPECT_EQ(player.searches.back(), 100000u);
  EXPECT_EQ(player.frame(), 100000u);
  player.pre_step_backward();
  EXPECT_EQ(player.frame(), 99999u);

  recording_player at_zero;
  at_zero.pre_init();
  // A step back from frame 0 searches for 0 again; an unsigned subtraction would wrap round to
  // 0xFFFFFFFF.
  at_zero.pre_step_backward();
  EXPECT_EQ(at_zero.searches.back(), 0u);

  recording_player at_end;
  at_end.pre_init();
  // Adding one to this frame would wrap to 0, and 999999 is the last frame that six digits can
  // hold. Neither step may reach the back end, so the list of searches stays empty.
  at_end.set_frame(0xFFFFFFFFu);
  at_end.pre_step_forward();
  at_end.set_frame(999999);
  at_end.pre_step_forward();
  EXPECT_TRUE(at_end.searches.empty());
}

TEST(LdpFrameText, BoundedToSixDigits) {
  char text[frame_text_size];
  EXPECT_TRUE(ldp::format_frame(42, text));
  EXPECT_STREQ(text, "00042");
  EXPECT_TRUE(ldp::format_frame(123456, text));
  EXPECT_STREQ(text, "123456");
  // Seven digits do not fit: the call fails and leaves an empty string, not a shortened number or
  // the text from the call before.
  EXPECT_FALSE(ldp::format_frame(1234567, text));
  EXPECT_STREQ(text, "");
  EXPECT_TRUE(ldp::format_frame6(42, text));
  EXPECT_STREQ(text, "000042");
}

TEST(LdpShutdown, StopOnQuitStopsOnce) {
  clock_and_game env(29970);
  recording_player player;
  player.set_stop_on_quit(true);
  player.pre_init();
  player.pre_search(100, true);
  // The search left the player paused on frame 100, so both the stopped status and the return to
  // frame 0 come from the shutdown.
  player.pre_shutdown();
  EXPECT_EQ(player.get_status(), LDP_STOPPED);
  EXPECT_EQ(player.frame(), 0u);
  player.pre_shutdown();
}

TEST(LdpFrameAdjusted, AddsOneAfterAVblankWhilePlaying) {
  clock_and_game env(29970);
  recording_player player;
  player.pre_init();
  player.pre_search(100, true);
  EXPECT_EQ(player.get_current_frame_adjusted(), 100u);
  player.pre_play();
  player.pre_think();  // the vblank after play restarts the count
  player.pre_think();
  EXPECT_EQ(player.get_current_frame_adjusted(), 100u);
  // Two ticks have already run, so 13 more end just before the vblank at 16. The frame itself
  // would not move until tick 33, so the 101 read after that vblank is the adjustment alone.
  for (int t = 0; t < 13; ++t) player.pre_think();  // to tick 15
  EXPECT_EQ(player.get_current_frame_adjusted(), 100u);
  player.pre_think();  // the vblank at tick 16
  EXPECT_EQ(player.get_current_frame_adjusted(), 101u);
}

TEST(LdpFrameMod, SearchesAreConverted) {
  clock_and_game env(29970);
  set_framemod(FRAMEMOD_PAL_SA);
  recording_player player;
  player.pre_init();
  player.pre_search(1000, true);
  EXPECT_EQ(player.searches.back(), 1043u);
  EXPECT_EQ(player.frame(), 1043u);
  // The conversion is global state, and left in place it would shift the frames that later tests
  // search for.
  framemod_reset();
}

TEST(LdpRate, ZeroDiscRatePlaysAsNtsc) {
  // A disc rate of 0 cannot serve as a divisor. At 29.97 the first advance comes at tick 33, so 60
  // ticks are enough to see frame 11.
  clock_and_game env(0);
  recording_player player;
  player.pre_init();
  player.pre_search(10, true);
  player.pre_play();
  const auto changes = frame_changes(player, env, 1, 60);
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.front().second, 11u);
}

}  // namespace

namespace {
TEST(PlayerLink, ReachesTheCurrentPlayerAndNothingWithoutOne) {
  // These three calls run before any player is set, so active_player must still be null when this
  // test begins.
  EXPECT_EQ(player_link::status(), LDP_ERROR);
  player_link::tick_1ms();
  EXPECT_TRUE(player_link::lock_overlay(100));
  clock_and_game env(29970);
  recording_player player;
  player.pre_init();
  active_player = &player;
  player.pre_search(10, true);
  player_link::play();
  EXPECT_EQ(player_link::status(), LDP_PLAYING);
  player_link::tick_1ms();
  EXPECT_EQ(player.thinks, 2u);  // one from play, one from the tick
  player_link::pause();
  EXPECT_EQ(player_link::status(), LDP_PAUSED);
  // The player is a local object, so the global pointer has to be cleared before it goes out of
  // scope.
  active_player = nullptr;
}
}  // namespace
