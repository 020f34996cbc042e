// Many loads in one process: each load behaves like the first.
#include <gtest/gtest.h>

#include "support/core_session.h"

namespace {

// Boils each load down to a load_summary, whose defaulted equality covers the load result, the
// picture and audio batch counts, the picture hashes and the message texts. The first test keeps
// one session open and holds later summaries against the first for the same content; the second
// builds a new session each round.
struct load_summary {
  bool loaded = false;
  size_t pictures = 0, batches = 0;
  std::vector<uint64_t> hashes;
  std::vector<std::string> messages;
  bool operator==(const load_summary&) const = default;
};

load_summary run_one(headless::frontend& fe, const std::string& content, uint64_t frames) {
  load_summary s;
  // A failed load is only recorded here; the caller asserts on it once the summary is back.
  s.loaded = fe.load_game(content);
  fe.run_frames(frames);
  s.pictures = fe.pictures().size();
  s.batches = fe.audio_batches().size();
  for (const auto& p : fe.pictures()) s.hashes.push_back(p.hash);
  for (const auto& m : fe.messages()) s.messages.push_back(m.text);
  fe.unload_game();
  return s;
}

TEST(LoadCycles, FiftyLoadsAndUnloadsInOneProcess) {
  SKIP_WITHOUT_CORE_INTERFACE();
  std::string error;
  auto disc = test_core::game_disc("lair", error);
  ASSERT_TRUE(disc) << error;

  test_core::session s("load_cycles");
  ASSERT_TRUE(s.open) << s.fe.error();
  const std::string contents[] = {test_core::content_without_framefile(s.scratch, "nosuch"), disc->framefile};
  load_summary first[2];
  for (int cycle = 0; cycle < 50; ++cycle) {
    // Even cycles load the content without a framefile, odd ones the disc, so cycle 2 is compared
    // with cycle 0 and cycle 3 with cycle 1.
    const int which = cycle % 2;
    load_summary now = run_one(s.fe, contents[which], 4);
    ASSERT_TRUE(now.loaded) << "cycle " << cycle;
    EXPECT_EQ(now.pictures, 4u) << "cycle " << cycle;
    EXPECT_EQ(now.batches, 4u) << "cycle " << cycle;
    if (cycle < 2)
      first[which] = now;
    else
      EXPECT_EQ(now, first[which]) << "cycle " << cycle << " differs from the first load of " << contents[which];
  }
}

TEST(LoadCycles, OpeningAndClosingTheLibraryAgain) {
  SKIP_WITHOUT_CORE_INTERFACE();
  for (int round = 0; round < 3; ++round) {
    test_core::session s("library_cycles");
    ASSERT_TRUE(s.open) << s.fe.error();
    ASSERT_TRUE(s.fe.load_game(test_core::content_without_framefile(s.scratch)));
    EXPECT_EQ(s.fe.run_frames(2), 2u);
    ASSERT_EQ(s.fe.messages().size(), 2u) << "round " << round;
    // No unload_game comes before this, so the core is closed straight after running a loaded
    // game.
    s.fe.close_core();
  }
}

}  // namespace
