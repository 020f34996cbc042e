/*
 * Checks how home_paths builds file paths from its data, home, ROM, RAM and content folders, and
 * which folders it creates on the way. Those folders and one flag are state shared by the process,
 * so the fixture resets them around each test and moves into a scratch folder where relative names
 * resolve. The tests set folders, place small files and compare the returned text. Setter order
 * matters, because setting the home folder may also create a RAM folder inside it.
 */
#include "ground/home_paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/log_capture.h"
#include "support/paths.h"

namespace fs = std::filesystem;

namespace {

// Missing parent folders are made first, as opening a stream does not create them; a bare name has
// an empty parent, which is skipped. The temporary stream closes at the end of the statement, so
// the file is complete on return.
void touch(const std::string& path) {
  const fs::path folder = fs::path(path).parent_path();
  if (!folder.empty()) fs::create_directories(folder);
  std::ofstream(path) << "x";
}

// Each test runs inside its own scratch folder (relative folders resolve against it) with the
// folder set at its defaults, and leaves both as it found them.
class HomePathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_paths::reset();
    root = test_paths::scratch_dir("home_paths");
    // Recorded before the move, since TearDown returns to it.
    previous = fs::current_path();
    fs::current_path(root);
  }
  void TearDown() override {
    fs::current_path(previous);
    home_paths::reset();
  }
  std::string root;
  fs::path previous;
};

TEST_F(HomePathsTest, DefaultsAndReset) {
  EXPECT_EQ(home_paths::data_dir(), ".");
  EXPECT_EQ(home_paths::home_dir(), ".");
  EXPECT_EQ(home_paths::rom_dir(), "");
  EXPECT_EQ(home_paths::ram_dir(), "");
  EXPECT_EQ(home_paths::content_dir(), "");
  home_paths::set_rom_dir("r");
  home_paths::set_ram_dir("m");
  home_paths::set_home_dir("h");
  home_paths::set_data_dir("d");
  home_paths::set_content_dir("c");
  home_paths::reset();
  EXPECT_EQ(home_paths::home_dir(), ".");
  EXPECT_EQ(home_paths::rom_dir(), "");
  EXPECT_EQ(home_paths::ram_dir(), "") << "one game's -ramdir must not reach the next load";
  // With no RAM folder set, the path is the home folder plus "ram", here "." and "./ram".
  EXPECT_EQ(home_paths::ram_file("lair.gz"), "./ram/lair.gz");
}

TEST_F(HomePathsTest, RamFile) {
  home_paths::set_home_dir("h");
  EXPECT_EQ(home_paths::ram_file("lair.gz"), "h/ram/lair.gz");
  home_paths::set_ram_dir("r");
  EXPECT_EQ(home_paths::ram_file("lair.gz"), "r/lair.gz");
}

TEST_F(HomePathsTest, FolderSettersStripOnlyForwardSlashes) {
  // Only trailing forward slashes go. "/" therefore becomes empty, and a closing backslash stays,
  // which is why the ROM path further down holds "\\/" in the middle.
  const struct {
    const char* given;
    const char* stored;
  } cases[] = {{"saves///", "saves"}, {"/", ""}, {"C:\\roms\\", "C:\\roms\\"}, {"a/b/", "a/b"}};
  for (const auto& c : cases) {
    home_paths::set_ram_dir(c.given);
    EXPECT_EQ(home_paths::ram_dir(), c.stored) << c.given;
    home_paths::set_rom_dir(c.given);
    EXPECT_EQ(home_paths::rom_dir(), c.stored) << c.given;
  }
  home_paths::set_ram_dir("/");
  EXPECT_EQ(home_paths::ram_file("x.gz"), "./ram/x.gz") << "an empty RAM folder counts as not set";
  home_paths::set_rom_dir("C:\\roms\\");
  EXPECT_EQ(home_paths::rom_file("x.zip"), "C:\\roms\\/x.zip");
}

