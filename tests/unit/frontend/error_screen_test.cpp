/*
 * Follows a failed load into the frames after it: the load itself reports success, the reason is
 * kept as a message, and retro_run then sends black pictures and silence and later asks the front
 * end to shut down. The fixture supplies a temporary folder and a fake_frontend, and its load()
 * passes a path to retro_load_game. Tests call clear_records after the load where they count only
 * what the frames send. A refused pixel format is a different failure: the load returns false and
 * no pictures follow.
 */
#include <gtest/gtest.h>

#include "fake_frontend.h"
#include "frontend/engine_co.h"
#include "frontend/message.h"
#include "startup/engine_state.h"
#include "ground/log.h"
#include "support/log_capture.h"

extern "C" {
bool retro_load_game(const retro_game_info*);
void retro_unload_game(void);
void retro_run(void);
void retro_get_system_av_info(retro_system_av_info*);
}

namespace {

class ErrorScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_core_state();
    front.save_dir = dir / "saves";
    front.install();
  }
  void TearDown() override {
    // Comes before the reset, while the front end's callbacks are still in place. It also runs
    // when a test has already unloaded or its load was refused, so a repeated unload has to be
    // accepted.
    retro_unload_game();
    reset_core_state();
    // A failed load may have shown the usage text, which quiets error lines until the next load.
    log_reset_for_load();
  }
  bool load(const std::string& path) {
    retro_game_info info{};
    info.path = path.c_str();
    return retro_load_game(&info);
  }
  // As retro_init sets it: load failures are log records.
  test_log::log_level level{plog::info};
  temp_folder dir;
  fake_frontend front;
};

// A framefile loads far enough to start the engine; the engine's start-up fails with its message.
TEST_F(ErrorScreen, ShowsBlackSilenceAndTheKeptMessageThenShutsDown) {
  const std::string framefile = dir / "vldp/nosuch/nosuch.txt";
  // The video it names is never created, but the error expected below is about the game name, not
  // the missing file.
  write_text(framefile, "video\n\n0 lair.m2v\n");
  ASSERT_TRUE(load(framefile));
  ASSERT_FALSE(lr_kept_message().empty());
  const std::string kept = lr_kept_message();
  EXPECT_EQ(kept, "ERROR: Unknown game type specified : nosuch");
  EXPECT_EQ(lr_engine_state, ENGINE_STARTING);  // the failed coroutine was deleted
  EXPECT_FALSE(lr_engine_exists());
  EXPECT_TRUE(front.logged("The game cannot start; showing the error, then quitting"));

  front.clear_records();
  for (int frame = 1; frame <= 320; ++frame) {
    retro_run();
    // Frame 1 sends no message, frame 2 sends the kept one and later frames do not repeat it. The
    // single shutdown request comes on frame 300, about 5 seconds in at 59.94 frames per second,
    // and pictures go on after it.
    const unsigned messages_expected = frame >= 2 ? 1 : 0;
    EXPECT_EQ(front.messages.size(), messages_expected) << "frame " << frame;
    EXPECT_EQ(front.shutdowns, frame >= 300 ? 1 : 0) << "frame " << frame;
  }
  ASSERT_EQ(front.messages.size(), 1u);
  EXPECT_EQ(front.messages[0], kept);
  ASSERT_EQ(front.pictures.size(), 320u);
  for (const auto& p : front.pictures) {
    EXPECT_TRUE(p.all_black);
    EXPECT_EQ(p.w, 640u);
    EXPECT_EQ(p.h, 480u);
    // 640 pixels of 4 bytes each.
    EXPECT_EQ(p.pitch, 2560u);
  }
  ASSERT_EQ(front.audio_batches.size(), 320u);
  // 44100 / 59.94 is about 735.7, but the error screen sends a flat 735 instead of a running
  // game's mix of 735 and 736.
  for (unsigned n : front.audio_batches) EXPECT_EQ(n, 735u);
  EXPECT_TRUE(front.audio_all_zero);
}

TEST_F(ErrorScreen, MissingFramefileIsTheMessage) {
  const std::string rom = dir / "roms/ace.zip";
  write_text(rom, "PK");
  ASSERT_TRUE(load(rom));
  // The zip's stem names the game, and the folder searched is the one above roms/.
  EXPECT_EQ(lr_kept_message(), "No framefile for 'ace' under " + dir.path.string() +
                                   " (looked in framefile/ and vldp/)");
  retro_run();
  retro_run();
  ASSERT_EQ(front.pictures.size(), 2u);
  EXPECT_TRUE(front.pictures[1].all_black);
}

TEST_F(ErrorScreen, RefusedPixelFormatFailsTheLoad) {
  front.accept_pixel_format = false;
  EXPECT_FALSE(load(dir / "x.zip"));
  EXPECT_TRUE(front.logged("XRGB8888 is not supported"));
  retro_game_info empty{};
  EXPECT_FALSE(retro_load_game(&empty));
  EXPECT_TRUE(front.logged("No content path"));
  retro_run();
  EXPECT_TRUE(front.pictures.empty());  // nothing loaded: a frame only flushes the log
}

TEST_F(ErrorScreen, UnloadClearsItAndTheGeometryStartsAfresh) {
  const std::string framefile = dir / "framefile/lair.txt";
  write_text(framefile, "video\n\n0 lair.m2v\n");
  ASSERT_TRUE(load(framefile));
  retro_unload_game();
  front.clear_records();
  retro_run();
  EXPECT_TRUE(front.pictures.empty());
  retro_system_av_info av{};
  retro_get_system_av_info(&av);
  EXPECT_EQ(av.geometry.base_width, 640u);
  EXPECT_EQ(av.geometry.base_height, 480u);
  EXPECT_FLOAT_EQ(av.geometry.aspect_ratio, 4.0f / 3.0f);
  // This is 60000 / 1001, the NTSC rate.
  EXPECT_DOUBLE_EQ(av.timing.fps, 59.94005994005994);
  EXPECT_DOUBLE_EQ(av.timing.sample_rate, 44100.0);
}

// Many loads in one process: each reaches the engine, fails, shows its error and unloads cleanly.
TEST_F(ErrorScreen, FiftyLoadUnloadCycles) {
  const std::string framefile = dir / "vldp/nosuch/nosuch.txt";
  write_text(framefile, "video\n\n0 nosuch.m2v\n");
  for (int cycle = 0; cycle < 50; ++cycle) {
    front.clear_records();
    ASSERT_TRUE(load(framefile)) << cycle;
    EXPECT_FALSE(lr_kept_message().empty()) << cycle;
    EXPECT_EQ(front.messages.size(), 1u) << cycle;  // each load shows its own error again
    for (int frame = 0; frame < 3; ++frame) retro_run();
    // One message from the load and one from the second of the three frames.
    EXPECT_EQ(front.messages.size(), 2u) << cycle;
    retro_unload_game();
    EXPECT_FALSE(lr_engine_exists());
  }
}

}  // namespace
