// The host functions as a script state gets them: every name in the host API's registration order,
// each group of functions whole, and the further names of a function registered as that function.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "script/host_registration.h"

namespace {

// The groups the host API's functions come in; a group is registered whole or not at all.
enum group {
  // The order of the enumerators carries no meaning; they only serve as keys of a set. Membership
  // follows the table and not the names: videoRotate counts as sounds, and takeScreenshot as
  // fonts.
  overlay,
  drawing,
  fonts,
  picture,
  subtitles,
  sprites,
  // Kept apart from sprites, so the test accepts loading and size queries without the drawing
  // calls, or the reverse.
  sprite_drawing,
  sounds,
  disc,
  input,
  bezel,
  // This group obeys the whole-or-nothing rule too: registering dofile alone would make the test
  // ask for debugPrint and the rest.
  other,
};

// One row of the table. A new host function needs a row at the place where it is registered, with
// the group it is registered with; a wrong place or a missing row fails the order test.
struct api_name {
  const char* name;
  group in;
};

// All 165 names of the host API in the order they are registered.
const api_name registration_order[] = {
    {"colorBackground", drawing}, {"colorForeground", drawing}, {"drawTransparent", drawing},
    {"vantrelGetHeight", picture}, {"vantrelGetWidth", picture}, {"debugPrint", other}, {"discAudio", disc},
    {"discChangeSpeed", disc}, {"discGetFrame", disc}, {"discPause", disc}, {"discPlay", disc}, {"discSearch", disc},
    {"discSearchBlanking", disc}, {"discSetFPS", disc}, {"discSkipBackward", disc}, {"discSkipBlanking", disc},
    {"discSkipForward", disc}, {"discSkipToFrame", disc}, {"discStepBackward", disc}, {"discStepForward", disc},
    {"discStop", disc}, {"fontLoad", fonts}, {"fontPrint", fonts}, {"fontQuality", fonts}, {"fontSelect", fonts},
    {"fontToSprite", fonts}, {"overlayClear", drawing}, {"overlayGetHeight", overlay}, {"overlayGetWidth", overlay},
    {"overlaySetMonochrome", overlay}, {"overlayBanner", drawing}, {"overlayPrint", drawing}, {"soundLoad", sounds},
    {"soundPlay", sounds}, {"soundPause", sounds}, {"soundResume", sounds}, {"soundIsPlaying", sounds},
    {"soundStop", sounds}, {"soundFullStop", sounds}, {"spriteDraw", sprite_drawing}, {"spriteGetHeight", sprites},
    {"spriteGetWidth", sprites}, {"spriteLoad", sprites}, {"srtLoad", subtitles}, {"srtClear", subtitles},
    {"srtEnable", subtitles}, {"srtPosition", subtitles}, {"vldpGetHeight", picture}, {"vldpGetPixel", picture},
    {"vldpGetWidth", picture}, {"vldpSetMonochrome", picture}, {"vldpSetLuma", picture}, {"vldpSetBlend", picture},
    {"vldpSetVerbose", picture}, {"flarnSetGameName", other}, {"flarnGetScriptPath", other},
    {"flarnWantsCrosshairs", other}, {"mouseHowMany", input}, {"mouseHowManyReal", input},
    {"mouseGetPosition", input}, {"mouseGetPadding", input}, {"overlayEllipse", drawing}, {"overlayCircle", drawing},
    {"overlayLine", drawing}, {"overlayPlot", drawing}, {"overlayBox", drawing}, {"spriteRotate", sprite_drawing},
    {"spriteScale", sprite_drawing}, {"spriteRotateAndScale", sprite_drawing}, {"spriteQuality", sprite_drawing},
    {"spriteBlend", sprite_drawing}, {"spriteUnload", sprites}, {"soundUnload", sounds}, {"fontUnload", fonts},
    {"keyboardGetModifiers", input}, {"keyboardGetLastDown", input}, {"keyboardGetLastUp", input},
    {"keyboardIsDown", input}, {"keyboardCatchQuit", input}, {"controllerGetAxis", input},
    {"controllerGetButton", input}, {"controllerSetPadding", input}, {"controllerGetPadding", input},
    {"controllerHowMany", input}, {"soundGetVolume", sounds}, {"soundSetVolume", sounds}, {"videoGetVolume", sounds},
    {"videoSetVolume", sounds}, {"ratioGetX", picture}, {"ratioGetY", picture}, {"getFValue", picture},
    {"setOverlaySize", overlay}, {"setOverlayFullAlpha", overlay}, {"setOverlayLinearScale", overlay},
    {"setOverlayOpacity", overlay}, {"setOverlayOnTop", overlay}, {"setOverlayResolution", overlay},
    {"overlaySetResolution", overlay}, {"spriteLoadFrames", sprites}, {"spriteGetFrames", sprites},
    {"spriteDrawFrame", sprite_drawing}, {"spriteDrawGrid", sprite_drawing}, {"spriteRotateFrame", sprite_drawing},
    {"spriteDrawRotatedFrame", sprite_drawing}, {"spriteResetColorKey", sprite_drawing}, {"spriteLoadData", sprites},
    {"spriteFrameHeight", sprites}, {"spriteFrameWidth", sprites}, {"soundLoadData", sounds},
    {"takeScreenshot", fonts}, {"rewriteStatus", other}, {"vldpGetScale", picture}, {"vldpSetScale", picture},
    {"vldpGetRotate", picture}, {"vldpSetRotate", picture}, {"vldpFocusArea", picture}, {"vldpResetFocus", picture},
    {"vldpGetYUVPixel", picture}, {"getUserString", other}, {"allowSocketCall", other}, {"vldpFlash", picture},
    {"dofile", other}, {"discAudioSuffix", disc}, {"musicLoad", sounds}, {"musicPlay", sounds},
    {"musicIsPlaying", sounds}, {"musicPause", sounds}, {"musicResume", sounds}, {"musicStop", sounds},
    {"musicSetVolume", sounds}, {"musicUnload", sounds}, {"mainBezelLoaded", bezel}, {"scoreBezelEnable", bezel},
    {"scoreBezelClear", bezel}, {"scoreBezelCredits", bezel}, {"scoreBezelTwinScoreOn", bezel},
    {"scoreBezelScore", bezel}, {"scoreBezelLives", bezel}, {"scoreBezelGetState", bezel},
    {"controllerDoRumble", input}, {"controllerIsValid", input}, {"joyMouseEnable", input},
    {"keyboardGetMode", input}, {"keyboardSetMode", input}, {"discGetState", disc}, {"flarnGetPauseFlag", other},
    {"flarnSetPauseFlag", other}, {"flarnQuit", other}, {"flarnVersion", other}, {"discGetAudioTrack", sounds},
    {"discGetAudioTracks", sounds}, {"discSetAudioTrack", sounds}, {"videoGetAudioTrack", sounds},
    {"videoGetAudioTracks", sounds}, {"videoSetAudioTrack", sounds}, {"videoQuality", sounds},
    {"videoRotate", sounds}, {"videoRotateAndScale", sounds}, {"videoScale", sounds},
    {"spriteAnimGetFrame", sprite_drawing}, {"spriteAnimIsPlaying", sprite_drawing},
    {"spriteAnimLoop", sprite_drawing}, {"spriteAnimPause", sprite_drawing}, {"spriteAnimPlay", sprite_drawing},
    {"spriteAnimSetFrame", sprite_drawing},
};

// Names that are further names of one function.
const std::vector<std::vector<std::string>> shared_functions = {
    {"setOverlayResolution", "overlaySetResolution"},
    {"spriteGetHeight", "spriteFrameHeight"},
    {"discGetAudioTrack", "discGetAudioTracks", "discSetAudioTrack", "videoGetAudioTrack", "videoGetAudioTracks",
     "videoSetAudioTrack"},
    {"videoQuality", "videoRotate", "videoRotateAndScale", "videoScale"},
};

// Looks functions up by name. A map sorts its keys and keeps one entry per name, the last one
// winning, so order and duplicates are lost here and have to be checked on host_functions()
// itself.
std::map<std::string, lua_CFunction> registered() {
  std::map<std::string, lua_CFunction> functions;
  for (const host_function& f : host_functions()) functions[f.name] = f.function;
  return functions;
}

TEST(HostRegistration, WholeGroupsInTheApisOrder) {
  // Guards the table above against a lost or doubled row. It comes first, as the expected list is
  // built from that table.
  ASSERT_EQ(std::size(registration_order), 165u);
  const std::map<std::string, lua_CFunction> functions = registered();
  // A single registered name is enough to mark its group as built.
  std::set<group> built;
  for (const api_name& n : registration_order)
    if (functions.contains(n.name)) built.insert(n.in);
  std::vector<std::string> expected;
  // The full membership of a built group is then expected, in table order. Were fontLoad the only
  // name registered, the list would hold all seven fonts names, takeScreenshot included, and the
  // comparison would fail. A group with no registered name is left out and passes.
  for (const api_name& n : registration_order)
    if (built.contains(n.in)) expected.push_back(n.name);
  std::vector<std::string> names;
  // Taken from the list itself and not from the map, so the comparison also sees a wrong order, a
  // name registered twice and a name the table does not know.
  for (const host_function& f : host_functions()) names.push_back(f.name);
  EXPECT_EQ(names, expected);
}

TEST(HostRegistration, FurtherNamesAreTheSameFunction) {
  const std::map<std::string, lua_CFunction> functions = registered();
  // Names that share a function add a single entry here, which makes the count below possible.
  std::set<lua_CFunction> distinct;
  for (const auto& [name, function] : functions) {
    EXPECT_NE(function, nullptr) << name;
    distinct.insert(function);
  }
  size_t further_names = 0;
  for (const std::vector<std::string>& names : shared_functions) {
    // An absent group is skipped by its first name. at() then throws for a missing further name,
    // which fails the test, so the names in one row must belong to functions that are registered
    // together.
    if (!functions.contains(names[0])) continue;
    for (const std::string& name : names) EXPECT_EQ(functions.at(name), functions.at(names[0])) << name;
    // The first name stands for the function itself, the others are extra. With all groups
    // registered that is 1 + 1 + 5 + 3 = 10.
    further_names += names.size() - 1;
  }
  // The loop above proves that the listed names share; this proves that no others do. With all 165
  // names, 155 different functions must remain, so two unrelated names given one function by
  // mistake make the count too small. A new shared name has to be added to shared_functions.
  EXPECT_EQ(distinct.size(), functions.size() - further_names);
}

}  // namespace
