// The whole core per retro_run on the mach3 board (its 8086 running our program of searches, BCD
// frame and target reads and play, its two 6502 sound CPUs running ours, the PR-8210, the
// characters and sprite over the disc) on a 720x480 disc at 29.97 frames per second, beside raw
// decoding of the same pictures (board_run.h).
#include "board_run.h"
#include "support/mach3_set.h"

namespace {

bool start_mach3(test_core::session& s, const test_media::test_disc& disc) {
  return mach3_set::lay_out(s.scratch + "/roms/mach3") &&
         s.fe.load_game(test_core::board_content(disc, s.scratch, "mach3"));
}

board_run::board_bench mach3_bench() {
  test_media::disc_recipe recipe;
  recipe.game = "benchmach3";
  recipe.width = 720;
  recipe.height = 480;
  // The program plays from frame 302 once it has read its target block at 2438.
  recipe.files = {{0, 1200}, {2380, 80}};
  // Past the program's start-up and into play.
  return {"mach3", recipe, start_mach3, 180};
}

}  // namespace

int main(int argc, char** argv) { return board_run::main(argc, argv, mach3_bench()); }
