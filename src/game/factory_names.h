// The fixed name lists of the game and player factories: which driver class (and variant) each
// command-line game word makes, the two version words, and the three player words. Words compare
// ignoring ASCII case; the first equal row wins. Pure data, no state.
#pragma once
#include <cstddef>
#include <span>
#include <string_view>

enum class game_class {
  ace, ace91, aceeuro, astronh, astron, badlandp, badlands, bega, blazer, cliff, cliffalt, cliffalt2,
  cliff_ox, cobra, cobraab, cobraconv, cobram3, dle11, dle2, esh, galaxy, galaxyp, gpworld, gtg,
  interstellar, lair, lairalt, laireuro, lair2, mach3, roadblaster, sae, flarn, superd, sdqshort,
  sdqshortalt, thayers, uvt,
};

struct game_name_row {
  const char* name;        // the command-line word
  game_class driver;       // the class to construct
  int variant;             // passed to the class's set_version; no_variant when none
  bool short_name_test;    // whether the new game's short name must equal the word
  const char* short_name;  // the short name the new game carries
};

constexpr int no_variant = -1;

// All 70 game words, in the order they are tried.
std::span<const game_name_row> game_name_table();
// The first row whose name equals the word ignoring case; null when none does.
const game_name_row* find_game_word(std::string_view word);
// The class's name as the drivers spell it ("astronh", "ldp_vldp" ...).
const char* game_class_name(game_class driver);

// The two words that print version texts instead of making a game.
enum class version_word { none, api_version, version };
version_word find_version_word(std::string_view word);

enum class player_class { none, fast_noldp, noldp, vldp };
player_class find_player_word(std::string_view word);
const char* player_class_name(player_class player);

// ASCII case-insensitive equality, as the factories compare words.
bool words_equal(std::string_view a, std::string_view b);
