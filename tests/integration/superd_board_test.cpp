// The superd board's tile layer and sound port through the built core, running our own Z80 program
// (tests/board_roms/superd/tile_and_sound.asm) with its own character ROM and colour PROM: it
// holds the disc on frame 30, then writes one tile and the sound port. The tile's pixels are on
// the picture in the PROM's colours, its clear pixels and the rest of the picture still the disc's;
// the sound port's bytes reach the TMS9919 chip, or with samples preferred play the fail sample.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/board_fixture.h"
#include "support/board_roms.h"
#include "support/core_session.h"
#include "support/frame_code.h"
#include "support/tones.h"

namespace {

constexpr int kStillFrame = 30;
constexpr uint64_t kFrames = 360;  // six seconds

const std::vector<board_roms::rom_file> kSuperdSet = {
    {"sdq-prog.bin", 16384}, {"sdq-char.bin", 8192}, {"sdq-cprm.bin", 32}};

// Tile 1 of the program's character ROM, written into column 5 of row 3 of the 256x256 overlay.
constexpr int kTileX = 5 * 8, kTileY = 3 * 8;
constexpr uint8_t kTile[32] = {0x11, 0x22, 0x33, 0x44, 0xF1, 0xF2, 0xF3, 0xF4, 0x00, 0xFF, 0x00,
                               0xFF, 0x1F, 0x2F, 0x3F, 0x4F, 0x44, 0x33, 0x22, 0x11, 0xFF, 0xFF,
                               0xFF, 0xFF, 0x12, 0x34, 0x04, 0x30, 0x40, 0x31, 0x20, 0x1F};
constexpr int kClear = 15;
constexpr int kShownRows = 240;
// Colours 0-4 of the program's PROM (00h, 0E0h, 1Ch, 03h, 0FFh) as RGB.
constexpr uint32_t kColours[5] = {0x000000, 0xFF0000, 0x00FF00, 0x0000DB, 0xFFFFDB};

int tile_pixel(int x, int y) {
  const uint8_t pair = kTile[4 * y + x / 2];
  return x % 2 == 0 ? pair >> 4 : pair & 0x0F;
}

class SuperdBoard : public test_core::silent_disc_board {
 protected:
  SuperdBoard() : silent_disc_board("sdq", 640, 480, 60) {}

  void start(test_core::session& s, bool prefer_samples) {
    ASSERT_TRUE(s.open) << s.fe.error();
    ASSERT_TRUE(board_roms::lay_out(board_roms::image_path("superd", "tile_and_sound"), kSuperdSet,
                                    s.scratch + "/roms/sdq"));
    s.fe.set_option("lorvek_prefer_samples", prefer_samples ? "enabled" : "disabled");
    s.fe.set_option("lorvek_blank_searches", "disabled");
    ASSERT_TRUE(s.fe.load_game(test_core::board_content(*disc, s.scratch, "sdq")));
  }
};

TEST_F(SuperdBoard, TheTileIsOnTheStillDiscPictureInThePromsColours) {
  test_core::session s("superd_tile");
  start(s, false);
  std::optional<headless::xrgb_image> before;
  for (uint64_t i = 0; i < kFrames; ++i) {
    ASSERT_EQ(s.fe.run_frames(1), 1u);
    if (!before && test_core::disc_frame_on(s.fe.last_picture()) == kStillFrame) before = s.fe.last_picture();
  }
  ASSERT_TRUE(before) << "the search never showed frame " << kStillFrame;
  const headless::xrgb_image& after = s.fe.last_picture();
  ASSERT_EQ(test_core::disc_frame_on(after), kStillFrame);
  ASSERT_EQ(after.width, before->width);
  ASSERT_EQ(after.height, before->height);

  // Each picture pixel shows the overlay pixel its position scales to; the picture shows the
  // overlay's top 240 rows (an 8-bit overlay keeps the display's 320x240 clip).
  const int width = int(after.width), height = int(after.height);
  size_t tile_pixels = 0, wrong_colour = 0, disc_changed = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int ox = x * 256 / width - kTileX, oy = y * kShownRows / height - kTileY;
      const bool on_tile = ox >= 0 && ox < 8 && oy >= 0 && oy < 8;
      const int colour = on_tile ? tile_pixel(ox, oy) : kClear;
      const size_t at = size_t(y) * width + size_t(x);
      if (colour == kClear) {
        disc_changed += after.pixels[at] != before->pixels[at];
      } else {
        ++tile_pixels;
        wrong_colour += (after.pixels[at] & 0xFFFFFF) != kColours[colour];
      }
    }
  EXPECT_GT(tile_pixels, 0u);
  EXPECT_EQ(wrong_colour, 0u) << "of " << tile_pixels << " tile pixels";
  EXPECT_EQ(disc_changed, 0u) << "pixels of the disc picture changed";
}

struct sound_case {
  const char* name;
  bool prefer_samples;
  double hz;
  double seconds;  // 0: to the end
};
void PrintTo(const sound_case& c, std::ostream* out) { *out << c.name; }

class SuperdSoundPort : public SuperdBoard, public ::testing::WithParamInterface<sound_case> {};

// Silent until the program writes the port a second after its search; then the chip's 1 kHz tone
// to the end, or with samples preferred our fail sample (0.3 s of a 80-frame square wave) alone.
TEST_P(SuperdSoundPort, TheWrittenSoundIsHeardAfterSilence) {
  const sound_case& c = GetParam();
  test_core::session s(std::string("superd_sound_") + c.name);
  std::string error;
  ASSERT_TRUE(tones::write_square_wav(s.scratch + "/save/lorvek/sound/sd_fail.wav", 80, 0.3, error)) << error;
  start(s, c.prefer_samples);
  ASSERT_EQ(s.fe.run_frames(kFrames), kFrames);

  const std::vector<int16_t>& sound = s.fe.audio_samples();
  const std::vector<tones::run> runs = tones::runs(sound);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_GE(runs[0].first, size_t(tones::rate)) << "sound before the program wrote the port";
  EXPECT_NEAR(runs[0].hz, c.hz, c.hz / 50);
  if (c.seconds > 0)
    EXPECT_NEAR(runs[0].seconds(), c.seconds, 0.02);
  else
    EXPECT_GE(runs[0].first + runs[0].frames + tones::rate / 20, sound.size() / 2) << "the tone stopped";
}

INSTANTIATE_TEST_SUITE_P(Ports, SuperdSoundPort,
                         ::testing::Values(sound_case{"Chip", false, 2500000.0 / (32 * 78), 0},
                                           sound_case{"Samples", true, 44100.0 / 80, 0.3}),
                         [](const ::testing::TestParamInfo<sound_case>& info) { return std::string(info.param.name); });

}  // namespace
