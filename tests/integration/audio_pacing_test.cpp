// Sound per frame: 735 or 736 stereo frames, so that 44100 Hz and 60000/1001 frames per second
// never drift apart.
#include <gtest/gtest.h>

#include "support/core_session.h"
#include "support/media_cache.h"

namespace {

TEST(AudioPacing, TheFormulaGivesTheKnownSequence) {
  std::vector<size_t> first8;
  for (uint64_t n = 1; n <= 8; ++n) first8.push_back(test_core::audio_frames_for(n));
  // Each count is the growth of the running total n * 735.735 (44100 * 1001 / 60000) rounded down:
  // 735, 1471, 2207, 2942, so the fourth frame gets 2942 - 2207 = 735.
  EXPECT_EQ(first8, (std::vector<size_t>{735, 736, 736, 735, 736, 736, 736, 735}));
  size_t total = 0;
  for (uint64_t n = 1; n <= 1000; ++n) total += test_core::audio_frames_for(n);
  // 1000 * 735.735 is a whole number, so a rounding error that built up over the frames would show
  // here.
  EXPECT_EQ(total, 735735u);
}

// The error screen does not follow the formula: 20 frames give 14700 stereo frames, where the
// formula would give 14714.
TEST(AudioPacing, ErrorScreenSendsSilenceOf735FramesEveryFrame) {
  SKIP_WITHOUT_CORE_INTERFACE();
  test_core::session s("audio_error_screen");
  ASSERT_TRUE(s.open) << s.fe.error();
  ASSERT_TRUE(s.fe.load_game(test_core::content_without_framefile(s.scratch)));
  s.fe.run_frames(20);
  ASSERT_EQ(s.fe.audio_batches().size(), 20u);
  for (const auto& a : s.fe.audio_batches()) {
    EXPECT_EQ(a.frames, 735u);
    EXPECT_TRUE(a.silent);
  }
}

TEST(AudioPacing, ARunningGameFollowsTheFrameFormulaExactly) {
  SKIP_WITHOUT_CORE_INTERFACE();
  test_media::disc_recipe recipe;
  recipe.game = "lair2";  // the test core's board without ROMs
  recipe.files = {{0, 120}};
  std::string error;
  auto disc = test_media::disc_in_cache(recipe, error);
  ASSERT_TRUE(disc) << error;
  test_core::session s("audio_running_game", 2, test_core::blank_board_core());
  ASSERT_TRUE(s.open) << s.fe.error();
  ASSERT_TRUE(s.fe.load_game(disc->framefile));
  // A message after loading is taken to mean that no game is running, which skips the test instead
  // of failing it.
  if (!s.fe.messages().empty())
    GTEST_SKIP() << "no game runs on the test disc yet: " << s.fe.messages()[0].text;
  s.fe.run_frames(1000);
  // Must stop the test on a mismatch, since the loop below indexes batches 0 to 999 unchecked.
  ASSERT_EQ(s.fe.audio_batches().size(), 1000u);
  size_t total = 0;
  for (uint64_t n = 1; n <= 1000; ++n) {
    EXPECT_EQ(s.fe.audio_batches()[n - 1].frames, test_core::audio_frames_for(n)) << "frame " << n;
    total += s.fe.audio_batches()[n - 1].frames;
  }
  EXPECT_EQ(total, 735735u);
}

}  // namespace
