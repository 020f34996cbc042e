// Engine start-up through the built core: a known game word starts and runs, and each kind of bad
// command line ends on the error screen with its own message. Every case is followed by a load
// that works, in the same process.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/core_session.h"

namespace {

void write_file(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The frame of the first log line holding the text; -1 when none does.
int64_t logged_at(const headless::frontend& fe, const std::string& text, int level = -1) {
  for (const auto& l : fe.logs())
    if (l.text.find(text) != std::string::npos && (level < 0 || l.level == level)) return int64_t(l.frame);
  return -1;
}

// A framefile of our own for the generated disc, in a folder where a ".commands" file can sit.
std::string framefile_for(const test_media::test_disc& disc, const std::string& path) {
  const std::string video = disc.video_files.at(0);
  write_file(path, disc.video_folder + "\n\n0 " + video.substr(video.find_last_of('/') + 1) + "\n");
  return path;
}

// A started game: ready during the load, running from the first frame, every frame a picture and
// a full audio batch, no message; the unload finishes it.
void expect_runs(headless::frontend& fe, const std::string& content, uint64_t frames) {
  ASSERT_TRUE(fe.load_game(content));
  EXPECT_EQ(logged_at(fe, "Engine ready"), 0);
  EXPECT_EQ(logged_at(fe, "Engine running"), -1);
  EXPECT_EQ(fe.run_frames(frames), frames);
  EXPECT_EQ(logged_at(fe, "Engine running"), 1);
  EXPECT_EQ(logged_at(fe, "Engine failed"), -1);
  EXPECT_TRUE(fe.messages().empty());
  EXPECT_EQ(fe.pictures().size(), frames);
  ASSERT_EQ(fe.audio_batches().size(), frames);
  for (uint64_t n = 1; n <= frames; ++n)
    EXPECT_EQ(fe.audio_batches()[n - 1].frames, test_core::audio_frames_for(n)) << "frame " << n;
  EXPECT_TRUE(fe.shutdown_requests().empty());
  fe.unload_game();
  EXPECT_NE(logged_at(fe, "Engine finished"), -1);
}

// A bad command line: the engine logs "Bad command line" and fails during the load, and the error
// screen shows the first message of the load.
void expect_refused(headless::frontend& fe, const std::string& content, const std::string& message) {
  ASSERT_TRUE(fe.load_game(content));
  EXPECT_EQ(logged_at(fe, "Bad command line", RETRO_LOG_ERROR), 0);
  EXPECT_EQ(logged_at(fe, "Engine failed"), 0);
  EXPECT_EQ(logged_at(fe, "Engine ready"), -1);
  ASSERT_FALSE(fe.messages().empty());
  EXPECT_EQ(fe.messages()[0].text, message);
  EXPECT_EQ(fe.run_frames(3), 3u);
  ASSERT_EQ(fe.pictures().size(), 3u);
  EXPECT_EQ(fe.pictures()[2].hash, test_core::black_640x480_hash());
  fe.unload_game();
}

class EngineStartup : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string why = test_core::missing_interface(); !why.empty()) GTEST_SKIP() << why;
    std::string error;
    disc = test_core::game_disc("lair2", error);
    ASSERT_TRUE(disc) << error;
  }
  std::optional<test_media::test_disc> disc;
};

TEST_F(EngineStartup, AKnownGameWithTheVldpPlayerRuns600FramesAndLoadsAgain) {
  test_core::session s("engine_known_game", 2, test_core::blank_board_core());
  ASSERT_TRUE(s.open) << s.fe.error();
  expect_runs(s.fe, disc->framefile, 600);
  expect_runs(s.fe, disc->framefile, 10);
}

TEST_F(EngineStartup, AnUnknownGameWord) {
  test_core::session s("engine_unknown_game", 2, test_core::blank_board_core());
  ASSERT_TRUE(s.open) << s.fe.error();
  const std::string framefile = s.scratch + "/vldp/nosuchgame/nosuchgame.txt";
  write_file(framefile, ".\n\n0 nosuchgame-1.m2v\n");
  expect_refused(s.fe, framefile, "ERROR: Unknown game type specified : nosuchgame");
  expect_runs(s.fe, disc->framefile, 10);
  // The usage text of the refusal does not silence the next load's errors.
  expect_refused(s.fe, framefile, "ERROR: Unknown game type specified : nosuchgame");
}

TEST_F(EngineStartup, AnUnknownPlayerWord) {
  test_core::session s("engine_unknown_player", 2, test_core::blank_board_core());
  ASSERT_TRUE(s.open) << s.fe.error();
  const std::string bat = s.scratch + "/launch/lair2.bat";
  write_file(bat, "@echo off\r\n\"C:\\Games\\lorvek.exe\" lair2 ldp -framefile \"" + disc->framefile + "\"\r\n");
  expect_refused(s.fe, bat, "ERROR: Unknown laserdisc player type specified");
  expect_runs(s.fe, disc->framefile, 10);
}