TEST_F(HomePathsTest, SettersCreateTheirFoldersButNeverTheRomFolder) {
  // The two setters answer different questions. set_rom_dir tells whether the folder exists, so it
  // is false before the folder is made and true after; set_ram_dir tells whether this call created
  // it, so it is true once and false the second time.
  EXPECT_FALSE(home_paths::set_rom_dir("roms1/"));
  EXPECT_FALSE(fs::exists("roms1")) << "a ROM folder is only read";
  fs::create_directory("roms1");
  EXPECT_TRUE(home_paths::set_rom_dir("roms1")) << "an existing folder";
  EXPECT_TRUE(home_paths::set_ram_dir("ram1/"));
  EXPECT_TRUE(fs::is_directory("ram1"));
  EXPECT_FALSE(home_paths::set_ram_dir("ram1")) << "already there";
  EXPECT_FALSE(home_paths::set_ram_dir("no/parent")) << "one level only";
  EXPECT_FALSE(fs::exists("no"));

  // The reset clears the RAM folder set above, which would otherwise stop set_home_dir from making
  // its own.
  home_paths::reset();
  home_paths::set_home_dir("home1");
  EXPECT_TRUE(fs::is_directory("home1/ram")) << "no RAM folder set: the home's own is made";

  home_paths::reset();
  // Set before the home folder on purpose: set_home_dir looks at the RAM folder at the time of its
  // call.
  home_paths::set_ram_dir("ram2");
  home_paths::set_home_dir("home2");
  EXPECT_TRUE(fs::is_directory("home2"));
  EXPECT_FALSE(fs::exists("home2/ram")) << "a RAM folder is already set";
}

// Without a ROM folder the file is sought under home/roms, and data/roms is the answer when it is
// not there, whether or not it exists in the data folder. Once a ROM folder is set, its path is
// returned unseen: myroms/lair.zip does not exist here.
TEST_F(HomePathsTest, RomFileFallsBackToDataFolder) {
  home_paths::set_home_dir("home");
  home_paths::set_data_dir("data");
  EXPECT_EQ(home_paths::rom_file("lair.zip"), "data/roms/lair.zip") << "found nowhere: the data path";
  touch("home/roms/lair.zip");
  EXPECT_EQ(home_paths::rom_file("lair.zip"), "home/roms/lair.zip");
  home_paths::set_rom_dir("myroms");
  EXPECT_EQ(home_paths::rom_file("lair.zip"), "myroms/lair.zip") << "a ROM folder has no fallback";
  EXPECT_EQ(home_paths::resolve("myroms/a.bin", true), "data/myroms/a.bin");
}

TEST_F(HomePathsTest, LocateFilePrefersHomeThenDataThenContent) {
  home_paths::set_home_dir("home");
  home_paths::set_data_dir("data");
  home_paths::set_content_dir("content");
  const struct {
    bool in_home, in_data, in_content;
    const char* want;
  } cases[] = {
      {true, true, true, "home/pics/a.bmp"},
      {false, true, true, "data/pics/a.bmp"},
      {false, false, true, "content/pics/a.bmp"},
      {false, false, false, "data/pics/a.bmp"},
  };
  for (const auto& c : cases) {
    // Files of the previous row are removed, or the home copy from the first row would win in the
    // rows after it.
    for (const char* folder : {"home", "data", "content"}) fs::remove_all(std::string(folder) + "/pics");
    if (c.in_home) touch("home/pics/a.bmp");
    if (c.in_data) touch("data/pics/a.bmp");
    if (c.in_content) touch("content/pics/a.bmp");
    EXPECT_EQ(home_paths::locate_file("pics/a.bmp", true), c.want);
  }
  // The last row left no such file anywhere, so with false the home path comes back without a
  // search, where true gave the data path.
  EXPECT_EQ(home_paths::locate_file("pics/a.bmp", false), "home/pics/a.bmp");
  home_paths::set_content_dir("");
  touch("content/pics/b.bmp");
  EXPECT_EQ(home_paths::locate_file("pics/b.bmp", true), "data/pics/b.bmp") << "no content folder set";
}

// Files are added from the lowest priority to the highest: nothing gives the data path, then the
// home copy wins, then a file that exists under the name as given. An absolute name that does not
// exist is treated like a relative one, hence the double slash in the last result.
TEST_F(HomePathsTest, FramefilePath) {
  home_paths::set_home_dir("home");
  home_paths::set_data_dir("data");
  EXPECT_EQ(home_paths::framefile_path("lair.txt"), "data/framefile/lair.txt");
  touch("home/framefile/lair.txt");
  EXPECT_EQ(home_paths::framefile_path("lair.txt"), "home/framefile/lair.txt");
  touch("lair.txt");
  EXPECT_EQ(home_paths::framefile_path("lair.txt"), "lair.txt");
  const std::string absolute = root + "/lair.txt";
  EXPECT_EQ(home_paths::framefile_path(absolute), absolute);
  EXPECT_EQ(home_paths::framefile_path("/nowhere/x.txt"), "data/framefile//nowhere/x.txt");
}

