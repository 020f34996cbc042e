// The badlands board through the built core, running our own 6809 program
// (tests/board_roms/badlands/search_lamp_tone.s) with "-preset 1", which shows the lamp on the
// overlay: the program writes the LD-V1000's digits and search to its port and polls the status
// until the search is done, then plays; a map cell's character shows at its pixels in the
// PROM's colour, the lamp's "shoot" text beside its markers, and the tone chip's bit-reversed
// bytes are heard as the tone they stand for.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "support/board_fixture.h"
#include "support/board_roms.h"
#include "support/core_session.h"
#include "support/frame_code.h"
#include "support/tones.h"

namespace {

const std::vector<board_roms::rom_file> kBadlandsSet = {
    {"badlands.a13", 8192}, {"badlands.a14", 8192}, {"badlands.c8", 8192}, {"badlands.c4", 32}};

constexpr int kSearched = 30;
constexpr uint32_t kYellow = 0xFFFF00, kMagenta = 0xFF00DE;  // PROM colours 5 and 6
constexpr double kToneHz = 1789772 / (32 * 89);

class BadlandsBoard : public test_core::silent_disc_board {
 protected:
  BadlandsBoard() : silent_disc_board("badlands", 640, 480, 120) {}
};

// The overlay's 320 x 240 window over the 640 x 480 picture: every overlay pixel is 2 x 2.
uint32_t overlay_pixel(const headless::xrgb_image& p, int ox, int oy) {
  return p.pixels[size_t(2 * oy) * p.width + size_t(2 * ox)] & 0xFFFFFF;
}

TEST_F(BadlandsBoard, SearchesShowsTheCellAndTheLampAndSoundsTheTone) {
  test_core::session s("badlands_board");
  ASSERT_TRUE(s.open) << s.fe.error();
  ASSERT_TRUE(board_roms::lay_out(board_roms::image_path("badlands", "search_lamp_tone"), kBadlandsSet,
                                  s.scratch + "/roms/badlands"));
  std::ofstream(s.scratch + "/roms/badlands.commands") << "-preset 1\n";
  s.fe.set_option("lorvek_blank_searches", "disabled");
  s.fe.set_option("lorvek_prefer_samples", "disabled");
  ASSERT_TRUE(s.fe.load_game(test_core::board_content(*disc, s.scratch, "badlands")));

  // The board blanks the disc picture at its first field once the player has a picture, and the
  // program's NMI shows it again at once; a still picture then stays blank until the disc moves
  // on, so the first picture seen is the one the play after the search brings.
  int first = test_media::no_frame_code;
  while (first == test_media::no_frame_code && s.fe.frames_run() < 300 && s.fe.run_frames(1) == 1)
    first = test_core::disc_frame_on(s.fe.last_picture());
  EXPECT_GE(first, kSearched) << "the search written to the port";
  EXPECT_LE(first, kSearched + 3);
  ASSERT_TRUE(test_core::runs_to_disc_frame(s.fe, kSearched + 20, s.fe.frames_run() + 60)) << "the disc plays on";
  const headless::xrgb_image& picture = s.fe.last_picture();
  ASSERT_EQ(picture.width, 640u);
  ASSERT_EQ(picture.height, 480u);

  // Window cell (5, 4): colour 5 but for its top-left pixel, where the disc shows.
  EXPECT_NE(overlay_pixel(picture, 40, 32), kYellow);
  for (int y = 32; y < 40; ++y)
    for (int x = 40; x < 48; ++x)
      if (x != 40 || y != 32) {
        EXPECT_EQ(overlay_pixel(picture, x, y), kYellow) << x << "," << y;
      }
  EXPECT_NE(overlay_pixel(picture, 48, 32), kYellow);

  // The lamp: marker, "shoot", a blank cell, marker, in rows 8-15.
  for (int x = 220; x < 300; x += 2) {
    const bool lit = (x >= 224 && x < 232) || (x >= 240 && x < 280) || (x >= 288 && x < 296);
    EXPECT_EQ(overlay_pixel(picture, x, 12) == kMagenta, lit) << "column " << x;
  }

  const std::vector<tones::run> runs = tones::runs(s.fe.audio_samples());
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_NEAR(runs[0].hz, kToneHz, kToneHz / 50);
}

}  // namespace
