// Core options reach the engine's arguments whichever way the front end offers them.
#include <gtest/gtest.h>

#include "support/core_session.h"

namespace {

// Checks how an option setting ends up on the engine's command line by loading a game and reading
// the arguments back from the core's log. Each option_case sets up the front end before the load,
// and the test then looks for whole words in the line that engine_arguments returns.
std::string engine_arguments(const headless::frontend& fe) {
  const std::string tag = "Engine arguments: ";
  for (const auto& l : fe.logs())
    if (auto at = l.text.find(tag); at != std::string::npos && l.level == RETRO_LOG_INFO) {
      // The leading space lets the first argument match a search such as " -fastboot " too. It
      // also makes a found line never empty, so an empty result means that no such line was
      // logged.
      std::string words(1, ' ');
      words.append(l.text, at + tag.size());
      return words;
    }
  return {};
}

struct option_case {
  unsigned version;
  bool answer;              // the front end answers GET_VARIABLE
  const char* fastboot;     // value offered for "lorvek_fastboot" (null: the declared default)
  bool expect_fastboot;
};

class OptionArguments : public ::testing::TestWithParam<option_case> {};

TEST_P(OptionArguments, FastBootWordFollowsTheOption) {
  SKIP_WITHOUT_CORE_INTERFACE();
  const option_case& c = GetParam();
  std::string error;
  auto disc = test_core::game_disc("lair", error);
  ASSERT_TRUE(disc) << error;
  test_core::session s("option_arguments", c.version);
  s.fe.set_answer_variables(c.answer);
  // A null value leaves the option unset, which the first case uses to test the default.
  if (c.fastboot) s.fe.set_option("lorvek_fastboot", c.fastboot);
  ASSERT_TRUE(s.open) << s.fe.error();
  ASSERT_TRUE(s.fe.load_game(disc->framefile));
  const std::string args = engine_arguments(s.fe);
  ASSERT_FALSE(args.empty()) << "no \"Engine arguments\" line";
  EXPECT_EQ(args.find(" -fastboot ") != std::string::npos, c.expect_fastboot) << args;
  // The other two engine options keep their defaults (enabled) in every case.
  EXPECT_NE(args.find(" -prefer_samples "), std::string::npos) << args;
  EXPECT_NE(args.find(" -blank_searches "), std::string::npos) << args;
}

// The last case offers "disabled" to a front end that does not answer, so the default holds and
// the word is still expected.
INSTANTIATE_TEST_SUITE_P(Versions, OptionArguments,
                         ::testing::Values(option_case{2, true, nullptr, true}, option_case{2, true, "disabled", false},
                                           option_case{1, true, "disabled", false},
                                           option_case{0, true, "disabled", false},
                                           option_case{0, true, "enabled", true},
                                           option_case{2, false, "disabled", true}));

}  // namespace
