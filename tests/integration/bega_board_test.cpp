// The bega board through the built core, running our own program for both 6502s
// (tests/board_roms/bega/search_play.s): the main CPU resets the ACIA and commands the LDP-1000
// through it, byte by byte on the ACIA's status, to search frame 20 and play; it writes a palette
// register and one character, which show at their pixels in that colour over the disc picture;
// then its sound command makes the sound CPU sound a tone on the first PSG, which the board pans
// to the right channel only.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/board_fixture.h"
#include "support/board_roms.h"
#include "support/core_session.h"
#include "support/tones.h"

namespace {

const std::vector<board_roms::rom_file> kBegaSet = {
    {"an05-3", 8192}, {"an04-3", 8192}, {"an03-3", 8192}, {"an02-3", 8192}, {"an01", 8192},
    {"an00-3", 8192}, {"an06", 8192},   {"an0c", 8192},   {"an0b", 8192},   {"an0a", 8192},
    {"an09", 8192},   {"an08", 8192},   {"an07", 8192}};

constexpr int kSearched = 20;
constexpr uint32_t kYellow = 0xFFFF00;  // palette register 49 written 0xC0: colour bits 0x3F
constexpr double kToneHz = 1500000.0 / (16 * 150);

class BegaBoard : public test_core::silent_disc_board {
 protected:
  BegaBoard() : silent_disc_board("bega", 640, 480, 120) {}
};

// The overlay is 256 x 256 and shows its rows 8 to 247 over the 640 x 480 picture.
struct overlay_cell {
  int x0, y0, x1, y1;  // picture pixels, end exclusive
};
overlay_cell picture_area(int ox, int oy, int w, int h) {
  return {ox * 640 / 256, (oy - 8) * 2, (ox + w) * 640 / 256, (oy + h - 8) * 2};
}

TEST_F(BegaBoard, TheAciaSearchesAndPlaysWhileTheCharacterAndToneShow) {
  test_core::session s("bega_board");
  ASSERT_TRUE(s.open) << s.fe.error();
  ASSERT_TRUE(board_roms::lay_out(board_roms::image_path("bega", "search_play"), kBegaSet, s.scratch + "/roms/bega"));
  s.fe.set_option("lorvek_blank_searches", "disabled");
  ASSERT_TRUE(s.fe.load_game(test_core::board_content(*disc, s.scratch, "bega")));

  ASSERT_TRUE(test_core::runs_to_disc_frame(s.fe, kSearched, 240)) << "the search over the ACIA never showed its frame";
  const uint64_t searched_at = s.fe.frames_run();
  ASSERT_EQ(s.fe.run_frames(45), 45u);
  const headless::xrgb_image& picture = s.fe.last_picture();
  EXPECT_GT(test_core::disc_frame_on(picture), kSearched + 10) << "the disc plays after the search";

  // Character 1 at column 10, row 10: full but for the right half of its bottom row.
  const overlay_cell body = picture_area(80, 80, 8, 7), corner = picture_area(84, 87, 4, 1);
  const overlay_cell bottom_left = picture_area(80, 87, 4, 1);
  size_t yellow_in_body = 0, yellow_elsewhere = 0, body_pixels = 0;
  for (int y = 0; y < int(picture.height); ++y)
    for (int x = 0; x < int(picture.width); ++x) {
      const bool yellow = (picture.pixels[size_t(y) * picture.width + size_t(x)] & 0xFFFFFF) == kYellow;
      const auto in = [&](const overlay_cell& c) { return x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1; };
      if (in(body) || in(bottom_left)) {
        ++body_pixels;
        yellow_in_body += yellow;
      } else if (yellow) {
        ++yellow_elsewhere;
        EXPECT_FALSE(in(corner)) << "the clear corner of the character shows the disc at " << x << "," << y;
      }
    }
  EXPECT_GT(body_pixels, 0u);
  EXPECT_EQ(yellow_in_body, body_pixels) << "the character's pixels in the colour of palette register 49";
  EXPECT_EQ(yellow_elsewhere, 0u);

  // The tone comes on the right only, once the disc plays.
  const std::vector<int16_t>& sound = s.fe.audio_samples();
  EXPECT_TRUE(tones::runs(sound, 0).empty()) << "the left channel stays silent";
  const std::vector<tones::run> right = tones::runs(sound, 1);
  ASSERT_EQ(right.size(), 1u);
  EXPECT_NEAR(right[0].hz, kToneHz, kToneHz / 50);
  EXPECT_GE(right[0].first, size_t(tones::rate))  << "the tone before the search had ended";
  EXPECT_LE(right[0].first, test_core::audio_frames_for(1) * (searched_at + 30)) << "the tone came late";
}

}  // namespace
