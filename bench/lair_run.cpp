// The whole core per retro_run on the lair board (its Z80 running our search-and-play program, the
// LD-V1000, the PSG, the overlay scoreboard) on a 720x480 disc at 23.976 frames per second, beside
// raw decoding of the same pictures (board_run.h).
#include <string>
#include <vector>

#include "board_run.h"
#include "support/board_roms.h"

namespace {

bool start_lair(test_core::session& s, const test_media::test_disc& disc) {
  const std::vector<board_roms::rom_file> set = {
      {"dl_f2_u1.bin", 8192}, {"dl_f2_u2.bin", 8192}, {"dl_f2_u3.bin", 8192}, {"dl_f2_u4.bin", 8192}};
  if (!board_roms::lay_out(board_roms::image_path("lair", "search_play"), set, s.scratch + "/roms/lair")) return false;
  return s.fe.load_game(test_core::framefile_with_commands(disc, s.scratch + "/vldp/lair", ""));
}

board_run::board_bench lair_bench() {
  test_media::disc_recipe recipe;
  recipe.game = "benchlair";
  recipe.width = 720;
  recipe.height = 480;
  recipe.rate_num = 24000;
  recipe.rate_den = 1001;
  recipe.files = {{0, 900}};
  // Past the search (the launcher settings give it a second) and into play.
  return {"lair", recipe, start_lair, 180};
}

}  // namespace

int main(int argc, char** argv) { return board_run::main(argc, argv, lair_bench()); }
