// The per-game default words a game started without a launcher gets.
#include <gtest/gtest.h>

#include <string>

#include "frontend/content_plan.h"
#include "support/case_names.h"

namespace {

struct defaults_case {
  const char* name;
  const char* game;
  const char* args;  // null: none
};

const defaults_case kDefaults[] = {
    // cobram3 is a mach3 board with one DIP bank: the cobra boards' "-bank 1" would stop it.
    {"cobram3 has its own", "cobram3", "-seek_frames_per_ms 20"},
    {"the cobra boards share theirs", "cobraconv", "-seek_frames_per_ms 20 -bank 0 00000000 -bank 1 01001000"},
    {"mach3", "mach3", "-min_seek_delay 1000 -seek_frames_per_ms 20 -bank 0 01000100"},
    {"whole names only", "lair2_315", nullptr},
    {"no part of a name", "cobr", nullptr},
    {"unknown", "nosuchgame", nullptr},
};

class GameDefaults : public ::testing::TestWithParam<defaults_case> {};

TEST_P(GameDefaults, AreThoseOfTheRowNamingTheGame) {
  const defaults_case& c = GetParam();
  const char* args = game_default_args(c.game);
  if (!c.args)
    EXPECT_EQ(args, nullptr);
  else
    EXPECT_STREQ(args, c.args);
}

INSTANTIATE_TEST_SUITE_P(Games, GameDefaults, ::testing::ValuesIn(kDefaults), test_names::by_name());

}  // namespace
