// The gpworld board through the built core, running our own Z80 program
// (tests/board_roms/gpworld/steer.asm) under the real ROM set's file names on a generated disc
// whose every picture shows its frame number: a RetroPad left held for a second turns the wheel to
// its lock (the program searches the frame its steering value gives), the repeated engine command
// plays the engine sample once the engine is past its silent start, and the gear indicator shows
// its arrow and letters in the colours the program gave their palette indices.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/board_fixture.h"
#include "support/board_sets.h"
#include "support/core_session.h"
#include "support/frame_code.h"
#include "support/tones.h"

namespace {

// The frame the program searches for each number of notches the wheel showed.
constexpr int kOneNotchFrame = 21, kLockFrame = 35;
constexpr int kEnginePeriod = 50;
// The overlay's visible 320 x 240 from its top left, over the whole picture.
constexpr int kShownColumns = 320, kShownRows = 240;

class GpworldBoard : public test_core::silent_disc_board {
 protected:
  GpworldBoard() : silent_disc_board("gpworld", 640, 480, 60) {}
};

TEST_F(GpworldBoard, AHeldLeftTurnsToTheLockTheEngineSoundsAndTheGearShows) {
  test_core::session s("gpworld_board");
  ASSERT_TRUE(s.open) << s.fe.error();
  std::string error;
  ASSERT_TRUE(tones::write_square_wav(s.scratch + "/save/lorvek/sound/gp_engine2.wav", kEnginePeriod, 0.3, error))
      << error;
  ASSERT_TRUE(board_sets::lay_out("gpworld", s.scratch + "/roms"));
  headless::input_script left;
  ASSERT_TRUE(left.parse("90 pad left 1\n150 pad left 0\n", error)) << error;
  s.fe.set_input_script(left);
  s.fe.set_option("lorvek_blank_searches", "disabled");
  ASSERT_TRUE(s.fe.load_game(test_core::board_content(*disc, s.scratch, "gpworld")));

  int shown = test_media::no_frame_code;
  for (int i = 0; i < 360 && s.fe.run_frames(1) == 1; ++i) {
    const int f = test_core::disc_frame_on(s.fe.last_picture());
    if (f != test_media::no_frame_code && f != 0) shown = f;
  }
  EXPECT_GT(shown, kOneNotchFrame) << "the wheel turned by one notch only";
  EXPECT_EQ(shown, kLockFrame);

  // The down arrow in palette index 243 (the fourth tile colour, red) and the letters L and O in
  // index 1 (green), on the gear line.
  const headless::xrgb_image& picture = s.fe.last_picture();
  const auto pixel = [&](int ox, int oy) {
    const unsigned x = unsigned(ox) * picture.width / kShownColumns, y = unsigned(oy) * picture.height / kShownRows;
    return picture.pixels.at(size_t(y) * picture.width + x) & 0xFFFFFF;
  };
  EXPECT_EQ(pixel(11, 226), 0xFF0000u) << std::hex << pixel(11, 226);
  EXPECT_EQ(pixel(12, 229), 0xFF0000u);
  EXPECT_EQ(pixel(17, 224), 0x00FF00u) << "L";
  EXPECT_EQ(pixel(26, 226), 0x00FF00u) << "O";
  EXPECT_EQ(pixel(25, 227), 0x00FF00u) << "O";

  // Silent through the engine's first 76 commands; the 77th, a second later, plays its sample.
  const std::vector<tones::run> runs = tones::runs(s.fe.audio_samples());
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_NEAR(runs[0].hz, double(tones::rate) / kEnginePeriod, 10.0);
  EXPECT_GT(runs[0].first, size_t(tones::rate));
}

}  // namespace
