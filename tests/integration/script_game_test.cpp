// Script games through the built core: a launcher batch file in generated content starts a script
// through the scripted game class and the script engine. The script logs through the host, changes
// settings, calls the host slots of each group of host functions and quits; broken scripts end
// their run with the engine's messages, and the same process then loads and runs the next content.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/core_session.h"
#include "support/script_content.h"

namespace {

using test_core::has_line;
using test_core::log_text;
using test_core::run_to_end;
using test_core::script_content;

const char* const spine_script = R"(
debugPrint("script started, version " .. flarnVersion())
flarnSetGameName("Spine")
scoreBezelEnable(true, 1)
scoreBezelScore(1, 1234)
scoreBezelCredits(2)
flarnSetPauseFlag(true)
debugPrint("user " .. getUserString() .. ", crosshairs " .. tostring(flarnWantsCrosshairs()) ..
           ", sockets " .. tostring(allowSocketCall()) .. ", rewrite " .. tostring(rewriteStatus()) ..
           ", paused " .. tostring(flarnGetPauseFlag()) .. ", bezel " .. tostring(scoreBezelGetState()))
debugPrint("libraries " .. type(lpeg) .. " " .. type(cjson) .. " " .. md5.sumhexa("lorvek"))
local passes = 0
function onOverlayUpdate()
  passes = passes + 1
  if passes == 30 then
    debugPrint("30 passes, 100% fine")
    flarnQuit()
  end
  return 0
end
function onShutdown() debugPrint("onShutdown after " .. passes .. " passes") end
)";

class ScriptGame : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_CORE_INTERFACE();
    std::string error;
    disc = test_core::game_disc("flarn", error);
    ASSERT_TRUE(disc) << error;
  }
  std::optional<test_media::test_disc> disc;
};

TEST_F(ScriptGame, AScriptRunsLogsChangesSettingsAndQuits) {
  test_core::session s("script_game");
  ASSERT_TRUE(s.open) << s.fe.error();
  const std::string bat = script_content(s.scratch, *disc, "spine", spine_script);
  std::filesystem::create_directories(s.scratch + "/system/lorvek");
  std::ofstream(s.scratch + "/system/lorvek/spine.commands") << "-nocrosshair -retropath\n";
  const uint64_t frames = run_to_end(s.fe, bat, 600);
  for (const char* line : {"Starting Flarn version: 3.0.2", "FLARN: script started, version 3.0002",
                           "FLARN: user libretro, crosshairs false, sockets false, rewrite true, paused true, bezel true",
                           "FLARN: libraries table table b396c01ef9e214b1cd434480a3e4b561",
                           "FLARN: 30 passes, 100% fine", "FLARN: User requested a quit.",
                           "FLARN: onShutdown after 30 passes", "Engine finished",
                           // The overlay takes half the disc picture's size at the first repaint.
                           "|o:160x120|"})
    EXPECT_TRUE(has_line(s.fe, line)) << line << "\n" << log_text(s.fe);
  // Thirty passes of ten emulated milliseconds: about twenty frames.
  EXPECT_GE(frames, 15u);
  EXPECT_LE(frames, 40u);
}

struct broken_case {
  const char* name;
  const char* script;
  std::vector<const char*> lines;
};

TEST_F(ScriptGame, BrokenScriptsEndTheirRunAndTheNextContentRuns) {
  const broken_case cases[] = {
      {"syntax", "x = = 1\n", {"FLARN: error compiling script: main.flarn : ", "FLARN: Cannot continue, quitting..."}},
      {"error",
       "function onOverlayUpdate() error('out of luck') end\n",
       {"FLARN: error running function 'onOverlayUpdate': ", "out of luck",
        "FLARN: Multiple errors, cannot continue..."}},
      {"recursion",
       "local function deeper(n) if n == 0 then return 0 end return 1 + deeper(n - 1) end\n"
       "function onOverlayUpdate() return deeper(100000) end\n",
       {"FLARN: error running function 'onOverlayUpdate': ", "stack overflow",
        "FLARN: Multiple errors, cannot continue..."}},
      {"panic",
       "setmetatable(_G, {__index = function(t, name) error('no global ' .. name) end})\n",
       {"FLARN: Flarn has paniced!  Very bad!", "FLARN: Error:  ", "no global onOverlayUpdate",
        "FLARN: Stack trace:", "FLARN: Trace complete."}},
  };
  test_core::session s("script_game_broken");
  ASSERT_TRUE(s.open) << s.fe.error();
  const std::string good = script_content(s.scratch, *disc, "good", spine_script);
  for (const broken_case& c : cases) {
    run_to_end(s.fe, script_content(s.scratch, *disc, c.name, c.script), 600);
    for (const char* line : c.lines) EXPECT_TRUE(has_line(s.fe, line)) << c.name << ": " << line << "\n" << log_text(s.fe);
    EXPECT_TRUE(has_line(s.fe, "Engine finished")) << c.name;
    // The same process loads and runs the next content.
    run_to_end(s.fe, good, 600);
    EXPECT_TRUE(has_line(s.fe, "FLARN: onShutdown after 30 passes")) << "after " << c.name << "\n" << log_text(s.fe);
  }
}

}  // namespace
