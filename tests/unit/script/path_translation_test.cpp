// Script paths on disk: the translation of "flarn/" paths, the cutting of a long translation, and
// the mapping of written paths into the RAM folder.
#include <gtest/gtest.h>

#include <cerrno>

#include "ground/home_paths.h"
#include "script/lua/path_translation.h"
#include "support/paths.h"

namespace {

// Checks, mostly with tables of input and expected text, how script paths become paths on disk.
// The fixture resets the shared home_paths settings before and after each test and sets a ROM
// folder, so no test sees folders left by another. The translation tests call translate(), which
// builds a new path state for each call; the RAM tests call ram_path and sandbox_map_path directly
// and look at the error code too.
class PathTranslation : public ::testing::Test {
 protected:
  void SetUp() override {
    home_paths::reset();
    home_paths::set_rom_dir("/games/roms");
  }
  void TearDown() override { home_paths::reset(); }

  // The size is that of the output buffer, as the cutting table shows. The new state on each call
  // keeps one case's base from reaching the next.
  std::string translate(const std::string& path, const std::string& base = "", size_t size = script_path_buffer) {
    script_path_state paths;
    paths.base = base;
    return qvx_translate_path(paths, path, size);
  }
};

// One input with two expected outputs, because a base folder replaces the ROM folder and its
// "/../" when it is set.
struct translation_case {
  const char* path;
  const char* without_base;
  const char* with_base;
};

TEST_F(PathTranslation, TheTranslationTable) {
  // The first forward slash after the prefix gets ".vantrel" put before it, except after a name
  // starting with Framework. A backslash becomes a slash but doesn't count: a\b/c gives
  // a/b.vantrel/c. A double slash in the remaining path removes its forward slashes and leaves out
  // the suffix, so a//b/c gives abc. In flarn//Game/x the prefix takes one of the two, so the rest
  // has no double slash.
  const translation_case cases[] = {
      {"flarn/Game/x.lua", "/games/roms/../Game.vantrel/x.lua", "/data/games/Game.vantrel/x.lua"},
      {"flarn/Game/sub/y.png", "/games/roms/../Game.vantrel/sub/y.png", "/data/games/Game.vantrel/sub/y.png"},
      {"flarn/Framework/lib.lua", "/games/roms/../Framework/lib.lua", "/data/games/Framework/lib.lua"},
      {"flarn/FrameworkKit/a.lua", "/games/roms/../FrameworkKit/a.lua", "/data/games/FrameworkKit/a.lua"},
      {"flarn/Game\\x\\y.png", "/games/roms/../Game/x/y.png", "/data/games/Game/x/y.png"},
      {"flarn/Game/", "/games/roms/../Game.vantrel/", "/data/games/Game.vantrel/"},
      {"flarn/Game", "/games/roms/../Game", "/data/games/Game"},
      {"flarn/", "/games/roms/../", "/data/games/"},
      {"flarn", "flarn", "flarn"},
      {"Game/x.lua", "Game.vantrel/x.lua", "Game.vantrel/x.lua"},
      {"/abs/x", ".vantrel/abs/x", ".vantrel/abs/x"},
      {"./Game/x", "..vantrel/Game/x", "..vantrel/Game/x"},
      {"a\\b/c", "a/b.vantrel/c", "a/b.vantrel/c"},
      {"c:\\a\\b", "c:/a/b", "c:/a/b"},
      {"a//b/c", "abc", "abc"},
      {"a//b/c/d", "abcd", "abcd"},
      {"flarn//Game/x", "/games/roms/../.vantrel/Game/x", "/data/games/.vantrel/Game/x"},
      {"flarn/Game//x", "/games/roms/../Gamex", "/data/games/Gamex"},
      {"flarn/Framework//x", "/games/roms/../Frameworkx", "/data/games/Frameworkx"},
      {"flarn/Game/../x", "/games/roms/../Game.vantrel/../x", "/data/games/Game.vantrel/../x"},
      {"", "", ""},
  };
  for (const translation_case& c : cases) {
    EXPECT_EQ(translate(c.path), c.without_base) << c.path;
    EXPECT_EQ(translate(c.path, "/data/games/"), c.with_base) << c.path;
  }
}

TEST_F(PathTranslation, TheCuttingTable) {
  // The size includes the terminating zero: 16 leaves 15 characters, exactly "/games/roms/../",
  // and 26 cuts inside the suffix.
  const std::pair<size_t, const char*> cases[] = {
      {16, "/games/roms/../"},
      {20, "/games/roms/../Game"},
      {26, "/games/roms/../Game.vantr"},
      {1024, "/games/roms/../Game.vantrel/x.lua"},
  };
  for (const auto& [size, output] : cases) EXPECT_EQ(translate("flarn/Game/x.lua", "", size), output) << size;
  // Size 1 has room just for the terminator and size 0 for nothing; both give an empty text.
  EXPECT_EQ(translate("flarn/Game/x.lua", "", 1), "");
  EXPECT_EQ(translate("flarn/Game/x.lua", "", 0), "");
}

TEST_F(PathTranslation, EdgesOfThePrefixAndTheSlashCounter) {
  // The prefix is matched with its case, so "Flarn" is treated as an ordinary first folder.
  EXPECT_EQ(translate("Flarn/Game/x"), "Flarn.vantrel/Game/x");
  // Of the 18 slashes in the input 3 remain, and of the 16 in the next case 1 remains: 15 are
  // dropped both times.
  EXPECT_EQ(translate("a" + std::string(17, '/') + "b/c"), "a//b/c");
  EXPECT_EQ(translate("a" + std::string(15, '/') + "b/c"), "ab/c");
  // The base is joined as it stands, so the caller has to supply its trailing slash.
  EXPECT_EQ(translate("flarn/Game/x", "/data/games"), "/data/gamesGame.vantrel/x");
  home_paths::reset();
  EXPECT_EQ(translate("flarn/"), "roms/../");
  EXPECT_EQ(rom_folder(), "roms");
  EXPECT_EQ(ram_folder(), "ram/");
}

TEST_F(PathTranslation, TheRamPathTable) {
  // Unlike the translation, a path that doesn't fit gives an empty text, not a cut one: "ram/abc"
  // has 7 characters and needs 8 with the terminator.
  const std::tuple<const char*, size_t, const char*> cases[] = {
      {"a\\b.cfg", 1024, "ram/a/b.cfg"}, {"abc", 8, "ram/abc"}, {"abc", 7, ""}, {"", 1024, "ram/"}, {"../x", 1024, ""},
  };
  for (const auto& [path, size, output] : cases) EXPECT_EQ(ram_path(path, size), output) << path << " " << size;
}

TEST_F(PathTranslation, WhatMapsIntoTheRamFolder) {
  home_paths::set_ram_dir(test_paths::scratch_dir("ram_mapping"));
  // Read after set_ram_dir, since the expected paths below start with this folder.
  const std::string ram = ram_folder();
  // Refused are paths from a root, paths with a drive letter, and ".." as a whole component, with
  // either kind of slash.
  const char* const refused[] = {"/tmp/x", "\\x", "c:x", "c:\\x", "..", "../x", "a/../b", "a\\..\\b", "a/.."};
  for (const char* path : refused) {
    const ram_mapping m = sandbox_map_path(path);
    EXPECT_EQ(m.error, EACCES) << path;
    EXPECT_EQ(m.mapped, "") << path;
  }
  EXPECT_EQ(sandbox_map_path(nullptr).error, EACCES);
  // Dots are refused only when ".." is the whole component, so "..a" and "..." are ordinary names.
  // Repeated slashes stay as written.
  const char* const allowed[] = {".", "...", "..a", "a..", "a//b", "a b/c d", "./x", ""};
  for (const char* path : allowed) {
    const ram_mapping m = sandbox_map_path(path);
    EXPECT_EQ(m.error, 0) << path;
    EXPECT_EQ(m.mapped, ram + path) << path;
    EXPECT_EQ(m.inside, path) << path;
  }
  EXPECT_EQ(sandbox_map_path("sub\\save.dat").inside, "sub/save.dat");
  // The longest name that fits: folder and name together fill the buffer except for the
  // terminator. One more character must give an error and no path, never a shortened name that
  // could point to another file.
  const std::string fits(script_path_buffer - 1 - ram.size(), 'n');
  EXPECT_EQ(sandbox_map_path(fits.c_str()).mapped.size(), script_path_buffer - 1);
  const ram_mapping too_long = sandbox_map_path((fits + "n").c_str());
  EXPECT_EQ(too_long.error, ENAMETOOLONG);
  EXPECT_EQ(too_long.mapped, "");
}

}  // namespace
