// The product's game factory is left untouched: the test core is linked with
// --wrap=cmdline_create_game, and the wrapper below swaps the real driver the factory made for a
// test driver's word for that test driver.
#include "test_drivers.h"

#include "game/drivers.h"
#include "machine/cpu.h"
#include "machine/game.h"
#include "startup/factory.h"

namespace {

struct test_driver_row {
  game_class driver;
  game* (*make)(const char* short_name);
};

const test_driver_row test_driver_rows[] = {
    {game_class::lair, make_overlay_scoreboard_game},
    {game_class::gpworld, make_disc_recipe_game},
    {game_class::lair2, make_blank_board_game},
};

}  // namespace

// The factory's own maker, and this core's wrapper around it.
extern "C" bool __real__Z19cmdline_create_gamev();

extern "C" bool __wrap__Z19cmdline_create_gamev() {
  if (!__real__Z19cmdline_create_gamev()) return false;
  const std::optional<game_class> made = driver_class_of(active_game);
  for (const test_driver_row& row : test_driver_rows) {
    if (made != row.driver) continue;
    game* test_driver = row.make(active_game->get_short_name());
    delete active_game;
    // A real board this driver stands in for added its CPUs; they go with the board.
    cpu_reset_globals();
    active_game = test_driver;
    break;
  }
  return true;
}
