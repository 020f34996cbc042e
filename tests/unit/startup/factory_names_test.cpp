/*
 * Checks the lookups that turn a command-line word into a game, a player or a version request. One
 * reference table, expected_rows, drives two tests: the first compares it with game_name_table by
 * position, the second sends its words through find_game_word. The other tests carry small tables
 * of their own for aliases, unknown words, version words and player words. They share only
 * constant data, so their order does not matter.
 */
#include "game/factory_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// One expected table row. The driver is the text game_class_name gives for the row's class, and it
// often differs from the word: "sdq" makes "superd".
struct expected_row {
  const char* word;
  const char* driver;
  int variant;
  bool test;
};

// Every game word with the class it makes, its variant and whether the short-name test is made.
constexpr int none = no_variant;
// Rows stand in the order of the real table because they are compared by index, so a new game word
// needs its row at the same place here and both counts below raised. Similar words can make
// different classes: "lair_e" is lair with variant 3, while "lair_c" is lairalt with variant 3.
const expected_row expected_rows[] = {
    {"ace", "ace", none, true},           {"ace_a2", "ace", 2, true},          {"ace_a", "ace", 3, true},
    {"ace91", "ace91", none, true},       {"ace91_euro", "ace91", 1, true},    {"aceeuro", "aceeuro", none, true},
    {"astron", "astronh", none, true},    {"astronp", "astron", none, true},   {"badlandp", "badlandp", none, true},
    {"badlands", "badlands", none, true}, {"bega", "bega", none, true},        {"begar1", "bega", 2, true},
    {"blazer", "blazer", none, true},     {"cliff", "cliff", none, true},      {"cliffalt", "cliffalt", none, true},
    {"cliffalt2", "cliffalt2", none, true}, {"cliff_ox", "cliff_ox", none, true}, {"cobra", "cobra", none, true},
    {"cobraab", "cobraab", none, true},   {"cobraconv", "cobraconv", none, true}, {"cobram3", "cobram3", none, true},
    {"dle11", "dle11", none, true},       {"dle2", "dle2", none, false},       {"dle20", "dle2", 0, true},
    {"dle21", "dle2", 1, true},           {"esh", "esh", none, true},          {"eshalt", "esh", 2, true},
    {"eshalt2", "esh", 3, true},          {"eshfix7", "esh", 4, true},         {"eshfix7alt", "esh", 5, true},
    {"eshfix7alt2", "esh", 6, true},      {"galaxy", "galaxy", none, true},    {"galaxyp", "galaxyp", none, true},
    {"gpworld", "gpworld", none, true},   {"gtg", "gtg", none, true},          {"interstellar", "interstellar", none, true},
    {"lair", "lair", none, true},         {"lair_f", "lair", 2, true},         {"lair_e", "lair", 3, true},
    {"lair_d", "lairalt", 4, true},       {"lair_c", "lairalt", 3, true},      {"lair_b", "lairalt", 2, true},
    {"lair_a", "lairalt", 1, true},       {"lair_n1", "lairalt", 5, true},     {"lair_x", "lairalt", 6, true},
    {"lairalt", "lairalt", none, false},  {"laireuro", "laireuro", none, true}, {"lair_ita", "laireuro", 2, true},
    {"lair_d2", "laireuro", 3, true},     {"lair2", "lair2", none, true},      {"lair2_319_euro", "lair2", 8, true},
    {"lair2_319_span", "lair2", 9, true}, {"lair2_318", "lair2", 5, true},     {"lair2_316_euro", "lair2", 7, true},
    {"lair2_315", "lair2", 0, true},      {"lair2_314", "lair2", 3, true},     {"lair2_300", "lair2", 2, true},
    {"lair2_211", "lair2", 1, true},      {"mach3", "mach3", none, true},      {"roadblaster", "roadblaster", none, true},
    {"sae", "sae", none, true},           {"flarn", "flarn", none, true},      {"sdq", "superd", none, true},
    {"sdqshort", "sdqshort", none, true}, {"sdqshortalt", "sdqshortalt", none, true}, {"superdon", "superd", none, false},
    {"tq", "thayers", none, true},        {"tq_alt", "thayers", 2, true},      {"tq_swear", "thayers", 3, true},
    {"uvt", "uvt", none, true},
};

// The cast matters for bytes above 127: where char is signed they would reach toupper as negative
// numbers, for which its result is undefined.
std::string upper(std::string s) {
  for (auto& c : s) c = char(toupper(static_cast<unsigned char>(c)));
  return s;
}

