// The game and player factories as the parse runs them: every game word makes its class with the
// right short name, the version words print and fail, unknown words fail with their messages.
#include <gtest/gtest.h>

#include <typeinfo>

#include "engine_parse_fixture.h"
#include "frontend/message.h"
#include "game/factory_names.h"
#include "game/cliff.h"
#include "game/drivers.h"
#include "game/lair.h"
#include "game/laireuro.h"
#include "game/thayers.h"
#include "ldp/ldp_vldp.h"
#include "script/flarn.h"

namespace {

using engine_test::parse_report;
using strings = std::vector<std::string>;

// Whether the running game is a driver of that type or of one derived from it.
template <class driver_type>
bool game_is_a() {
  // The pointer form of dynamic_cast gives null both for a game of another type and when
  // active_game itself is null, so the result is false with no game made, and nothing throws.
  return dynamic_cast<const driver_type*>(active_game) != nullptr;
}

class EngineFactory : public engine_test::ParseTest {
 protected:
  // The player defaults to "noldp", so a test about game words needs no disc set-up. The home
  // folder goes under root because the parse creates it, and each call replaces the active_game
  // and active_player that the tests look at afterwards.
  parse_report make(const std::string& game, const std::string& player = "noldp") {
    return parse({game, player, "-homedir", root + "/home"});
  }
};

TEST_F(EngineFactory, EveryGameWordMakesItsClassWithItsShortName) {
  // Pinning the row count makes an added or dropped game word fail here, where the loop alone
  // would just cover fewer rows.
  ASSERT_EQ(game_name_table().size(), 70u);
  for (const game_name_row& row : game_name_table()) {
    const parse_report r = make(row.name);
    EXPECT_TRUE(r.result) << row.name;
    EXPECT_TRUE(r.errors.empty()) << row.name;
    // This has to be an ASSERT, because the lines below dereference active_game.
    ASSERT_NE(active_game, nullptr) << row.name;
    // The scripted game is a class of the script engine, beside the drivers.
    if (row.driver == game_class::flarn)
      EXPECT_NE(dynamic_cast<const flarn*>(active_game), nullptr) << row.name;
    else
      EXPECT_EQ(driver_class_of(active_game), row.driver) << row.name;
    EXPECT_STREQ(active_game->get_short_name(), row.short_name) << row.name;
    // The table also records whether the typed word equals the short name. The two can differ:
    // "dle2" makes a game whose short name is "dle21".
    EXPECT_EQ(words_equal(row.name, active_game->get_short_name()), row.short_name_test) << row.name;
  }
}

TEST_F(EngineFactory, WordsMatchIgnoringCase) {
  EXPECT_TRUE(make("LAIR", "VLDP").result);
  // The short name comes from the class and not from the typed word, so "LAIR" still gives "lair"
  // in lower case.
  EXPECT_STREQ(active_game->get_short_name(), "lair");
  EXPECT_TRUE(active_player->is_vldp());
}

TEST_F(EngineFactory, AliasesKeepTheirClassShortName) {
  const struct {
    const char* word;
    const char* short_name;
    game_class driver;
  } cases[] = {
      {"astron", "astron", game_class::astronh},  {"astronp", "astronp", game_class::astron},
      {"dle2", "dle21", game_class::dle2},        {"dle21", "dle21", game_class::dle2},
      {"lairalt", "lair_a", game_class::lairalt}, {"lair_a", "lair_a", game_class::lairalt},
      {"superdon", "sdq", game_class::superd},    {"sdq", "sdq", game_class::superd},
  };
  // The first two rows look swapped but are what is expected: the word "astron" makes
  // game_class::astronh and "astronp" makes game_class::astron. Renaming either by its word would
  // break the mapping.
  for (const auto& c : cases) {
    ASSERT_TRUE(make(c.word).result) << c.word;
    EXPECT_STREQ(active_game->get_short_name(), c.short_name) << c.word;
    EXPECT_EQ(driver_class_of(active_game), c.driver) << c.word;
  }
}

TEST_F(EngineFactory, DerivedClassesAreTheirBaseClassToo) {
  ASSERT_TRUE(make("sae").result);
  EXPECT_TRUE(game_is_a<ace>());
  EXPECT_TRUE(game_is_a<lair>());
  EXPECT_FALSE(game_is_a<thayers>());
  // The European classes form a tree of their own: aceeuro is a laireuro, but a cast to lair
  // fails, so code that tests for lair does not pick it up.
  ASSERT_TRUE(make("aceeuro").result);
  EXPECT_TRUE(game_is_a<laireuro>());
  EXPECT_FALSE(game_is_a<lair>());
  ASSERT_TRUE(make("cliff_ox").result);
  EXPECT_TRUE(game_is_a<cliff>());
}

TEST_F(EngineFactory, VersionWordPrintsFourLinesAndFails) {
  const parse_report r = make("-version");
  EXPECT_FALSE(r.result);
  EXPECT_TRUE(r.errors.empty());
  // The size check guards the iterator arithmetic below, since end() - 4 on a shorter list would
  // be undefined. Comparing just the last four notes lets the parse print others before them.
  ASSERT_GE(r.notes.size(), 4u);
  EXPECT_EQ(strings(r.notes.end() - 4, r.notes.end()),
            (strings{"libretro", "SDL3 (static)", "SDL3 (static)", "libretro core 0.2.0"}));
  EXPECT_EQ(active_game, nullptr);
}

TEST_F(EngineFactory, ApiVersionWordWritesTheEngineVersionAndFails) {
  ::testing::internal::CaptureStdout();
  const parse_report r = make("-ApiVersion");
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_FALSE(r.result);
  EXPECT_TRUE(r.errors.empty());
  // The text is compared whole, so even a trailing newline after the version would fail.
  EXPECT_EQ(out, "3.0.2-libretro");
}

TEST_F(EngineFactory, UnknownGameWordReportsAndShowsTheUsage) {
  // The kept message outlives a parse, so it is cleared first; otherwise text from an earlier load
  // could satisfy the check below.
  lr_message_reset();
  const parse_report r = make("nosuch");
  EXPECT_FALSE(r.result);
  EXPECT_EQ(r.errors, strings{"ERROR: Unknown game type specified : nosuch"});
  EXPECT_EQ(lr_kept_message(), "ERROR: Unknown game type specified : nosuch");
  EXPECT_TRUE(log_usage_shown());
  EXPECT_EQ(active_game, nullptr);
  // The game word is judged before the player word, so "noldp" is valid here and still no player
  // is made.
  EXPECT_EQ(active_player, nullptr);
}

TEST_F(EngineFactory, EmptyCommandLineIsAnUnknownGame) {
  const parse_report r = parse({});
  EXPECT_FALSE(r.result);
  EXPECT_EQ(r.errors, strings{"ERROR: Unknown game type specified : "});
}

TEST_F(EngineFactory, TheGameWordIsNeverCut) {
  const parse_report r = make(std::string(200, 'z'));
  EXPECT_EQ(r.errors, strings{"ERROR: Unknown game type specified : " + std::string(200, 'z')});
}

// The usage text silences printerror only for the rest of its own load: the next load reports
// its errors and keeps its on-screen message again.
TEST_F(EngineFactory, TheNextLoadAfterTheUsageTextStillReportsItsErrors) {
  make("nosuch");
  ASSERT_TRUE(log_usage_shown());
  // This stands in for the start of the next load. It must come after the usage check above and
  // before the second make, whose errors would otherwise still be silenced.
  log_reset_for_load();
  lr_message_reset();
  const parse_report r = make("lair", "ldp");
  EXPECT_FALSE(r.result);
  EXPECT_EQ(r.errors, strings{"ERROR: Unknown laserdisc player type specified"});
  EXPECT_EQ(lr_kept_message(), "ERROR: Unknown laserdisc player type specified");
}

TEST_F(EngineFactory, PlayerWords) {
  ASSERT_TRUE(make("lair", "fast_noldp").result);
  EXPECT_NE(dynamic_cast<fast_noldp*>(active_player), nullptr);
  EXPECT_FALSE(active_player->is_vldp());
  ASSERT_TRUE(make("lair", "NoLdp").result);
  // typeid compares the exact dynamic type, whereas a dynamic_cast to ldp would also accept a
  // player derived from it.
  EXPECT_EQ(typeid(*active_player), typeid(ldp));
  ASSERT_TRUE(make("lair", "vldp").result);
  EXPECT_NE(dynamic_cast<ldp_vldp*>(active_player), nullptr);
  EXPECT_TRUE(active_player->is_vldp());

  // "ldp" is the name of the class that "noldp" makes, yet it is not an accepted word itself.
  for (const std::string word : {"ldp", ""}) {
    const parse_report r = make("lair", word);
    EXPECT_FALSE(r.result) << word;
    EXPECT_EQ(r.errors, strings{"ERROR: Unknown laserdisc player type specified"}) << word;
    EXPECT_NE(active_game, nullptr) << "the game made before the refusal is the main routine's to delete";
    EXPECT_EQ(active_player, nullptr);
  }
  // With no player word at all the refusal is the same as for an empty one.
  const parse_report missing = parse({"lair"});
  EXPECT_FALSE(missing.result);
  EXPECT_EQ(missing.errors, strings{"ERROR: Unknown laserdisc player type specified"});
}

}  // namespace
