// The whole core per retro_run: the bega board (both 6502s running our program: the ACIA's search
// and play on the LDP-1000, a sprite moved every frame so the overlay is redrawn every frame, the
// sound CPU's tone on a PSG) on a 720x480 disc at 29.97 fps, pictures composed by the CPU
// compositor, beside raw libmpeg2 decoding of the same pictures in the same run. The target is at
// most 1.5 ms per retro_run on one core.
//
//   bench_bega_run              all cores, then the same again pinned to one core (a child run)
//   bench_bega_run --one-core   pinned to the core it starts on only
#include "board_run.h"

int main(int argc, char** argv) {
  board_bench::setup bega;
  bega.game = "bega";
  bega.board = "bega";
  bega.program = "search_play";
  bega.roms = {{"an05-3", 8192}, {"an04-3", 8192}, {"an03-3", 8192}, {"an02-3", 8192}, {"an01", 8192},
               {"an00-3", 8192}, {"an06", 8192},   {"an0c", 8192},   {"an0b", 8192},   {"an0a", 8192},
               {"an09", 8192},   {"an08", 8192},   {"an07", 8192}};
  bega.disc.game = "benchbega";
  bega.disc.width = 720;
  bega.disc.height = 480;
  bega.disc.files = {{0, 1200}};
  bega.warm_up_runs = 180;  // past the search (the launcher settings give it a second) and into play
  return board_bench::main_of(argc, argv, bega);
}
