// A game that cannot start shows the error screen: black pictures and silence with the kept
// message, then a request to shut down.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/core_session.h"
#include "support/frame_code.h"

namespace {

// Checks frames 1..frames of an error screen that began right after the load.
void expect_error_screen(const headless::frontend& fe, uint64_t frames, const std::string& message) {
  ASSERT_EQ(fe.pictures().size(), frames);
  ASSERT_EQ(fe.audio_batches().size(), frames);
  for (uint64_t i = 0; i < frames; ++i) {
    const headless::picture_record& p = fe.pictures()[i];
    EXPECT_EQ(p.frame, i + 1);
    EXPECT_EQ(p.width, 640u);
    EXPECT_EQ(p.height, 480u);
    EXPECT_EQ(p.pitch, 2560u);
    EXPECT_FALSE(p.duplicate);
    EXPECT_EQ(p.hash, test_core::black_640x480_hash()) << "frame " << i + 1;
    const headless::audio_record& a = fe.audio_batches()[i];
    EXPECT_EQ(a.frame, i + 1);
    EXPECT_EQ(a.frames, 735u);
    EXPECT_TRUE(a.silent);
  }
  // The message is offered at the load, then once more on the second frame of the screen.
  std::vector<std::pair<uint64_t, std::string>> shown;
  for (const auto& m : fe.messages()) {
    shown.emplace_back(m.frame, m.text);
    EXPECT_EQ(m.duration, 300u);
  }
  EXPECT_EQ(shown, (std::vector<std::pair<uint64_t, std::string>>{{0, message}, {2, message}}));
  EXPECT_EQ(fe.shutdown_requests(), std::vector<uint64_t>{300});
  bool announced = false;
  for (const auto& l : fe.logs())
    announced = announced || (l.level == RETRO_LOG_ERROR &&
                              l.text.find("The game cannot start; showing the error, then quitting") != std::string::npos);
  EXPECT_TRUE(announced);
}

TEST(ErrorScreen, ContentWithoutFramefile) {
  SKIP_WITHOUT_CORE_INTERFACE();
  test_core::session s("error_no_framefile");
  ASSERT_TRUE(s.open) << s.fe.error();
  s.fe.set_stop_on_shutdown(false);
  ASSERT_TRUE(s.fe.load_game(test_core::content_without_framefile(s.scratch, "nosuch")));
  EXPECT_EQ(s.fe.run_frames(310), 310u);
  const std::string message = "No framefile for 'nosuch' under " + s.scratch + " (looked in framefile/ and vldp/)";
  expect_error_screen(s.fe, 310, message);
  retro_system_av_info av = s.fe.av_info();
  EXPECT_EQ(av.geometry.base_width, 640u);
  EXPECT_EQ(av.geometry.base_height, 480u);
}

TEST(ErrorScreen, GameWhoseEngineFails) {
  SKIP_WITHOUT_CORE_INTERFACE();
  // A disc for a game word the engine does not know: the engine starts and fails.
  std::string error;
  auto disc = test_core::game_disc("nosuchgame", error);
  ASSERT_TRUE(disc) << error;
  test_core::session s("error_engine_fails");
  ASSERT_TRUE(s.open) << s.fe.error();
  s.fe.set_stop_on_shutdown(false);
  ASSERT_TRUE(s.fe.load_game(disc->framefile));
  EXPECT_EQ(s.fe.run_frames(300), 300u);
  ASSERT_FALSE(s.fe.messages().empty());
  const std::string message = s.fe.messages()[0].text;
  EXPECT_FALSE(message.empty());
  expect_error_screen(s.fe, 300, message);
  EXPECT_EQ(test_core::disc_frame_on(s.fe.last_picture()), test_media::no_frame_code);
}

}  // namespace
