/*
 * Turns the next two command-line words into the active game and the active player. Each factory
 * takes its word from the shared cursor, so the game must be made before the player. A false
 * result means start-up cannot go on, but an object may already be stored by then.
 */
#include "startup/factory.h"

#include <cstdio>

#include "game/drivers.h"
#include "game/factory_names.h"
#include "machine/game.h"
#include "ldp/ldp.h"
#include "ldp/ldp_vldp.h"
#include "script/flarn.h"
#include "startup/cmdline_words.h"
#include "ground/log.h"

namespace {

// The driver class of a row, or the scripted game for "flarn".
game* construct(const game_name_row& row) {
  game* g = row.driver == game_class::flarn ? new flarn : make_driver(row.driver);
  if (row.variant != no_variant) g->set_version(row.variant);
  return g;
}

ldp* construct(player_class kind) {
  switch (kind) {
    case player_class::fast_noldp:
      return new fast_noldp;
    case player_class::vldp:
      return new ldp_vldp;
    // Plain ldp serves the remaining kinds; none is rejected by cmdline_create_player before it
    // gets here.
    default:
      return new ldp;
  }
}

// Returns false even though printing worked: a version word makes no game, so cmdline_create_game
// has nothing to start.
bool print_versions(version_word word) {
  if (word == version_word::api_version) {
    std::fputs(version_engine_text(), stdout);
    std::fflush(stdout);
  } else {
    printline("%s", version_platform_text());
    printline("%s", version_sdl_text());
    printline("%s", version_sdl_text());
    printline("%s", version_core_text());
  }
  return false;
}

}  // namespace

bool cmdline_create_game() {
  const std::string text = cmdline_next_word();
  const char* word = text.c_str();

  if (const game_name_row* row = find_game_word(word)) {
    active_game = construct(*row);
    // On a mismatch the game stays in active_game; the engine's common tail deletes it.
    if (!row->short_name_test) return true;
    const char* short_name = active_game->get_short_name();
    if (words_equal(word, short_name)) return true;
    printerror("Developer ERROR : short game name does not match command-line game name and it should!");
    printline("Cmdline Game name is: %s; short game name is: %s", word, short_name);
    return false;
  }

  // Tried only after the game lookup, so a game row wins over a version word.
  const version_word version = find_version_word(word);
  if (version != version_word::none) return print_versions(version);

  printerror(string_printf("ERROR: Unknown game type specified : %s", word).c_str());
  printusage();
  return false;
}

bool cmdline_create_player() {
  const std::string word = cmdline_next_word();
  const player_class kind = find_player_word(word);
  if (kind == player_class::none) {
    printerror("ERROR: Unknown laserdisc player type specified");
    return false;
  }
  active_player = construct(kind);
  return true;
}
