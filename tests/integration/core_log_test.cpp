// Log lines reach the front end's log interface tagged and at their level.
#include <gtest/gtest.h>

#include <regex>

#include "support/core_session.h"

namespace {

TEST(CoreLog, EveryLineIsTaggedAndEndsWithOneLineFeed) {
  SKIP_WITHOUT_CORE_INTERFACE();
  test_core::session s("core_log_lines");
  ASSERT_TRUE(s.open) << s.fe.error();
  ASSERT_TRUE(s.fe.load_game(test_core::content_without_framefile(s.scratch, "nosuch")));
  s.fe.run_frames(3);
  s.fe.unload_game();
  ASSERT_FALSE(s.fe.logs().empty());
  // A structured record names its function and line: "[Lorvek] name@123: text".
  const std::regex structured(R"(\[Lorvek\] ([A-Za-z_~][A-Za-z0-9_:<>~]*)@([0-9]+): [^\r\n]*\n)");
  const std::regex direct(R"(\[Lorvek\] [^\r\n]*\n)");
  for (const auto& l : s.fe.logs()) {
    EXPECT_GE(l.level, RETRO_LOG_DEBUG) << l.text;
    EXPECT_LE(l.level, RETRO_LOG_ERROR) << l.text;
    EXPECT_TRUE(std::regex_match(l.text, direct)) << l.text;
    if (l.text.find('@') != std::string::npos && l.text.find(": ") != std::string::npos &&
        l.text.find('@') < l.text.find(": ")) {
      EXPECT_TRUE(std::regex_match(l.text, structured)) << l.text;
    }
  }
}

TEST(CoreLog, TheLoadFailureIsReportedAtErrorLevel) {
  SKIP_WITHOUT_CORE_INTERFACE();
  test_core::session s("core_log_levels");
  ASSERT_TRUE(s.open) << s.fe.error();
  ASSERT_TRUE(s.fe.load_game(test_core::content_without_framefile(s.scratch, "nosuch")));
  const std::string reason = "No framefile for 'nosuch' under " + s.scratch + " (looked in framefile/ and vldp/)";
  // The text after the tag and, for a structured record, after "function@line: ".
  const std::regex line(R"(\[Lorvek\] (?:[A-Za-z_~][A-Za-z0-9_:<>~]*@[0-9]+: )?(.*)\n)");
  int reason_lines = 0, screen_lines = 0;
  for (const auto& l : s.fe.logs()) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(l.text, m, line)) << l.text;
    // Content loading's own lines are for the user: plain text, without a function@line.
    if (m[1].str() == reason) {
      EXPECT_EQ(l.level, RETRO_LOG_ERROR);
      EXPECT_EQ(l.text, "[Lorvek] " + reason + "\n");
      ++reason_lines;
    }
    if (m[1].str() == "The game cannot start; showing the error, then quitting") {
      EXPECT_EQ(l.level, RETRO_LOG_ERROR);
      EXPECT_EQ(l.text, "[Lorvek] The game cannot start; showing the error, then quitting\n");
      ++screen_lines;
    }
  }
  EXPECT_EQ(reason_lines, 1);
  EXPECT_EQ(screen_lines, 1);
}

TEST(CoreLog, TheKeptErrorArrivesAsARecordWithItsFunctionAndLine) {
  SKIP_WITHOUT_CORE_INTERFACE();
  // A disc for a game word the engine does not know: the engine reports its failure.
  std::string error;
  auto disc = test_core::game_disc("nosuchgame", error);
  ASSERT_TRUE(disc) << error;
  test_core::session s("core_log_record");
  ASSERT_TRUE(s.open) << s.fe.error();
  ASSERT_TRUE(s.fe.load_game(disc->framefile));
  ASSERT_FALSE(s.fe.messages().empty());
  const std::string kept = s.fe.messages()[0].text;
  if (kept == "The game could not start (see the log)") GTEST_SKIP() << "the engine kept no error text";
  const std::regex record(R"(\[Lorvek\] printerror@[0-9]+: (.*)\n)");
  int found = 0;
  for (const auto& l : s.fe.logs()) {
    std::smatch m;
    if (std::regex_match(l.text, m, record) && m[1].str() == kept) {
      EXPECT_EQ(l.level, RETRO_LOG_ERROR) << l.text;
      ++found;
    }
  }
  EXPECT_EQ(found, 1) << "no \"[Lorvek] printerror@<line>: " << kept << "\" line";
}

}  // namespace
