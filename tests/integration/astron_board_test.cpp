// The astron boards through the built core, running our own Z80 programs (tests/board_roms/astron)
// laid out under the real ROM sets' file names on a generated disc whose every picture shows its
// frame number:
//   - astronp (an LD-V1000 behind the NMI latches): the frames the program reads from the two ROM
//     banks are the frames searched, its tile is on the picture in the tile PROM's colour over the
//     disc, and its sample trigger plays the fire sample;
//   - astron (a USART to a VIP-9500SG): the answers the program checks let it go on from a search
//     the player cannot make to frame 45, and from the frame query to frame 55.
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

// The tile the programs put at column 5, row 6 of the 256 x 256 overlay, whose visible rows are
// 16-255; its colour is tile colour 0x07 through the board's DAC.
constexpr int kTileX = 5 * 8, kTileY = 6 * 8;
constexpr int kClipY = 16, kShownRows = 240;
constexpr uint32_t kTileRgb = 0xF10000;
constexpr int kFirePeriod = 60;  // frames of our fire sample's square wave

class AstronBoard : public test_core::silent_disc_board {
 protected:
  AstronBoard() : silent_disc_board("astron", 640, 480, 90) {}

  // The game's set with our program, and the shared "astron" set's banks and graphics.
  void start(test_core::session& s, const std::string& game) {
    ASSERT_TRUE(s.open) << s.fe.error();
    ASSERT_TRUE(board_sets::lay_out(game, s.scratch + "/roms"));
    s.fe.set_option("lorvek_blank_searches", "disabled");
    ASSERT_TRUE(s.fe.load_game(test_core::board_content(*disc, s.scratch, game)));
  }

  // The distinct disc frames shown, in order, over `frames` pictures.
  static std::vector<int> frames_shown(test_core::session& s, uint64_t frames) {
    std::vector<int> distinct;
    for (uint64_t i = 0; i < frames && s.fe.run_frames(1) == 1; ++i) {
      const int f = test_core::disc_frame_on(s.fe.last_picture());
      if (f != test_media::no_frame_code && f != 0 && (distinct.empty() || distinct.back() != f)) distinct.push_back(f);
    }
    return distinct;
  }
  static std::string text_of(const std::vector<int>& frames) {
    std::string text;
    for (int f : frames) text += std::to_string(f) + " ";
    return text;
  }
};

TEST_F(AstronBoard, TheLdv1000BoardSearchesItsBankFramesShowsItsTileAndFires) {
  test_core::session s("astronp_board");
  std::string error;
  ASSERT_TRUE(tones::write_square_wav(s.scratch + "/save/lorvek/sound/ab_fire.wav", kFirePeriod, 0.3, error)) << error;
  start(s, "astronp");
  const std::vector<int> shown = frames_shown(s, 360);
  EXPECT_EQ(shown, (std::vector<int>{20, 45})) << text_of(shown);

  // The tile in its colour; the disc picture beside it.
  const headless::xrgb_image& picture = s.fe.last_picture();
  ASSERT_EQ(test_core::disc_frame_on(picture), 45);
  const auto pixel = [&](int ox, int oy) {
    const unsigned x = unsigned(ox) * picture.width / 256, y = unsigned(oy - kClipY) * picture.height / kShownRows;
    return picture.pixels.at(size_t(y) * picture.width + x) & 0xFFFFFF;
  };
  size_t wrong = 0;
  for (int oy = kTileY; oy < kTileY + 8; ++oy)
    for (int ox = kTileX; ox < kTileX + 8; ++ox) wrong += pixel(ox, oy) != kTileRgb;
  EXPECT_EQ(wrong, 0u) << std::hex << pixel(kTileX, kTileY);
  EXPECT_NE(pixel(kTileX + 12, kTileY + 4), kTileRgb) << "the disc shows beside the tile";

  // The fire sample once, after the searches.
  const std::vector<tones::run> runs = tones::runs(s.fe.audio_samples());
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_NEAR(runs[0].hz, double(tones::rate) / kFirePeriod, 10.0);
  EXPECT_NEAR(runs[0].seconds(), 0.3, 0.02);
  EXPECT_GT(runs[0].first, size_t(tones::rate)) << "the sample before the second search";
}

TEST_F(AstronBoard, TheUsartBoardChecksThePlayersAnswersAndGoesOn) {
  test_core::session s("astron_board");
  start(s, "astron");
  const std::vector<int> shown = frames_shown(s, 480);
  // Frame 1 would mean an answer the program did not expect.
  EXPECT_EQ(shown, (std::vector<int>{45, 55})) << text_of(shown);
  bool told = false;
  for (const headless::log_record& line : s.fe.logs()) told = told || line.text.find("the board is told") != std::string::npos;
  EXPECT_TRUE(told) << "the search of a frame the disc does not have";
  EXPECT_TRUE(s.fe.shutdown_requests().empty());
}

}  // namespace
