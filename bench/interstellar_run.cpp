// The whole core per retro_run on the interstellar board (three Z80s at 3.072 MHz running our
// programs, the latches between them, two TMS9919s, the LD-V1000 searching and then playing) on a
// 720x480 disc at 29.97 frames per second with its soundtrack, beside raw decoding of the same
// pictures (board_run.h).
#include "board_run.h"
#include "support/board_sets.h"

namespace {

bool start_interstellar(test_core::session& s, const test_media::test_disc& disc) {
  return board_sets::lay_out("interstellar", s.scratch + "/roms") &&
         s.fe.load_game(test_core::board_content(disc, s.scratch, "interstellar"));
}

board_run::board_bench interstellar_bench() {
  test_media::disc_recipe recipe;
  recipe.game = "benchinterstellar";
  recipe.width = 720;
  recipe.height = 480;
  recipe.files = {{0, 900}};
  // Past the search (the launcher settings give it at least a second) and into play.
  return {"interstellar", recipe, start_interstellar, 240};
}

}  // namespace

int main(int argc, char** argv) { return board_run::main(argc, argv, interstellar_bench()); }
