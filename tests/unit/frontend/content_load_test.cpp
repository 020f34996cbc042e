/*
 * Loads games through the core's own entry point, using real files in a temporary folder and a
 * fake front end, and checks what start-up derives from them. A framefile, ROM set or batch file
 * goes in; the argument vector, folder set, pointer mode, log and kept message come out. Core
 * state is global, so the fixture resets it around each test, and a test that loads twice unloads
 * in between. Argument vectors are compared whole, which makes word order part of what is checked.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "fake_frontend.h"
#include "frontend/arg_vector.h"
#include "frontend/content_load.h"
#include "frontend/input.h"
#include "frontend/engine_co.h"
#include "frontend/message.h"
#include "ldp/vldp.h"
#include "ground/home_paths.h"
#include "ground/wall_clock.h"
#include "support/media_cache.h"

extern "C" {
// Declared with C linkage because the core exports its entry points under plain C names; C++
// declarations would be looked up under mangled names.
bool retro_load_game(const retro_game_info*);
void retro_unload_game(void);
}

namespace {

using words = std::vector<std::string>;

// The words present when the front end gives no values for these options, in the order in which
// the core adds them.
const words option_words = {"-fastboot", "-prefer_samples", "-blank_searches"};
// Settings added for this game when it is started from a framefile or ROM set. They follow the
// option words, and a batch launch does not get them.
const words lair_defaults = {"-min_seek_delay", "1000", "-seek_frames_per_ms", "20", "-bank", "0", "11011001",
                             "-bank", "1", "00100111", "-useoverlaysb", "1"};
const words ace_defaults = {"-min_seek_delay", "1000", "-seek_frames_per_ms", "20", "-bank", "0", "00000010",
                            "-bank", "1", "00000001", "-useoverlaysb", "1"};

// Keeps the groups of an expected command line apart in the tests while still comparing one flat
// list.
words join(std::initializer_list<words> parts) {
  words all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Gives each test its own folder tree and front end. TearDown unloads even where the test already
// has, so unloading with no game loaded must be harmless.
class ContentLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    // State left by an earlier test would otherwise show up in this test's arguments and folders.
    reset_core_state();
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    start_cwd = cwd;
    base = dir.path.string();
    front.save_dir = dir / "saves";
    front.install();
  }
  void TearDown() override {
    retro_unload_game();
    char cwd[4096];
    EXPECT_EQ(std::string(getcwd(cwd, sizeof cwd)), start_cwd);  // a launch never leaves the folder changed
    reset_core_state();
  }
  // The assertion leaves just this helper, and the test carries on after a failed load. The game
  // info borrows the path's characters, so the string has to live through the call.
  void load(const std::string& path) {
    retro_game_info info{};
    info.path = path.c_str();
    ASSERT_TRUE(retro_load_game(&info));
  }
  // The core makes its own subfolder under the front end's save folder and uses that as home.
  std::string home() const { return base + "/saves/lorvek"; }

  temp_folder dir;
  std::string base, start_cwd;
  fake_frontend front;
};

// In this layout the base folder is the one above vldp, two levels up from the framefile. There is
// no roms folder, so -romdir falls back to the framefile's folder.
TEST_F(ContentLoad, FramefileInTheVldpLayout) {
  const std::string framefile = base + "/vldp/lair/lair.txt";
  write_text(framefile, "x\n");
  load(framefile);
  EXPECT_EQ(lr_args(), join({{"lorvek", "lair", "vldp", "-framefile", framefile, "-romdir", base + "/vldp/lair",
                              "-homedir", home(), "-noissues"},
                             option_words,
                             lair_defaults}));
  EXPECT_EQ(lr_loaded_folders().base, base);
  EXPECT_EQ(lr_argc(), int(lr_args().size()));
  // The vector ends with a null pointer that the count leaves out, as a C main expects.
  EXPECT_EQ(lr_argv()[lr_argc()], nullptr);
  EXPECT_STREQ(lr_argv()[1], "lair");
  EXPECT_TRUE(front.logged("a launcher front end settings for lair: -min_seek_delay 1000 -seek_frames_per_ms 20 -bank 0 "
                           "11011001 -bank 1 00100111 -useoverlaysb 1"));
}

TEST_F(ContentLoad, FramefileInTheFramefileFolderWithRoms) {
  // The file name is an alias: g2g must come out as the game name gtg. This game has no settings
  // of its own, so the list ends with the option words.
  const std::string framefile = base + "/framefile/g2g.txt";
  write_text(framefile, "x\n");
  // The sibling roms folder has to exist before loading, since its presence is what moves -romdir
  // away from the framefile's folder.
  std::filesystem::create_directories(base + "/roms");
  load(framefile);
  EXPECT_EQ(lr_args(), join({{"lorvek", "gtg", "vldp", "-framefile", framefile, "-romdir", base + "/roms",
                              "-homedir", home(), "-noissues"},
                             option_words}));
}

TEST_F(ContentLoad, FramefileInAPlainFolder) {
  const std::string framefile = base + "/games/rb.txt";
  write_text(framefile, "x\n");
  load(framefile);
  EXPECT_EQ(lr_args()[1], "roadblaster");
  EXPECT_EQ(lr_args()[6], base + "/games");  // -romdir: the framefile's own folder
  EXPECT_EQ(lr_loaded_folders().base, base + "/games");
}

TEST_F(ContentLoad, RomSetBesideAFramefileFolder) {
  write_text(base + "/framefile/ace.txt", "x\n");
  // The upper-case name must still give the game ace and find ace.txt in the framefile folder
  // beside roms.
  const std::string rom = base + "/roms/ACE.ZIP";
  write_text(rom, "PK");
  // Words from this file go last, after the built-in settings. Quotes are removed but keep the
  // space inside, so C:/My Games is one word, and its -homedir is added without replacing the
  // earlier one.
  write_text(base + "/roms/ace.commands", "-x 800 \"-homedir\" \"C:/My Games\"\n");
  load(rom);
  EXPECT_EQ(lr_args(), join({{"lorvek", "ace", "vldp", "-framefile", base + "/framefile/ace.txt", "-romdir",
                              base + "/roms", "-homedir", home(), "-noissues"},
                             option_words,
                             ace_defaults,
                             {"-x", "800", "-homedir", "C:/My Games"}}));
}

TEST_F(ContentLoad, RomSetWhoseOwnFolderHoldsTheVldpFolder) {
  // The vldp folder is next to the ROM set here, not next to its parent folder, so the base must
  // be the ROM set's own folder.
  const std::string framefile = base + "/y/vldp/sae/sae.txt";
  write_text(framefile, "x\n");
  write_text(base + "/y/sae.zip", "PK");
  load(base + "/y/sae.zip");
  EXPECT_EQ(lr_loaded_folders().base, base + "/y");
  EXPECT_EQ(lr_args()[4], framefile);
}

TEST_F(ContentLoad, OptionsTheFrontEndTurnedOffLeaveTheirWordsOut) {
  // A disabled option removes its word and leaves the order of the rest alone. The service buttons
  // add no word; 16 input descriptors are sent here, against 14 in the batch file test that leaves
  // that option unset.
  front.variables = {{"lorvek_fastboot", "disabled"}, {"lorvek_prefer_samples", "disabled"},
                     {"lorvek_blank_searches", "enabled"}, {"lorvek_service_buttons", "enabled"}};
  const std::string framefile = base + "/framefile/tq.txt";
  write_text(framefile, "x\n");
  load(framefile);
  EXPECT_EQ(lr_args(), join({{"lorvek", "tq", "vldp", "-framefile", framefile, "-romdir", base + "/framefile",
                              "-homedir", home(), "-noissues", "-blank_searches", "-seek_frames_per_ms", "20"}}));
  EXPECT_EQ(front.descriptors, 16);
}

// The command is found past the cd line, the @ and the quoted Windows path. The window words and
// the file's own -homedir are dropped, and the core's home is put in. Neither spelling of the
// framefile exists, so its backslashes stay.
TEST_F(ContentLoad, EmulatorBatchFile) {
  const std::string bat = base + "/launch/Lair.bat";
  write_text(bat,
             "cd /d \"%~dp0\"\r\n"
             "@\"C:\\Games\\lorvek.exe\" lair vldp -framefile \"vldp\\lair\\lair.txt\" -fullscreen -x 640 -y 480 "
             "-homedir C:\\x\r\n");
  load(bat);
  EXPECT_EQ(lr_args(), join({{"lorvek", "lair", "vldp", "-framefile", "vldp\\lair\\lair.txt", "-homedir", home(),
                              "-noissues"},
                             option_words}));
  EXPECT_FALSE(lr_pointer().mode);
  EXPECT_EQ(lr_loaded_folders().content, base + "/launch");
  EXPECT_EQ(front.descriptors, 14);
}

// Either keyboard word turns pointer mode on, whether it comes from a .commands file or a batch
// file. The first load, with neither word, shows that the game alone does not.
TEST_F(ContentLoad, TheOnScreenKeyboardTakesThePointer) {
  const std::string framefile = base + "/framefile/tq.txt";
  write_text(framefile, "x\n");
  load(framefile);
  EXPECT_FALSE(lr_pointer().mode);
  retro_unload_game();
  write_text(base + "/framefile/tq.commands", "-tq_keyboard\n");
  load(framefile);
  EXPECT_TRUE(lr_pointer().mode);
  retro_unload_game();
  const std::string bat = base + "/launch/tq.bat";
  write_text(bat, "lorvek.exe tq vldp -tqkeys\r\n");
  load(bat);
  EXPECT_TRUE(lr_pointer().mode);
}

TEST_F(ContentLoad, AnEmptyQuotedWordLosesNoWordAfterIt) {
  const std::string bat = base + "/launch/lair.bat";
  // An empty word that ended the parsing would lose -bogus. The empty word itself is dropped, and
  // the unknown one is passed on as written.
  write_text(bat, "lorvek.exe lair vldp \"\" -bogus\r\n");
  load(bat);
  EXPECT_EQ(lr_args(), join({{"lorvek", "lair", "vldp", "-bogus", "-homedir", home(), "-noissues"}, option_words}));
}

TEST_F(ContentLoad, ABackslashPathInABatchFileIsTriedWithForwardSlashes) {
  write_text(base + "/launch/vldp/lair/lair.txt", "x\n");
  const std::string bat = base + "/launch/lair.bat";
  write_text(bat, "lorvek.exe lair vldp -framefile vldp\\lair\\lair.txt -bezel art\\none.png\r\n");
  load(bat);
  // The framefile exists only with forward slashes; the bezel under neither spelling stays as written.
  EXPECT_EQ(lr_args(), join({{"lorvek", "lair", "vldp", "-framefile", "vldp/lair/lair.txt", "-bezel", "art\\none.png",
                              "-homedir", home(), "-noissues"},
                             option_words}));
}

TEST_F(ContentLoad, ScriptedBatchFileWritesAFramefile) {
  write_text(base + "/flarn/video/intro.m2v", "video");
  const std::string bat = base + "/flarn/My Game (1983).bat";
  // The values given with -l and -e are percentages turned into a scale of 64: 75 becomes 48, and
  // 150 ends at 64, not 96. The window size is dropped.
  write_text(bat, "Flarn.exe -x 640 -v video\\intro.m2v -l 75 -e 150 game.flarn\n");
  load(bat);
  // The name comes from the batch file, with the space and both brackets turned into underscores,
  // which is why two stand before 1983 and one after.
  const std::string framefile = home() + "/cache/flarn2-My_Game__1983_.txt";
  EXPECT_EQ(lr_args(), join({{"lorvek", "flarn", "vldp", "-framefile", framefile, "-script", "game.flarn",
                              "-volume_vldp", "48", "-volume_nonvldp", "64", "-homedir", home(), "-noissues"},
                             option_words}));
  // The generated framefile names the video's folder, then a blank line, then the video at frame
  // 0.
  EXPECT_EQ(read_text(framefile), base + "/flarn/video\n\n0 intro.m2v\n");
  EXPECT_TRUE(lr_pointer().mode);
}

TEST_F(ContentLoad, LauncherFoundBesideARomSetTakesOver) {
  write_text(base + "/framefile/lair.txt", "x\n");
  write_text(base + "/roms/lair.zip", "PK");
  // The launcher is found in a sibling folder despite its upper-case name. It wins over
  // framefile/lair.txt, which the ROM set would otherwise use, and its missing x.txt is kept as
  // written.
  write_text(base + "/Launcher/LAIR.BAT", "lorvek.exe lair vldp -framefile x.txt\n");
  load(base + "/roms/lair.zip");
  EXPECT_EQ(lr_args(), join({{"lorvek", "lair", "vldp", "-framefile", "x.txt", "-homedir", home(), "-noissues"},
                             option_words}));
}

// A batch file that cannot be used still loads successfully as far as the front end knows, since
// load asserts true; the reason is given in the kept message. A game without a player word counts
// as no command, while dropping the window words in the third case leaves a command with no game.
TEST_F(ContentLoad, BatchFileFailures) {
  struct {
    const char* text;
    std::string message;
  } const cases[] = {
      {"echo hello\n", "No lorvek.exe or Flarn.exe command in " + base + "/g.bat"},
      {"lorvek.exe lair\n", "No lorvek.exe or Flarn.exe command in " + base + "/g.bat"},
      {"lorvek.exe -fullscreen -x 640 -y 480\n", "g.bat names no game"},
      {"flarn.exe -v missing.m2v game.flarn\n", "Could not open file : " + base + "/missing.m2v"},
      {"flarn.exe game.flarn\n", "g.bat names no video (-v) or no script"},
  };
  for (const auto& c : cases) {
    write_text(base + "/g.bat", c.text);
    front.clear_records();
    load(base + "/g.bat");
    EXPECT_EQ(lr_kept_message(), c.message) << c.text;
    // Each round reuses g.bat, so the previous load must be closed before the next text is tried.
    retro_unload_game();
  }
}

TEST_F(ContentLoad, BuiltInFilesGoToTheHomeFolderUnlessTheSystemFolderHasPictures) {
  const std::string framefile = base + "/framefile/lair.txt";
  write_text(framefile, "x\n");
  load(framefile);
  EXPECT_EQ(lr_loaded_folders().data, home() + "/assets");
  EXPECT_TRUE(std::filesystem::is_directory(home() + "/assets/pics"));
  EXPECT_TRUE(std::filesystem::is_directory(home() + "/assets/sound"));
  EXPECT_TRUE(std::filesystem::is_directory(home() + "/ram"));
  EXPECT_TRUE(std::filesystem::is_directory(home() + "/cache"));
  retro_unload_game();

  front.system_dir = base + "/system";
  // The system folder takes over once it holds lorvek/pics. It is created after the first load, so
  // both choices are seen with the same game.
  std::filesystem::create_directories(base + "/system/lorvek/pics");
  load(framefile);
  EXPECT_EQ(lr_loaded_folders().data, base + "/system/lorvek");
}

// With no save folder from the front end, home is placed in the folder used for ROMs, which here
// is the framefile's own.
TEST_F(ContentLoad, WithoutASaveFolderHomeIsBesideTheRoms) {
  front.save_dir.clear();
  const std::string framefile = base + "/framefile/lair.txt";
  write_text(framefile, "x\n");
  load(framefile);
  EXPECT_EQ(lr_loaded_folders().home, base + "/framefile/lorvek");
}

TEST_F(ContentLoad, TheRamFolderReachesTheFolderSet) {
  const std::string framefile = base + "/framefile/lair.txt";
  write_text(framefile, "x\n");
  load(framefile);
  EXPECT_EQ(home_paths::ram_dir(), home() + "/ram");
  EXPECT_EQ(home_paths::ram_file("lair.gz"), home() + "/ram/lair.gz");
}


// Wall time that runs out at once as soon as the player's decoder thread is running.
uint64_t out_of_time_once_the_decoder_runs() {
  // Time stands at 0 until a player exists, then jumps to 301 s in nanoseconds, one second past
  // the limit. The cast makes the product 64-bit; in 32 bits it would overflow.
  return vldp_running_player() ? uint64_t(301) * 1'000'000'000u : 0;
}

TEST_F(ContentLoad, AStartUpOutOfTimeStopsThePlayersDecoderThread) {
  std::string error;
  // A real, silent disc is needed because the clock moves only after the decoder has a player
  // running.
  const auto disc = test_media::disc_in_cache(test_media::silent_disc("startuplimit", 176, 144, {{0, 30}}), error);
  ASSERT_TRUE(disc) << error;
  const std::string framefile = base + "/vldp/lair2/lair2.txt";
  write_text(framefile, disc->video_folder + "\n\n0 " + std::filesystem::path(disc->video_files[0]).filename().string() +
                            "\n");
  // The board's program ROM, all zeros: its 8086 adds 0 to a byte of RAM over and over.
  write_text(base + "/roms/lair2/dl2_319.bin", std::string(0x10000, '\0'));
  // Installed after the files are ready, so that the false time covers just the load. The
  // assertion inside load returns to this test, so the line that restores the clock is reached
  // even if loading fails.
  wall_clock::use(&out_of_time_once_the_decoder_runs);
  // The abandoned engine's stack is unwound before its game and player go: under the address
  // sanitizer nothing it had allocated is left behind.
  load(framefile);
  wall_clock::use(nullptr);
  EXPECT_TRUE(front.logged("The engine did not start within 300 s"));
  EXPECT_EQ(lr_kept_message(), "The game did not start in time (see the log)");
  EXPECT_EQ(vldp_running_player(), nullptr) << "the decoder thread outlived the abandoned start-up";
}

}  // namespace