TEST_F(HomePathsTest, CreateDirsFor) {
  home_paths::set_home_dir("home");
  home_paths::create_dirs_for("a/b/c.txt");
  EXPECT_TRUE(fs::is_directory("a/b")) << "flag off: created as named";

  // The flag redirects folder creation to the home folder only while no RAM folder is set, as the
  // third step shows.
  home_paths::set_flag(true);
  home_paths::create_dirs_for("x/y/z.txt");
  EXPECT_TRUE(fs::is_directory("home/x/y")) << "flag on, no RAM folder: under the home folder";
  EXPECT_FALSE(fs::exists("x"));

  home_paths::set_ram_dir("ram");
  home_paths::create_dirs_for("p/q.txt");
  EXPECT_TRUE(fs::is_directory("p")) << "a RAM folder is set: created as named";

  // A name without a folder part must create nothing, so the number of entries in the current
  // folder has to stay the same.
  const auto before = std::distance(fs::directory_iterator("."), fs::directory_iterator());
  home_paths::create_dirs_for("c.txt");
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), before);
}

TEST_F(HomePathsTest, NamesClimbingOutOfTheirFolderAreRefused) {
  test_log::log_capture log;
  home_paths::set_home_dir("home");
  home_paths::set_data_dir("data");
  home_paths::set_ram_dir("ram");
  // A real file at the place that "ram/../secret.txt" leads to, so an empty result means a refusal
  // and not a file that was not found.
  touch("secret.txt");

  // The calls run in the order written and each logs one line, so log line i belongs to row i.
  // What counts is the depth reached: in "pics/../../secret.txt" one step down and two up end one
  // level above the folder. A backslash separates folders too, and a frame file name is judged
  // with "framefile/" in front.
  const struct {
    std::string got;
    const char* name;
  } refused[] = {
      {home_paths::ram_file("../secret.txt"), "../secret.txt"},
      {home_paths::rom_file("../../secret.txt"), "../../secret.txt"},
      {home_paths::rom_file("lair/../../x.zip"), "lair/../../x.zip"},
      {home_paths::locate_file("pics/../../secret.txt", true), "pics/../../secret.txt"},
      {home_paths::locate_file("..\\secret.txt", true), "..\\secret.txt"},
      {home_paths::framefile_path("../../secret.txt"), "framefile/../../secret.txt"},
  };
  ASSERT_EQ(log.lines().size(), std::size(refused));
  for (size_t i = 0; i < std::size(refused); ++i) {
    EXPECT_EQ(refused[i].got, "") << refused[i].name;
    EXPECT_EQ(log.lines()[i].level, int(LR_LOG_ERROR));
    EXPECT_EQ(test_log::log_capture::message(log.lines()[i]),
              std::string("Refused file name ") + refused[i].name +
                  ": its \"..\" would leave the folder it belongs in");
  }

  log.clear();
  // Creating folders follows the same rule and also logs one line.
  home_paths::create_dirs_for("../outside/f.txt");
  EXPECT_FALSE(fs::exists("../outside"));
  ASSERT_EQ(log.lines().size(), 1u);

  log.clear();
  // "a/../lair.gz" goes down one and up one, ending at depth 0, which is still inside; the path is
  // returned as written, not shortened. "..lair.gz" only begins with two dots and is an ordinary
  // name.
  EXPECT_EQ(home_paths::ram_file("a/../lair.gz"), "ram/a/../lair.gz") << "staying inside is fine";
  EXPECT_EQ(home_paths::locate_file("pics/../sound/s.wav", false), "home/pics/../sound/s.wav");
  EXPECT_EQ(home_paths::framefile_path("../lair.txt"), "data/framefile/../lair.txt");
  EXPECT_EQ(home_paths::ram_file("..lair.gz"), "ram/..lair.gz");
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