TEST_F(EngineStartup, ABadOptionFromACommandsFile) {
  test_core::session s("engine_bad_option", 2, test_core::blank_board_core());
  ASSERT_TRUE(s.open) << s.fe.error();
  const std::string framefile = s.scratch + "/vldp/lair2/lair2.txt";
  write_file(framefile, ".\n\n0 lair2-1.m2v\n");
  write_file(s.scratch + "/vldp/lair2/lair2.commands", "-luma 9\n");
  expect_refused(s.fe, framefile, "Valid luma values: [0-8]");
  expect_runs(s.fe, disc->framefile, 10);
}

TEST_F(EngineStartup, AnUnknownOptionFromACommandsFile) {
  test_core::session s("engine_unknown_option", 2, test_core::blank_board_core());
  ASSERT_TRUE(s.open) << s.fe.error();
  const std::string framefile = s.scratch + "/vldp/lair2/lair2.txt";
  write_file(framefile, ".\n\n0 lair2-1.m2v\n");
  write_file(s.scratch + "/vldp/lair2/lair2.commands", "-nosuchoption \"$(rm -rf /)\"\n");
  expect_refused(s.fe, framefile, "Unknown command line parameter or parameter value:");
  EXPECT_NE(logged_at(s.fe, "-nosuchoption", RETRO_LOG_ERROR), -1);
  expect_runs(s.fe, disc->framefile, 10);
}

// A ".commands" file is data: its words become arguments and nothing more, and it cannot move the
// folder battery RAM is written to.
TEST_F(EngineStartup, ACommandsFileCannotMoveTheRamFolder) {
  test_core::session s("engine_commands_ramdir", 2, test_core::blank_board_core());
  ASSERT_TRUE(s.open) << s.fe.error();
  const std::string framefile = framefile_for(*disc, s.scratch + "/vldp/lair2/lair2.txt");
  const std::string elsewhere = s.scratch + "/elsewhere";
  write_file(s.scratch + "/vldp/lair2/lair2.commands", "-ramdir " + elsewhere + " -nosound\n");
  ASSERT_TRUE(s.fe.load_game(framefile));
  EXPECT_EQ(logged_at(s.fe, "Engine ready"), 0);
  EXPECT_NE(logged_at(s.fe, "Disabling sound..."), -1);
  EXPECT_EQ(logged_at(s.fe, "Setting alternate ram dir"), -1);
  EXPECT_NE(logged_at(s.fe, "Ignoring -ramdir " + elsewhere, RETRO_LOG_WARN), -1);
  EXPECT_FALSE(std::filesystem::exists(elsewhere));
  s.fe.unload_game();
}

// One load's "-nosound", soundtrack volume, frame modifier and "-idleexit" stay with that load.
TEST_F(EngineStartup, OptionsOfOneLoadDoNotReachTheNext) {
  test_core::session s("engine_option_leak", 2, test_core::blank_board_core());
  ASSERT_TRUE(s.open) << s.fe.error();
  const std::string framefile = framefile_for(*disc, s.scratch + "/vldp/lair2/lair2.txt");
  write_file(s.scratch + "/vldp/lair2/lair2.commands", "-nosound -volume_vldp 0 -spaceace91 -idleexit 1\n");
  ASSERT_TRUE(s.fe.load_game(framefile));
  EXPECT_NE(logged_at(s.fe, "Disabling sound..."), -1);
  EXPECT_NE(logged_at(s.fe, "Setting to play a Space Ace '91 disc"), -1);
  EXPECT_NE(logged_at(s.fe, "Setting idleexit to 1 "), -1);
  s.fe.set_stop_on_shutdown(false);
  s.fe.run_frames(150);
  EXPECT_NE(logged_at(s.fe, "Engine finished"), -1) << "a second without input ends this load";
  s.fe.unload_game();
  std::filesystem::remove(s.scratch + "/vldp/lair2/lair2.commands");

  ASSERT_TRUE(s.fe.load_game(framefile));
  EXPECT_EQ(logged_at(s.fe, "Disabling sound..."), -1);
  EXPECT_EQ(logged_at(s.fe, "Space Ace '91"), -1);
  // Two seconds without input: an idle exit left over from the last load would have quit by now.
  EXPECT_EQ(s.fe.run_frames(150), 150u);
  EXPECT_TRUE(s.fe.shutdown_requests().empty());
  EXPECT_EQ(logged_at(s.fe, "Engine finished"), -1);
  s.fe.unload_game();
}

}  // namespace
