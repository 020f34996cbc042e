/*
 * Turns command-line words into game rows, version requests and player classes by linear search
 * through constant tables, and turns classes back into their names. Every word search goes through
 * words_equal, so all of them share one rule for a match. The class names are found by using the
 * enum value as an array index, which ties the order of those arrays to the enums in the header.
 * Returned rows and names point at static data, so callers need not free or copy them.
 */
#include "game/factory_names.h"

#include <array>

namespace {

using enum game_class;
// Kept distinct from 0, which is a real variant: "dle20" and "lair2_315" both use it.
constexpr int none = no_variant;

// Rows without the short-name test are aliases whose class keeps another short name.
constexpr std::array<game_name_row, 70> game_rows = {{
    {"ace", ace, none, true, "ace"},
    {"ace_a2", ace, 2, true, "ace_a2"},
    {"ace_a", ace, 3, true, "ace_a"},
    {"ace91", ace91, none, true, "ace91"},
    {"ace91_euro", ace91, 1, true, "ace91_euro"},
    {"aceeuro", aceeuro, none, true, "aceeuro"},
    {"astron", astronh, none, true, "astron"},
    {"astronp", astron, none, true, "astronp"},
    {"badlandp", badlandp, none, true, "badlandp"},
    {"badlands", badlands, none, true, "badlands"},
    {"bega", bega, none, true, "bega"},
    {"begar1", bega, 2, true, "begar1"},
    {"blazer", blazer, none, true, "blazer"},
    {"cliff", cliff, none, true, "cliff"},
    {"cliffalt", cliffalt, none, true, "cliffalt"},
    {"cliffalt2", cliffalt2, none, true, "cliffalt2"},
    {"cliff_ox", cliff_ox, none, true, "cliff_ox"},
    {"cobra", cobra, none, true, "cobra"},
    {"cobraab", cobraab, none, true, "cobraab"},
    {"cobraconv", cobraconv, none, true, "cobraconv"},
    {"cobram3", cobram3, none, true, "cobram3"},
    {"dle11", dle11, none, true, "dle11"},
    {"dle2", dle2, none, false, "dle21"},
    {"dle20", dle2, 0, true, "dle20"},
    {"dle21", dle2, 1, true, "dle21"},
    {"esh", esh, none, true, "esh"},
    {"eshalt", esh, 2, true, "eshalt"},
    {"eshalt2", esh, 3, true, "eshalt2"},
    {"eshfix7", esh, 4, true, "eshfix7"},
    {"eshfix7alt", esh, 5, true, "eshfix7alt"},
    {"eshfix7alt2", esh, 6, true, "eshfix7alt2"},
    {"galaxy", galaxy, none, true, "galaxy"},
    {"galaxyp", galaxyp, none, true, "galaxyp"},
    {"gpworld", gpworld, none, true, "gpworld"},
    {"gtg", gtg, none, true, "gtg"},
    {"interstellar", interstellar, none, true, "interstellar"},
    {"lair", lair, none, true, "lair"},
    {"lair_f", lair, 2, true, "lair_f"},
    {"lair_e", lair, 3, true, "lair_e"},
    {"lair_d", lairalt, 4, true, "lair_d"},
    {"lair_c", lairalt, 3, true, "lair_c"},
    {"lair_b", lairalt, 2, true, "lair_b"},
    {"lair_a", lairalt, 1, true, "lair_a"},
    {"lair_n1", lairalt, 5, true, "lair_n1"},
    {"lair_x", lairalt, 6, true, "lair_x"},
    {"lairalt", lairalt, none, false, "lair_a"},
    {"laireuro", laireuro, none, true, "laireuro"},
    {"lair_ita", laireuro, 2, true, "lair_ita"},
    {"lair_d2", laireuro, 3, true, "lair_d2"},
    {"lair2", lair2, none, true, "lair2"},
    {"lair2_319_euro", lair2, 8, true, "lair2_319_euro"},
    {"lair2_319_span", lair2, 9, true, "lair2_319_span"},
    {"lair2_318", lair2, 5, true, "lair2_318"},
    {"lair2_316_euro", lair2, 7, true, "lair2_316_euro"},
    {"lair2_315", lair2, 0, true, "lair2_315"},
    {"lair2_314", lair2, 3, true, "lair2_314"},
    {"lair2_300", lair2, 2, true, "lair2_300"},
    {"lair2_211", lair2, 1, true, "lair2_211"},
    {"mach3", mach3, none, true, "mach3"},
    {"roadblaster", roadblaster, none, true, "roadblaster"},
    {"sae", sae, none, true, "sae"},
    {"flarn", flarn, none, true, "flarn"},
    {"sdq", superd, none, true, "sdq"},
    {"sdqshort", sdqshort, none, true, "sdqshort"},
    {"sdqshortalt", sdqshortalt, none, true, "sdqshortalt"},
    {"superdon", superd, none, false, "sdq"},
    {"tq", thayers, none, true, "tq"},
    {"tq_alt", thayers, 2, true, "tq_alt"},
    {"tq_swear", thayers, 3, true, "tq_swear"},
    {"uvt", uvt, none, true, "uvt"},
}};

// Indexed by game_class, so each name must stand at its enumerator's position. Two swapped names
// would still compile, because the check below compares only the number of entries.
constexpr const char* class_names[] = {
    "ace", "ace91", "aceeuro", "astronh", "astron", "badlandp", "badlands", "bega", "blazer", "cliff",
    "cliffalt", "cliffalt2", "cliff_ox", "cobra", "cobraab", "cobraconv", "cobram3", "dle11", "dle2", "esh",
    "galaxy", "galaxyp", "gpworld", "gtg", "interstellar", "lair", "lairalt", "laireuro", "lair2", "mach3",
    "roadblaster", "sae", "flarn", "superd", "sdqshort", "sdqshortalt", "thayers", "uvt",
};
// uvt has the value 37, so 38 names are required. The count is taken from uvt, which therefore has
// to stay the last enumerator for the check to cover them all.
static_assert(std::size(class_names) == size_t(game_class::uvt) + 1);

// Indexed by player_class in the order none, fast_noldp, noldp, vldp. These are class names and
// not always the command-line words: noldp gives "ldp" and vldp gives "ldp_vldp".
constexpr const char* player_names[] = {"", "fast_noldp", "ldp", "ldp_vldp"};
// Tried in this order; each word makes the class beside it.
constexpr struct {
  // Compared as a whole, so "noldp" does not match the end of "fast_noldp".
  const char* word;
  player_class player;
} player_words[] = {{"fast_noldp", player_class::fast_noldp}, {"noldp", player_class::noldp}, {"vldp", player_class::vldp}};

// Changes A-Z alone and passes every other character through, so the result does not depend on the
// locale.
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

}  // namespace

