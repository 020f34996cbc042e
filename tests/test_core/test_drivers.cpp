// The product's game factory is left untouched: the test core is linked with
// --wrap=cmdline_create_game, and the wrapper below swaps the placeholder the factory made for a
// test driver's word for that driver.
#include "test_drivers.h"

#include "game/placeholder_game.h"
#include "startup/factory.h"

namespace {

struct test_driver_row {
  game_class driver;
  game* (*make)(const char* short_name);
};

const test_driver_row test_driver_rows[] = {
    {game_class::lair, make_overlay_scoreboard_game},
    {game_class::gpworld, make_disc_recipe_game},
};

}  // namespace

// The factory's own maker, and this core's wrapper around it.
extern "C" bool __real__Z19cmdline_create_gamev();

extern "C" bool __wrap__Z19cmdline_create_gamev() {
  if (!__real__Z19cmdline_create_gamev()) return false;
  const auto* made = dynamic_cast<const placeholder_game*>(active_game);
  if (!made) return true;
  for (const test_driver_row& row : test_driver_rows) {
    if (made->driver() != row.driver) continue;
    game* test_driver = row.make(made->get_short_name());
    delete active_game;
    active_game = test_driver;
    break;
  }
  return true;
}
