// The whole core per retro_run: the lair board (its Z80 running our search-and-play program, the
// LD-V1000, the PSG, the overlay scoreboard) on a 720x480 disc at 23.976 fps, pictures composed by
// the CPU compositor, beside raw libmpeg2 decoding of the same pictures in the same run. The target
// is at most 1.5 ms per retro_run on one core.
//
//   bench_lair_run              all cores, then the same again pinned to one core (a child run)
//   bench_lair_run --one-core   pinned to the core it starts on only
#include "board_run.h"

int main(int argc, char** argv) {
  board_bench::setup lair;
  lair.game = "lair";
  lair.board = "lair";
  lair.program = "search_play";
  lair.roms = {{"dl_f2_u1.bin", 8192}, {"dl_f2_u2.bin", 8192}, {"dl_f2_u3.bin", 8192}, {"dl_f2_u4.bin", 8192}};
  lair.disc.game = "benchlair";
  lair.disc.width = 720;
  lair.disc.height = 480;
  lair.disc.rate_num = 24000;
  lair.disc.rate_den = 1001;
  lair.disc.files = {{0, 900}};
  lair.warm_up_runs = 180;  // past the search (the launcher settings give it a second) and into play
  return board_bench::main_of(argc, argv, lair);
}
