// The host functions built so far, called from a script through a recording host.
#include <gtest/gtest.h>

#include <fstream>

#include "engine_rig.h"
#include "video/video_settings.h"

namespace {

using script_test::engine_rig;

// Runs host functions from Lua on a recording rig and checks what they return, print or pass to
// the host. A script goes in through start() or a later run(), and its effects collect in the
// rig's lists, such as printed, bezel_calls and waits_ms, until the rig is gone. Within a test the
// checks therefore build on each other, and several compare the whole list so that an ignored call
// must leave no trace.
TEST(HostFunctions, DebugPrintPrintsTheTextAsItStands) {
  engine_rig rig;
  rig.start("debugPrint('50% done %s %d %n') debugPrint(42) debugPrint() debugPrint('a', 'b') debugPrint({})");
  // Just the calls with a single string or number print. The '%' sequences come out unchanged, so
  // the text must never be used as a format string.
  EXPECT_EQ(rig.printed, (std::vector<std::string>{"FLARN: 50% done %s %d %n", "FLARN: 42"}));
}

TEST(HostFunctions, QueriesAboutTheEngineAndTheHost) {
  engine_rig rig;
  rig.rewrite_status = true;
  rig.start("");
  EXPECT_EQ(rig.run("return getUserString()"), "libretro");
  EXPECT_EQ(rig.run("return allowSocketCall()"), "false");
  EXPECT_EQ(rig.run("return flarnVersion()"), "3.0002");
  EXPECT_EQ(rig.run("return flarnGetScriptPath()"), rig.dir + "/main.lua");
  EXPECT_EQ(rig.run("return rewriteStatus()"), "true");
  // The host still reports rewriting as on; the zip flag alone turns the answer to false.
  rig.engine().qvx_flags |= QVX_ZIP_ASSETS;
  EXPECT_EQ(rig.run("return rewriteStatus()"), "false");
  EXPECT_EQ(rig.run("return flarnWantsCrosshairs()"), "true");
  rig.table->disable_crosshair(rig.table);
  EXPECT_EQ(rig.run("return flarnWantsCrosshairs()"), "false");
  EXPECT_EQ(rig.run("return flarnGetPauseFlag()"), "false");
  EXPECT_EQ(rig.run("flarnSetPauseFlag(true) return flarnGetPauseFlag()"), "true");
  // 0 is not taken as false here, as it would be in C: the flag stays true until a real false is
  // passed.
  EXPECT_EQ(rig.run("flarnSetPauseFlag(0) return flarnGetPauseFlag()"), "true");
  EXPECT_EQ(rig.run("flarnSetPauseFlag(false) return flarnGetPauseFlag()"), "false");
  EXPECT_TRUE(rig.printed.empty());
}

TEST(HostFunctions, GameNameOfAtMost40Characters) {
  engine_rig rig;
  // The name has 39 + 3 = 42 characters; the first 40 are kept, which leaves a single 'x' after
  // the 39 'n's.
  rig.start("flarnSetGameName(string.rep('n', 39) .. 'xyz')");
  EXPECT_EQ(std::string(video::get_window_title()), std::string(39, 'n') + 'x');
  EXPECT_TRUE(rig.printed.empty());
  rig.run("flarnSetGameName()");
  EXPECT_EQ(rig.printed, std::vector<std::string>{"FLARN: flarnSetGameName Failed!"});
}

TEST(HostFunctions, QuitEndsTheRunWithoutGrumbling) {
  engine_rig rig;
  rig.start("flarnQuit('ignored')");
  EXPECT_EQ(rig.printed, std::vector<std::string>{"FLARN: User requested a quit."});
  EXPECT_EQ(rig.quit_requests, 1);
  EXPECT_TRUE(rig.waits_ms.empty());
  // A failing call after the quit asks the host to quit once more, but must still not add a wait.
  rig.run("flarnSetGameName()");
  EXPECT_TRUE(rig.waits_ms.empty());
  EXPECT_EQ(rig.quit_requests, 2);
}

TEST(HostFunctions, DofileRunsAFileAndDropsItsResults) {
  engine_rig rig;
  std::ofstream(rig.dir + "/five.lua") << "ran = (ran or 0) + 1 return 5";
  std::ofstream(rig.dir + "/fails.lua") << "error('inside')";
  rig.start("");
  const std::string five = rig.dir + "/five.lua", fails = rig.dir + "/fails.lua";
  // The file returns 5, yet dofile passes on no value at all, which select('#') tells apart from a
  // nil.
  EXPECT_EQ(rig.run("return select('#', dofile('" + five + "'))"), "0");
  // With a second argument the file is not run: `ran` stays at 1 from the line before instead of
  // reaching 2.
  EXPECT_EQ(rig.run("dofile('" + five + "', 'two') return ran"), "1");
  EXPECT_TRUE(rig.printed.empty());
  rig.run("dofile('" + fails + "')");
  ASSERT_EQ(rig.printed.size(), 1u);
  // An error raised while the file runs is reported with the same prefix as one found while
  // compiling it.
  EXPECT_TRUE(rig.printed[0].starts_with("FLARN: error compiling script: ")) << rig.printed[0];
  EXPECT_TRUE(rig.printed[0].ends_with("fails.lua:1: inside")) << rig.printed[0];
  // No path: nothing is read from standard input; the run ends as for a file that does not load.
  rig.run("dofile(nil)");
  ASSERT_EQ(rig.printed.size(), 2u);
  EXPECT_TRUE(rig.printed[1].starts_with("FLARN: error compiling script: cannot read stdin")) << rig.printed[1];
  // A call with no argument is ignored without a message, unlike dofile(nil), so the count stays
  // at 2.
  rig.run("dofile()");
  EXPECT_EQ(rig.printed.size(), 2u);
}

TEST(HostFunctions, ScoreBezelValuesGoToTheHostSlots) {
  engine_rig rig;
  rig.start("scoreBezelEnable(1)\n"
            "scoreBezelEnable(true, 2, 3)\n"
            "scoreBezelEnable(false, 2)\n"
            "scoreBezelClear('ignored')\n"
            "scoreBezelTwinScoreOn(1)\n"
            "scoreBezelTwinScoreOn(true)\n"
            "scoreBezelCredits(300)\n"
            "scoreBezelCredits(1, 2)\n"
            "scoreBezelScore(1, 1234.9)\n"
            "scoreBezelScore(2, -500)\n"
            "scoreBezelScore(3, 10)\n"
            "scoreBezelScore(1)\n"
            "scoreBezelLives(1, -3)\n"
            "scoreBezelLives(2, '7')\n");
  // Calls with a wrong type, player or number of arguments leave no entry. The bezel type is sent
  // for two arguments but not for three. Credits are cut to one byte, 300 - 256 = 44, while scores
  // and lives keep their sign and 1234.9 loses its fraction.
  EXPECT_EQ(rig.bezel_calls,
            (std::vector<std::string>{"enable on", "enable off", "type 2", "clear on", "twin on", "credits 44",
                                      "score1 1234", "score2 -500", "lives1 -3", "lives2 7"}));
  EXPECT_EQ(rig.run("return scoreBezelGetState()"), "true");
  // mainBezelLoaded returns two values, so the script joins them into one string to check both.
  EXPECT_EQ(rig.run("local loaded, text = mainBezelLoaded() return tostring(loaded) .. ' ' .. text"), "false 0");
  EXPECT_TRUE(rig.printed.empty());
}

}  // namespace
