// The whole core per retro_run on the bega board (both 6502s running our program: the ACIA's search
// and play on the LDP-1000, a sprite moved every frame so the overlay is redrawn every frame, the
// sound CPU's tone on a PSG) on a 720x480 disc at 29.97 frames per second, beside raw decoding of
// the same pictures (board_run.h).
#include <string>
#include <vector>

#include "board_run.h"
#include "support/board_roms.h"

namespace {

bool start_bega(test_core::session& s, const test_media::test_disc& disc) {
  const std::vector<board_roms::rom_file> set = {
      {"an05-3", 8192}, {"an04-3", 8192}, {"an03-3", 8192}, {"an02-3", 8192}, {"an01", 8192},
      {"an00-3", 8192}, {"an06", 8192},   {"an0c", 8192},   {"an0b", 8192},   {"an0a", 8192},
      {"an09", 8192},   {"an08", 8192},   {"an07", 8192}};
  if (!board_roms::lay_out(board_roms::image_path("bega", "search_play"), set, s.scratch + "/roms/bega")) return false;
  return s.fe.load_game(test_core::framefile_with_commands(disc, s.scratch + "/vldp/bega", "", "bega"));
}

board_run::board_bench bega_bench() {
  test_media::disc_recipe recipe;
  recipe.game = "benchbega";
  recipe.width = 720;
  recipe.height = 480;
  recipe.files = {{0, 1200}};
  // Past the search (the launcher settings give it a second) and into play.
  return {"bega", recipe, start_bega, 180};
}

}  // namespace

int main(int argc, char** argv) { return board_run::main(argc, argv, bega_bench()); }
