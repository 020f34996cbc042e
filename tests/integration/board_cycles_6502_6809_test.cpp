// The bega, begar1, cobra, roadblaster, cobraconv, badlands and badlandp games loaded in turn in
// one process, twice round, each running our board programs for a while: every load starts as
// the first one did (nothing a game sets survives into the next), and under the sanitizers none
// of them touches memory it does not own.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/board_roms.h"
#include "support/core_session.h"
#include "support/media_cache.h"

namespace {

using files = std::vector<board_roms::rom_file>;

files eight_kib(std::initializer_list<const char*> names) {
  files set;
  for (const char* n : names) set.push_back({n, 8192});
  return set;
}

struct game_case {
  const char* game;
  const char* board;  // tests/board_roms/<board>/<program>
  const char* program;
  std::vector<std::pair<const char*, files>> folders;  // the image laid out under each folder's names
};

std::vector<game_case> cases() {
  const files bega = eight_kib({"an05-3", "an04-3", "an03-3", "an02-3", "an01", "an00-3", "an06", "an0c", "an0b",
                                "an0a", "an09", "an08", "an07"});
  const files begar1 = eight_kib({"an05", "an04", "an03", "an02", "an01", "an00", "an06", "an0c", "an0b", "an0a",
                                  "an09", "an08", "an07"});
  const files badlands = {{"badlands.a13", 8192}, {"badlands.a14", 8192}, {"badlands.c8", 8192}, {"badlands.c4", 32}};
  const files badlandp = {{"bl_hit_7a.bin", 8192}, {"bl_hit_6a.bin", 8192}, {"bl_hit_9c.bin", 8192},
                          {"bl_hit_4f.bin", 32}};
  files cobraconv = eight_kib({"bd03", "bd02", "bd01", "bd00", "bd07", "bd06", "bd05", "bd04"});
  cobraconv.insert(cobraconv.end(), {{"vd0-c.bpr", 32}, {"vd0-t.bpr", 32}, {"lp4-2.pld", 554}});
  return {
      {"bega", "bega", "search_play", {{"bega", bega}}},
      {"begar1", "bega", "search_play", {{"begar1", begar1}, {"bega", bega}}},
      {"cobra", "cobra", "search_play",
       {{"cobra", eight_kib({"au03-2", "au02-2", "au01-2", "au00-2", "au06", "au0c", "au0b", "au0a", "au09", "au08",
                             "au07"})}}},
      {"roadblaster", "roadblaster", "search_play",
       {{"roadblaster", eight_kib({"01.bin", "00.bin", "02.bin", "05-08.bin", "04-07.bin", "03-06.bin"})}}},
      {"cobraconv", "cobraconv", "battery_search", {{"cobraconv", cobraconv}}},
      {"badlands", "badlands", "search_lamp_tone", {{"badlands", badlands}}},
      {"badlandp", "badlands", "search_lamp_tone", {{"badlandp", badlandp}}},
  };
}

struct load_summary {
  bool loaded = false;
  int last_frame = 0;
  size_t loud_batches = 0;
  bool operator==(const load_summary&) const = default;
};

TEST(BoardCycles6502And6809, EachGameLoadsAsItDidTheFirstTime) {
  SKIP_WITHOUT_CORE_INTERFACE();
  test_core::patient_decoder patient;
  std::string error;
  auto disc = test_media::disc_in_cache(test_media::silent_disc("cycles", 320, 240, {{0, 120}}), error);
  ASSERT_TRUE(disc) << error;
  test_core::session s("board_cycles_6502_6809");
  ASSERT_TRUE(s.open) << s.fe.error();
  s.fe.set_option("lorvek_prefer_samples", "disabled");
  const std::vector<game_case> games = cases();
  for (const game_case& g : games)
    for (const auto& [folder, set] : g.folders)
      ASSERT_TRUE(board_roms::lay_out(board_roms::image_path(g.board, g.program), set, s.scratch + "/roms/" + folder))
          << g.game;

  std::vector<load_summary> first;
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < games.size(); ++i) {
      SCOPED_TRACE(std::string(games[i].game) + ", round " + std::to_string(round));
      // The battery file a cobraconv run leaves would change the next run's search.
      std::filesystem::remove(s.scratch + "/save/lorvek/ram/cobraconv.gz");
      load_summary now;
      now.loaded = s.fe.load_game(test_core::board_content(*disc, s.scratch, games[i].game));
      const size_t batches_before = s.fe.audio_batches().size();
      s.fe.run_frames(150);
      now.last_frame = test_core::disc_frame_on(s.fe.last_picture());
      for (size_t b = batches_before; b < s.fe.audio_batches().size(); ++b) now.loud_batches += !s.fe.audio_batches()[b].silent;
      s.fe.unload_game();
      EXPECT_TRUE(now.loaded);
      if (round == 0)
        first.push_back(now);
      else
        EXPECT_EQ(now, first[i]) << "frame " << now.last_frame << " against " << first[i].last_frame;
    }
  }
  // Our programs search and play on the boards they were written for.
  for (size_t i = 0; i < first.size(); ++i) {
    if (std::string(games[i].game) != "badlandp") {
      EXPECT_GT(first[i].last_frame, 20) << games[i].game;
    }
  }
}

}  // namespace
