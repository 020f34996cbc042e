// The disc-control host functions, called from a script through the recording host.
#include <gtest/gtest.h>

#include "engine_rig.h"
#include "ldp/vldp.h"

namespace {

using script_test::engine_rig;
using calls = std::vector<std::string>;

// Calls the disc functions from Lua and compares the host calls that the rig records as text, in
// order, with the expected list. An empty list means that the script's call was refused before it
// reached the player. Tables of cases build a new engine_rig for each case, so recorded calls,
// blanking and rates do not carry over, while other tests run several scripts on one rig to follow
// its state.
struct disc_case {
  const char* code;
  calls expected;
};

TEST(HostDisc, EachCallReachesThePlayerAsItsSlotsSay) {
  // Numbers are treated differently by function. A search cuts 1234.9 to 1234 and refuses
  // 4294967301 instead of wrapping it to 5. discSkipBackward(-1) does wrap, to 4294967295.
  // discAudio takes 1 as the first channel and other numbers as the second: 4294967297 would wrap
  // to 1, yet it reaches audio2.
  const disc_case cases[] = {
      {"discSearch(1234.9)", {"search 001234 blocking"}},
      {"discSearch('500')", {"search 000500 blocking"}},
      {"discSearch(0)", {"search 000000 blocking"}},
      {"discSearch(999999)", {"search 999999 blocking"}},
      // Frames the six-digit frame text does not hold are refused, not cut down.
      {"discSearch(1000000)", {}},
      {"discSearch(-1)", {}},
      {"discSearch(4294967296 + 5)", {}},
      {"discSearch(0/0)", {}},
      {"discSearch()", {}},
      {"discSearch(1, 2)", {}},
      {"discSearch('x')", {}},
      {"discSkipToFrame(77)", {"search 000077 blocking", "play"}},
      {"discSkipToFrame(1e7)", {}},
      {"discAudio(1, true)", {"enable_audio1"}},
      {"discAudio(3, true)", {"enable_audio2"}},
      {"discAudio(1, false)", {"disable_audio1"}},
      {"discAudio(4294967297, false)", {"disable_audio2"}},
      {"discAudio(1, 1)", {}},
      {"discAudio(1)", {}},
      {"discChangeSpeed(2, 1)", {"change_speed 2/1"}},
      {"discChangeSpeed(1, '4')", {"change_speed 1/4"}},
      {"discChangeSpeed(2)", {}},
      {"discSkipForward(30)", {"skip_forward 30"}},
      {"discSkipBackward(-1)", {"skip_backward 4294967295"}},
      {"discSkipForward()", {}},
      {"discStepForward(1, 2)", {"step_forward"}},
      {"discStepBackward()", {"step_backward"}},
      {"discStop('x')", {"stop"}},
      {"discSearchBlanking(true)", {"set_search_blanking on"}},
      {"discSkipBlanking(false)", {"set_skip_blanking off"}},
      {"discSkipBlanking(0)", {}},
  };
  for (const disc_case& c : cases) {
    engine_rig rig;
    rig.start("");
    rig.run(c.code);
    EXPECT_EQ(rig.calls, c.expected) << c.code;
    // Refusals are silent: even a call with wrong arguments prints nothing.
    EXPECT_TRUE(rig.printed.empty()) << c.code;
  }
}

TEST(HostDisc, FrameStateAndTheAlternateSoundtrack) {
  engine_rig rig;
  // The value is above 2147483647, so a frame number passed through a signed 32-bit integer would
  // come back negative.
  rig.current_frame = 4000000000u;
  rig.start("");
  EXPECT_EQ(rig.run("return discGetFrame()"), "4000000000");
  EXPECT_EQ(rig.run("return discGetState()"), "4");
  EXPECT_EQ(rig.run("return discAudioSuffix()"), "false");
  EXPECT_EQ(rig.run("return discAudioSuffix('_fr')"), "true");
  EXPECT_EQ(rig.run("return discAudioSuffix(2)"), "true");
  // The script gets the host's own answer, so the call is still recorded when the result is false.
  // Without a suffix the answer is false and no call is made.
  rig.altaudio_answer = false;
  EXPECT_EQ(rig.run("return discAudioSuffix('_de')"), "false");
  EXPECT_EQ(rig.calls, (calls{"switch_altaudio _fr", "switch_altaudio 2", "switch_altaudio _de"}));
  // The soundtrack's name is made from the suffix: one that names another folder is refused.
  rig.altaudio_answer = true;
  rig.calls.clear();
  // The last suffix passes through two levels of escapes: four backslashes here are two in the Lua
  // source and one in the string.
  for (const char* suffix : {"/../../x", "..", "a\\\\b"})
    EXPECT_EQ(rig.run(std::string("return discAudioSuffix('") + suffix + "')"), "false") << suffix;
  // The host would have answered true, so the empty list shows that the refusal comes before the
  // host is asked.
  EXPECT_TRUE(rig.calls.empty());
}

TEST(HostDisc, ThePauseFlagIsWhatTheScriptLastAskedFor) {
  engine_rig rig;
  rig.start("");
  EXPECT_EQ(rig.run("discPause() return flarnGetPauseFlag()"), "true");
  EXPECT_EQ(rig.run("discStop() return flarnGetPauseFlag()"), "true");
  EXPECT_EQ(rig.run("discPlay() return flarnGetPauseFlag()"), "false");
  // A skip ends by playing, so it clears the flag that discPause set in the same script.
  EXPECT_EQ(rig.run("discPause() discSkipToFrame(5) return flarnGetPauseFlag()"), "false");
  EXPECT_EQ(rig.calls, (calls{"pause", "stop", "play", "pause", "search 000005 blocking", "play"}));
}

TEST(HostDisc, SkipsBlankBeforeTheSearchAndSearchesAfterIt) {
  engine_rig rig;
  rig.vldp_host.blank_during_searches = 1;
  rig.vldp_host.blank_during_skips = 1;
  rig.start("");
  rig.run("discSkipToFrame(100)");
  // The search made by a skip is recorded with "blanking"; the one made by discSearch below is
  // not, though blanking is active after both.
  EXPECT_EQ(rig.calls, (calls{"search 000100 blocking blanking", "play"}));
  EXPECT_TRUE(rig.engine().blanking.active());

  engine_rig searching;
  searching.vldp_host.blank_during_searches = 1;
  searching.start("");
  searching.run("discSearch(100)");
  EXPECT_EQ(searching.calls, calls{"search 000100 blocking"});
  EXPECT_TRUE(searching.engine().blanking.active());

  // Without the player's word, nothing blanks.
  engine_rig plain;
  plain.start("");
  plain.run("discSearch(100) discSkipForward(3) discSkipBackward(3) discSkipToFrame(4)");
  EXPECT_FALSE(plain.engine().blanking.active());
  // Just the skip setting is on here, so the blanking must come from discSkipForward itself and
  // not from the search setting.
  engine_rig skipping;
  skipping.vldp_host.blank_during_skips = 1;
  skipping.start("");
  skipping.run("discSkipForward(3)");
  EXPECT_TRUE(skipping.engine().blanking.active());
}

TEST(HostDisc, FrameRatesNarrowToSinglePrecision) {
  struct fps_case {
    const char* code;
    double rate;
    Uint32 fpks;
    bool override_line;
  };
  // 29.97 and 23.976 keep their fraction, rounded to a float, while 15.9 becomes 15 and is logged
  // as non-standard. The last column tells whether that line is expected. Frames per kilosecond
  // are the rate times 1000: 15 gives 15000.
  const fps_case cases[] = {
      {"discSetFPS(29.97)", double(29.97f), 29970, false},
      {"discSetFPS(15.9)", 15.0, 15000, true},
      {"discSetFPS('23.976')", double(23.976f), 23976, false},
      {"discSetFPS(35)", 35.0, 35000, true},
      // A rate of 0 keeps the frames per kilosecond.
      {"discSetFPS(0)", 0.0, 1234, false},
      {"discSetFPS()", 7.0, 1234, false},
      {"discSetFPS(1, 2)", 7.0, 1234, false},
  };
  for (const fps_case& c : cases) {
    engine_rig rig;
    // Neither 7.0 nor 1234 results from an accepted rate in the table, so finding them afterwards
    // proves that the call left the value alone.
    rig.disc_fps = 7.0;
    rig.disc_fpks = 1234;
    rig.start("");
    rig.run(c.code);
    EXPECT_EQ(rig.disc_fps, c.rate) << c.code;
    EXPECT_EQ(rig.disc_fpks, c.fpks) << c.code;
    const bool logged = rig.logged("FLARN: Using non-standard MPEG2 framerate: 15FPS") ||
                        rig.logged("FLARN: Using non-standard MPEG2 framerate: 35FPS");
    EXPECT_EQ(logged, c.override_line) << c.code;
    // The override is not held by the rig, so it is reset here; otherwise the rate of one case
    // could reach the next.
    vldp_set_framerate_override(0);
  }
}

}  // namespace
