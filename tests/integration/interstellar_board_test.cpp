// The interstellar board through the built core, running our own programs on its three Z80s
// (tests/board_roms/interstellar) under the real ROM set's file names on a generated disc whose
// every picture shows its frame number: CPU 0 sends the digits of frame 42 through the latch and
// NMI to the LDP Z80, which searches and plays; until the search is done the LDP Z80 keeps the
// background opaque (CPU 0 paints it red), then turns it transparent and the disc shows under the
// sprite CPU 0 put up; CPU 0's command makes the sound CPU start a 1 kHz tone on its bit-reversed
// sound chip.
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

constexpr int kSearched = 42;
// The sprite's 16 x 16 pixels from (100, 100) of the 256 x 256 overlay, whose rows 16-255 show.
constexpr int kSpriteX = 100, kSpriteY = 100;
constexpr int kClipY = 16, kShownRows = 240;
constexpr uint32_t kMagenta = 0xFF00FF, kRed = 0xFF0000;

class InterstellarBoard : public test_core::silent_disc_board {
 protected:
  InterstellarBoard() : silent_disc_board("interstellar", 640, 480, 120) {}
};

uint32_t overlay_pixel(const headless::xrgb_image& picture, int ox, int oy) {
  const unsigned x = unsigned(ox) * picture.width / 256, y = unsigned(oy - kClipY) * picture.height / kShownRows;
  return picture.pixels.at(size_t(y) * picture.width + x) & 0xFFFFFF;
}

TEST_F(InterstellarBoard, TheLatchesCarryTheSearchTheToneAndTheBackgroundsTransparency) {
  test_core::session s("interstellar_board");
  ASSERT_TRUE(s.open) << s.fe.error();
  ASSERT_TRUE(board_sets::lay_out("interstellar", s.scratch + "/roms"));
  s.fe.set_option("lorvek_blank_searches", "disabled");
  ASSERT_TRUE(s.fe.load_game(test_core::board_content(*disc, s.scratch, "interstellar")));

  // While the player searches, the opaque red background covers the disc; the sprite is on it.
  ASSERT_EQ(s.fe.run_frames(30), 30u);
  const headless::xrgb_image& early = s.fe.last_picture();
  EXPECT_EQ(test_core::disc_frame_on(early), test_media::no_frame_code);
  EXPECT_EQ(overlay_pixel(early, 20, 200), kRed) << std::hex << overlay_pixel(early, 20, 200);
  EXPECT_EQ(overlay_pixel(early, kSpriteX + 8, kSpriteY + 8), kMagenta);

  std::vector<int> shown;
  for (int i = 0; i < 400 && s.fe.run_frames(1) == 1; ++i) {
    const int f = test_core::disc_frame_on(s.fe.last_picture());
    if (f != test_media::no_frame_code && (shown.empty() || shown.back() != f)) shown.push_back(f);
  }
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown.front(), kSearched) << "the first picture through the transparent background";
  EXPECT_GT(shown.back(), kSearched) << "and play goes on";
  const headless::xrgb_image& late = s.fe.last_picture();
  EXPECT_NE(overlay_pixel(late, 20, 200), kRed) << "the disc shows where nothing is drawn";
  EXPECT_EQ(overlay_pixel(late, kSpriteX + 1, kSpriteY + 14), kMagenta) << "the sprite over the disc";

  // The tone from the sound CPU's command, to the end.
  const std::vector<tones::run> runs = tones::runs(s.fe.audio_samples());
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_NEAR(runs[0].hz, 1000.0, 20.0);
  EXPECT_LT(runs[0].first, size_t(tones::rate)) << "the command comes a few fields after the start";
}

}  // namespace
