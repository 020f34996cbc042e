// The whole core per retro_run on the mach3 board (its 8086 running our program of searches, BCD
// frame and target reads and play, its two 6502 sound CPUs running ours, the PR-8210, the
// characters and sprite over the disc) on a 720x480 disc at 29.97 frames per second, beside raw
// decoding of the same pictures (board_run.h).
#include "board_run.h"
#include "support/mach3_set.h"

int main(int argc, char** argv) {
  board_bench::board mach3;
  mach3.name = "mach3";
  mach3.disc.game = "benchmach3";
  mach3.disc.width = 720;
  mach3.disc.height = 480;
  // The program plays from frame 302 once it has read its target block at 2438.
  mach3.disc.files = {{0, 1200}, {2380, 80}};
  mach3.content = [](test_core::session& s, const test_media::test_disc& disc) -> std::string {
    if (!mach3_set::lay_out(s.scratch + "/roms/mach3")) return "";
    return test_core::board_content(disc, s.scratch, "mach3");
  };
  return board_bench::run_board_bench(argc, argv, mach3);
}
