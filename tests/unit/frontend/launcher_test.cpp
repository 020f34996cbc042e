/*
 * Checks the path helpers and the code that turns a game's files into launch words: a batch file's
 * launching line, a script game's generated framefile, the framefile lookup and a commands file of
 * extra words. Each test that needs files builds them in its own temp_folder, calls the function
 * and compares the resulting words or paths. The commands-file tests add to a word list that
 * outlives the call, so they empty it before and after.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "fake_frontend.h"
#include "frontend/arg_vector.h"
#include "frontend/launcher.h"
#include "ground/paths_basic.h"

namespace {

using words = std::vector<std::string>;

TEST(PathsBasic, SplitAndMakeAbsolute) {
  EXPECT_EQ(path_dirname("ace.zip"), ".");
  EXPECT_EQ(path_dirname("C:\\roms\\ace.zip"), "C:\\roms");
  // The base name is whatever follows the last separator of either kind, so a path ending in one
  // gives an empty name.
  EXPECT_EQ(path_basename("/a/b/"), "");
  EXPECT_EQ(path_basename("a\\b.txt"), "b.txt");
  EXPECT_EQ(path_basename("plain"), "plain");
  // A drive letter or a leading slash of either kind counts as absolute and comes back unchanged,
  // even "D:relative"; only a plain relative path gets the working directory in front.
  EXPECT_EQ(make_absolute_path("D:relative"), "D:relative");
  EXPECT_EQ(make_absolute_path("/abs/x"), "/abs/x");
  EXPECT_EQ(make_absolute_path("\\abs"), "\\abs");
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(make_absolute_path("roms/ace.zip"), std::string(cwd) + "/roms/ace.zip");
  EXPECT_EQ(lower_moved("ACE.Zip"), "ace.zip");
}

TEST(PathsBasic, MkdirRecursiveCreatesEveryLevel) {
  temp_folder dir;
  mkdir_recursive(dir / "a/b\\c");
  EXPECT_TRUE(lr_is_directory(dir / "a/b\\c"));
  mkdir_recursive(dir / "a/b");  // existing folders are no failure
  EXPECT_TRUE(lr_is_directory(dir / "a/b"));
}

TEST(Launcher, ReadsTheLaunchingLine) {
  temp_folder dir;
  struct {
    const char* text;
    // False for a line with a single word after the program, which still leaves that word in args,
    // so the args are compared in the failing row too.
    bool result;
    words args;
    bool scripted;
  } const cases[] = {
      {"@\"C:\\Games\\lorvek.exe\" lair vldp -x 640\n", true, {"lair", "vldp", "-x", "640"}, false},
      {"cd games\r\n\r\n  Vantrel.EXE  \"ace\"   vldp \"\"\n", true, {"ace", "vldp", ""}, false},
      {"lorvek.exe lair\n", false, {"lair"}, false},
      {"start /wait FLARN32.EXE -v a.m2v s.flarn\n", true, {"-v", "a.m2v", "s.flarn"}, true},
  };
  for (const auto& c : cases) {
    write_text(dir / "g.bat", c.text);
    // A fresh object for each row, so that words from the row before cannot satisfy the
    // comparison.
    batch_launch launch;
    EXPECT_EQ(read_batch_launcher(dir / "g.bat", launch), c.result) << c.text;
    EXPECT_EQ(launch.args, c.args) << c.text;
    EXPECT_EQ(launch.scripted, c.scripted) << c.text;
    EXPECT_EQ(launch.bat_dir, dir.path.string());
  }
  batch_launch none;
  write_text(dir / "g.bat", "echo nothing here\n");
  EXPECT_FALSE(read_batch_launcher(dir / "g.bat", none));
  EXPECT_FALSE(read_batch_launcher(dir / "missing.bat", none));
}

TEST(Launcher, FindsTheBatchFileInTheFirstSubfolderByName) {
  temp_folder dir;
  write_text(dir / "vldp/ace.bat", "lorvek.exe ace vldp\n");     // skipped folder
  write_text(dir / "b/Ace.BAT", "lorvek.exe ace vldp -b\n");
  write_text(dir / "a/ace.bat", "echo no launch here\n");       // first folder, but no launch
  write_text(dir / "c/ace.bat", "lorvek.exe ace vldp -c\n");
  batch_launch launch;
  // Names match without regard to case: "ACE" finds b/Ace.BAT. Folder a comes first but gives no
  // launch, so b answers ahead of c.
  ASSERT_TRUE(find_batch_launcher(dir.path.string(), "ACE", launch));
  EXPECT_EQ(launch.args, (words{"ace", "vldp", "-b"}));
  EXPECT_FALSE(find_batch_launcher(dir / "nowhere", "ace", launch));
}

TEST(Launcher, ScriptFramefileVolumes) {
  temp_folder dir;
  write_text(dir / "v.m2v", "x");
  // The volumes scale from percent to 0..64, rounding down: 50 gives 32 and 1 gives 0. Values
  // outside the range are clamped, and a trailing -l without a value adds nothing.
  struct {
    words args;
    words expect_tail;
  } const cases[] = {
      {{"-v", "v.m2v", "-l", "100", "-e", "50", "s.flarn"}, {"-volume_vldp", "64", "-volume_nonvldp", "32"}},
      {{"-v", "v.m2v", "-l", "1", "s.flarn"}, {"-volume_vldp", "0"}},
      {{"-v", "v.m2v", "-l", "-5", "-e", "99999999999999999999", "s.flarn"},
       {"-volume_vldp", "0", "-volume_nonvldp", "64"}},
      {{"-v", "v.m2v", "s.flarn", "-l"}, {}},
  };
  for (const auto& c : cases) {
    batch_launch launch;
    launch.bat_path = dir / "x.bat";
    launch.bat_dir = dir.path.string();
    launch.args = c.args;
    words out;
    std::string error;
    ASSERT_TRUE(launch.make_script_framefile("x", dir.path.string(), out, error)) << error;
    words expect = {"flarn", "vldp", "-framefile", dir / "flarn2-x.txt", "-script", "s.flarn"};
    expect.insert(expect.end(), c.expect_tail.begin(), c.expect_tail.end());
    EXPECT_EQ(out, expect);
  }
}

TEST(Launcher, FramefileLookupTriesTheGameThenItsFamily) {
  temp_folder dir;
  const std::string base = dir.path.string();
  EXPECT_EQ(lr_find_framefile(base, "sdq"), "");
  // Without a file of its own sdq uses superdon's; once vldp/sdq/sdq.txt exists it wins, although
  // the superdon file is still there.
  write_text(dir / "superdon.lorvek/superdon.txt", "x");
  EXPECT_EQ(lr_find_framefile(base, "sdq"), dir / "superdon.lorvek/superdon.txt");
  write_text(dir / "vldp/sdq/sdq.txt", "x");
  EXPECT_EQ(lr_find_framefile(base, "sdq"), dir / "vldp/sdq/sdq.txt");
  write_text(dir / "framefile/lair.txt", "x");
  EXPECT_EQ(lr_find_framefile(base, "dle21"), dir / "framefile/lair.txt");
  EXPECT_EQ(lr_find_framefile(base, "laireuro"), dir / "framefile/lair.txt");
  std::filesystem::create_directories(dir / "framefile/esh.txt");  // a folder is not a framefile
  EXPECT_EQ(lr_find_framefile(base, "esh"), "");
}

TEST(Launcher, CommandsFileWordsAndQuotes) {
  temp_folder dir;
  lr_args_reset();
  // Quotes keep "C:/My Games" one word and are stripped. The empty pair adds no word here, whereas
  // the batch reader above keeps it as an empty one.
  write_text(dir / "g.commands", "-x 800 \"-homedir\"\r\n \"C:/My Games\" \"\"\n");
  apply_commands_file(dir / "g.commands");
  apply_commands_file(dir / "missing.commands");
  EXPECT_EQ(lr_args(), (words{"-x", "800", "-homedir", "C:/My Games"}));
  lr_args_reset();
}

// A file of extra words never moves the folder the engine writes battery RAM to.
TEST(Launcher, CommandsFileCannotMoveTheRamFolder) {
  temp_folder dir;
  lr_args_reset();
  // The option is matched in either case and dropped together with its value; the last one has no
  // value to take with it and must not upset the end of the list.
  write_text(dir / "g.commands", "-nosound -RAMDIR ../../outside -fastboot -ramdir");
  apply_commands_file(dir / "g.commands");
  EXPECT_EQ(lr_args(), (words{"-nosound", "-fastboot"}));
  lr_args_reset();
}

}  // namespace
