/*
 * Stands in for a driver by its name, overlay size, disc rate and options: the constructor and
 * set_version pick the short name from the factory's name table, while DIP banks and applied
 * options are simply stored for later queries. The free functions answer class questions for any
 * game. game_class_of finds the class and game_is_a climbs base_of from there, which is also how a
 * placeholder decides which options it takes.
 */
#include "game/placeholder_game.h"

#include <optional>

#include "game/drivers.h"

#include "ground/log.h"

namespace {

// The short name of the class's row with that variant.
const char* short_name_of(game_class driver, int variant) {
  for (const game_name_row& row : game_name_table())
    if (row.driver == driver && row.variant == variant) return row.short_name;
  // Null tells the callers to fall back: the constructor to the class name, set_version to the
  // base game.
  return nullptr;
}

// The base class each driver class derives from, where it derives from another driver.
std::optional<game_class> base_of(game_class driver) {
  using enum game_class;
  // Each call climbs one step, so sae gives ace, ace gives lair and lair gives nothing. The table
  // must stay free of cycles, or game_is_a would never end.
  switch (driver) {
    case ace:
    case dle11:
    case dle2:
    case lairalt:
      return lair;
    case sae:
      return ace;
    case aceeuro:
      return laireuro;
    case cliffalt:
    case cliffalt2:
    case cliff_ox:
    case gtg:
      return cliff;
    case sdqshort:
    case sdqshortalt:
      return superd;
    case ace91:
      return lair2;
    case astronh:
    case blazer:
    case galaxyp:
      return astron;
    case galaxy:
    case cobraab:
      return astronh;
    case badlandp:
      return badlands;
    case cobra:
    case roadblaster:
      return bega;
    case cobram3:
    case uvt:
      return mach3;
    default:
      return std::nullopt;
  }
}

constexpr Uint32 placeholder_overlay_width = 320;
constexpr Uint32 placeholder_overlay_height = 240;
constexpr Sint32 placeholder_overlay_colors = 256;
constexpr double placeholder_disc_fps = 29.97;

}  // namespace

placeholder_game::placeholder_game(game_class driver) : driver_(driver) {
  short_name = short_name_of(driver, no_variant);
  if (!short_name) short_name = game_class_name(driver);
  overlay_width = placeholder_overlay_width;
  overlay_height = placeholder_overlay_height;
  overlay_colors = placeholder_overlay_colors;
  disc_fps = placeholder_disc_fps;
}

void placeholder_game::set_version(int version) {
  if (const char* name = short_name_of(driver_, version))
    short_name = name;
  else
    game::set_version(version);
}

bool placeholder_game::set_bank(unsigned char which, unsigned char value) {
  // Banks 4 and up go to the base game, which also keeps the write inside banks_.
  if (which >= bank_count) return game::set_bank(which, value);
  banks_[which] = value;
  return true;
}

bool placeholder_game::takes_option(board_option option) const {
  using enum game_class;
  switch (option) {
    case board_option::overlay_scoreboard:
    case board_option::software_scoreboard:
      return game_is_a(this, lair) || game_is_a(this, thayers);
    case board_option::annunciator_bezel:
      return game_is_a(this, ace);
    case board_option::tq_keyboard:
    case board_option::no_speech:
      return game_is_a(this, thayers);
    case board_option::cliff_stretch:
      return game_is_a(this, cliff);
  }
  return false;
}

// The option's enum value is its bit position, so a value of 3 sets 8; values must stay below the
// width of the mask.
void placeholder_game::apply_option(board_option option) { applied_options_ |= 1u << unsigned(option); }

bool placeholder_game::option_applied(board_option option) const {
  return (applied_options_ & (1u << unsigned(option))) != 0;
}

std::optional<game_class> game_class_of(const game* g) {
  if (const auto* placeholder = dynamic_cast<const placeholder_game*>(g)) return placeholder->driver();
  return driver_class_of(g);
}

bool game_is_a(const game* g, game_class family) {
  // A galaxy game asked about astron passes galaxy, astronh and astron, then matches. A game
  // without a known class skips the loop and belongs to no family.
  for (std::optional<game_class> c = game_class_of(g); c; c = base_of(*c))
    if (*c == family) return true;
  return false;
}
