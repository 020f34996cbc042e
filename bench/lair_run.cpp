// The whole core per retro_run on the lair board (its Z80 running our search-and-play program, the
// LD-V1000, the PSG, the overlay scoreboard) on a 720x480 disc at 23.976 frames per second, beside
// raw decoding of the same pictures (board_run.h).
#include "board_run.h"
#include "support/board_roms.h"

int main(int argc, char** argv) {
  board_bench::board lair;
  lair.name = "lair";
  lair.disc.game = "benchlair";
  lair.disc.width = 720;
  lair.disc.height = 480;
  lair.disc.rate_num = 24000;
  lair.disc.rate_den = 1001;
  lair.disc.files = {{0, 900}};
  // Past the search (the launcher settings give it a second) and into play.
  lair.content = [](test_core::session& s, const test_media::test_disc& disc) -> std::string {
    const std::vector<board_roms::rom_file> set = {
        {"dl_f2_u1.bin", 8192}, {"dl_f2_u2.bin", 8192}, {"dl_f2_u3.bin", 8192}, {"dl_f2_u4.bin", 8192}};
    if (!board_roms::lay_out(board_roms::image_path("lair", "search_play"), set, s.scratch + "/roms/lair")) return "";
    return test_core::framefile_with_commands(disc, s.scratch + "/vldp/lair", "");
  };
  return board_bench::run_board_bench(argc, argv, lair);
}