TEST(FactoryNames, TableHoldsEveryGameWordInOrder) {
  const auto table = game_name_table();
  // Both sizes are asserted rather than expected: the loop indexes expected_rows up to the table's
  // size, so a longer table must end the test before it reads past the array.
  ASSERT_EQ(table.size(), 70u);
  ASSERT_EQ(std::size(expected_rows), 70u);
  std::set<std::string> distinct;
  for (size_t i = 0; i < table.size(); ++i) {
    const auto& want = expected_rows[i];
    EXPECT_STREQ(table[i].name, want.word);
    EXPECT_STREQ(game_class_name(table[i].driver), want.driver) << want.word;
    EXPECT_EQ(table[i].variant, want.variant) << want.word;
    EXPECT_EQ(table[i].short_name_test, want.test) << want.word;
    // Three rows skip this check: "dle2", "lairalt" and "superdon". Their game carries another
    // word as its short name, which AliasesKeepTheirClassShortName pins down.
    if (want.test) {
      EXPECT_STREQ(table[i].short_name, want.word) << "a tested row's game carries the word";
    }
    distinct.insert(want.word);
  }
  // A set drops repeats, so a word entered twice would leave 69 here.
  EXPECT_EQ(distinct.size(), 70u);
}

TEST(FactoryNames, EveryWordIsFoundIgnoringCase) {
  for (const auto& want : expected_rows) {
    // Each word is tried as written and in capitals, so "ace_a2" is also looked up as "ACE_A2";
    // both must lead to the row with the lower-case name.
    for (const std::string& word : {std::string(want.word), upper(want.word)}) {
      const game_name_row* row = find_game_word(word);
      ASSERT_NE(row, nullptr) << word;
      EXPECT_STREQ(row->name, want.word);
      // The three vocabularies must stay apart: a game word that was also a version or player word
      // would have two meanings on the command line.
      EXPECT_EQ(find_version_word(word), version_word::none);
      EXPECT_EQ(find_player_word(word), player_class::none);
    }
  }
}

// Several words can share one class, and the short name then follows the row, not the word typed:
// "dle2" and "dle21" both report "dle21". "astron" and "astronp" look crossed but are right: the
// first makes astronh, the second astron.
TEST(FactoryNames, AliasesKeepTheirClassShortName) {
  const struct {
    const char* word;
    const char* driver;
    const char* short_name;
  } cases[] = {
      {"dle2", "dle2", "dle21"},         {"dle21", "dle2", "dle21"},     {"lairalt", "lairalt", "lair_a"},
      {"lair_a", "lairalt", "lair_a"},   {"superdon", "superd", "sdq"},  {"sdq", "superd", "sdq"},
      {"astron", "astronh", "astron"},   {"astronp", "astron", "astronp"},
  };
  for (const auto& c : cases) {
    const game_name_row* row = find_game_word(c.word);
    ASSERT_NE(row, nullptr) << c.word;
    EXPECT_STREQ(game_class_name(row->driver), c.driver);
    EXPECT_STREQ(row->short_name, c.short_name);
  }
}

TEST(FactoryNames, UnknownWordsMakeNothing) {
  // Near misses show that the match covers the whole word: spaces are not trimmed ("lair "), a
  // longer word is not cut ("-Version2") and a known stem is not enough ("lair_z"). The accented
  // word brings in bytes outside ASCII.
  for (const char* word : {"", "ldp", "lai", "lair ", " lair", "lair_z", "dragon", "-Version2", "vldp", "lairé"}) {
    EXPECT_EQ(find_game_word(word), nullptr) << word;
    EXPECT_EQ(find_version_word(word), version_word::none) << word;
  }
}

// "-apiversion" ends in the same letters as "-version" yet has a value of its own, so the lookup
// may not settle for part of a word.
TEST(FactoryNames, VersionWords) {
  EXPECT_EQ(find_version_word("-apiversion"), version_word::api_version);
  EXPECT_EQ(find_version_word("-APIVersion"), version_word::api_version);
  EXPECT_EQ(find_version_word("-version"), version_word::version);
  EXPECT_EQ(find_version_word("-VERSION"), version_word::version);
  EXPECT_EQ(find_game_word("-version"), nullptr);
}

// The class name is not the word: "noldp" makes the class named "ldp", while the word "ldp" itself
// selects no player. For player_class::none the name must be an empty string and not null, since
// EXPECT_STREQ tells the two apart.
TEST(FactoryNames, PlayerWords) {
  const struct {
    const char* word;
    player_class player;
    const char* name;
  } cases[] = {
      {"vldp", player_class::vldp, "ldp_vldp"},         {"VLDP", player_class::vldp, "ldp_vldp"},
      {"noldp", player_class::noldp, "ldp"},            {"NoLdp", player_class::noldp, "ldp"},
      {"fast_noldp", player_class::fast_noldp, "fast_noldp"},
      {"ldp", player_class::none, ""},                  {"", player_class::none, ""},
      {"vldp2", player_class::none, ""},                {"lair", player_class::none, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(find_player_word(c.word), c.player) << c.word;
    EXPECT_STREQ(player_class_name(find_player_word(c.word)), c.name) << c.word;
  }
}

}  // namespace