bool words_equal(std::string_view a, std::string_view b) {
  // Has to come before the loop, which uses a's length to index both words and would read past the
  // end of a shorter b. It also rules out prefixes: "esh" and "eshalt" differ at once, 3 against
  // 6. Two empty words are equal.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

std::span<const game_name_row> game_name_table() { return game_rows; }

// The row found need not carry a class of the same name: "astron" gives astronh and "sdq" gives
// superd. Several words can share a class and differ by variant; "ESHALT" gives esh with variant
// 2, which esh::set_version turns into row 1 of its ROM table. An empty word matches no row and
// returns null.
const game_name_row* find_game_word(std::string_view word) {
  for (const auto& row : game_rows)
    if (words_equal(word, row.name)) return &row;
  return nullptr;
}

// There is no range check, so the value must be one of the declared enumerators.
const char* game_class_name(game_class driver) { return class_names[size_t(driver)]; }

// The leading dash is part of the word; "version" without it gives none.
version_word find_version_word(std::string_view word) {
  if (words_equal(word, "-apiversion")) return version_word::api_version;
  if (words_equal(word, "-version")) return version_word::version;
  return version_word::none;
}

// An unknown word gives none, which the caller can tell apart from all three real players.
player_class find_player_word(std::string_view word) {
  for (const auto& entry : player_words)
    if (words_equal(word, entry.word)) return entry.player;
  return player_class::none;
}

const char* player_class_name(player_class player) { return player_names[size_t(player)]; }
