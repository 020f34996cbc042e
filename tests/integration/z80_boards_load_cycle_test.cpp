// The astron family, gpworld and interstellar loaded one after another in one process, twice
// round: each game starts and runs on its ROM set of our own programs, and its second load shows
// the same pictures as its first, whatever ran in between (no board state survives its game). Run
// under the sanitizers, the same rounds check that nothing a board allocates, reads or writes goes
// astray across loads.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/board_fixture.h"
#include "support/board_sets.h"
#include "support/core_session.h"

namespace {

const char* const kGames[] = {"astronp", "blazer", "galaxyp", "astron", "galaxy", "cobraab", "gpworld", "interstellar"};
// A second and a half: past the first searches.
constexpr uint64_t kFrames = 90;

struct load_record {
  bool loaded = false;
  uint64_t frames = 0;
  std::vector<uint64_t> hashes;
  size_t shutdowns = 0;
  bool operator==(const load_record&) const = default;
};

class Z80BoardsLoadCycle : public test_core::silent_disc_board {
 protected:
  Z80BoardsLoadCycle() : silent_disc_board("z80boards", 320, 240, 60) {}
};

TEST_F(Z80BoardsLoadCycle, EveryGameLoadsInTurnAndAgainAsAtFirst) {
  test_core::session s("z80_boards_load_cycle");
  ASSERT_TRUE(s.open) << s.fe.error();
  s.fe.set_option("lorvek_blank_searches", "disabled");
  std::map<std::string, std::string> contents;
  for (const char* game : kGames) {
    ASSERT_TRUE(board_sets::lay_out(game, s.scratch + "/roms")) << game;
    contents[game] = test_core::board_content(*disc, s.scratch, game);
  }
  std::map<std::string, load_record> first;
  for (int round = 0; round < 2; ++round) {
    for (const char* game : kGames) {
      load_record r;
      r.loaded = s.fe.load_game(contents[game]);
      r.frames = s.fe.run_frames(kFrames);
      for (const headless::picture_record& p : s.fe.pictures()) r.hashes.push_back(p.hash);
      r.shutdowns = s.fe.shutdown_requests().size();
      s.fe.unload_game();
      EXPECT_TRUE(r.loaded) << game;
      EXPECT_EQ(r.frames, kFrames) << game;
      EXPECT_EQ(r.shutdowns, 0u) << game;
      if (round == 0)
        first[game] = r;
      else
        EXPECT_EQ(r, first[game]) << game << " shows other pictures on its second load";
    }
  }
}

}  // namespace
