// The cliff driver through the built core, running our board program (tests/board_roms/cliff): its
// cycle-counted pulse trains on port 0x66 make the PR-8210 search to frame 150 and play, which the
// picture shows; the TMS9128NL's row of blocks lies over the disc video with the disc showing
// through; the frame it fetches and the boots it counts in battery RAM are in the RAM file after
// the unload, and the next load starts from them.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/board_roms.h"
#include "support/core_session.h"
#include "support/frame_code.h"
#include "support/media_cache.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 320, kHeight = 240;
constexpr uint64_t kFrames = 420;  // seven seconds

const std::vector<board_roms::rom_file> kCliffFiles = {
    {"cliff_u1.bin", 8192}, {"cliff_u2.bin", 8192}, {"cliff_u3.bin", 8192}, {"cliff_u4.bin", 8192}, {"cliff_u5.bin", 8192}};

struct seen {
  uint64_t frame;
  int disc_frame;
  bool blocks;  // the video chip's white row across the top of the picture
};

bool white_row_on_top(const uint32_t* pixels, unsigned width, unsigned height, size_t pitch) {
  for (unsigned y = 0; y < height / 4; ++y) {
    unsigned white = 0;
    for (unsigned x = 0; x < width; ++x) {
      const uint32_t p = pixels[y * (pitch / 4) + x];
      if ((p >> 16 & 0xFF) > 220 && (p >> 8 & 0xFF) > 220 && (p & 0xFF) > 220) ++white;
    }
    if (white > width * 3 / 4) return true;
  }
  return false;
}

// The battery RAM image the core saved under the game's name, wherever its RAM folder is.
std::optional<std::vector<uint8_t>> saved_ram(const std::string& scratch) {
  for (const auto& entry : fs::recursive_directory_iterator(scratch)) {
    if (entry.path().filename() != "cliff.gz") continue;
    gzFile file = gzopen(entry.path().c_str(), "rb");
    if (!file) return std::nullopt;
    std::vector<uint8_t> image(4096);
    const int read = gzread(file, image.data(), unsigned(image.size()));
    gzclose(file);
    if (read < 0) return std::nullopt;
    image.resize(size_t(read));
    return image;
  }
  return std::nullopt;
}

int bcd(uint8_t byte) { return (byte >> 4) * 10 + (byte & 0x0F); }

class CliffBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_CORE_INTERFACE();
    std::string error;
    disc = test_media::disc_in_cache(test_media::silent_disc("cliff", kWidth, kHeight, {{0, 400}}), error);
    ASSERT_TRUE(disc) << error;
  }
  std::optional<test_media::test_disc> disc;
};

TEST_F(CliffBoard, PulseTrainsSearchAndPlayUnderTheVideoChipAndTheBatteryRamIsKept) {
  test_core::session s("cliff_board");
  ASSERT_TRUE(s.open) << s.fe.error();
  ASSERT_TRUE(board_roms::lay_out(board_roms::image_path("cliff", "pulses"), kCliffFiles, s.scratch + "/roms/cliff"));
  const std::string content = test_core::framefile_with_commands(*disc, s.scratch + "/vldp/cliff", "", "cliff");
  s.fe.set_can_dupe(false);  // every picture, so the pictures count time

  std::vector<seen> pictures;
  s.fe.set_picture_observer([&](const headless::picture_record& p, const void* data) {
    const auto* pixels = static_cast<const uint32_t*>(data);
    pictures.push_back({p.frame, test_media::read_frame_code_xrgb(pixels, int(p.width), int(p.height), p.pitch),
                        white_row_on_top(pixels, p.width, p.height, p.pitch)});
  });
  ASSERT_TRUE(s.fe.load_game(content));
  ASSERT_EQ(s.fe.run_frames(kFrames), kFrames);
  s.fe.unload_game();

  // The first disc picture is the searched frame; from there the disc only moves forward, about 30
  // frames a second once it plays, and the blocks lie over it with the disc showing through.
  size_t first = 0;
  while (first < pictures.size() && pictures[first].disc_frame == test_media::no_frame_code) ++first;
  ASSERT_LT(first, pictures.size()) << "no disc picture";
  EXPECT_EQ(pictures[first].disc_frame, 150);
  EXPECT_TRUE(pictures[first].blocks);
  for (size_t i = first + 1; i < pictures.size(); ++i) {
    ASSERT_NE(pictures[i].disc_frame, test_media::no_frame_code) << "picture of frame " << pictures[i].frame;
    EXPECT_GE(pictures[i].disc_frame, pictures[i - 1].disc_frame) << "picture of frame " << pictures[i].frame;
    EXPECT_TRUE(pictures[i].blocks) << "picture of frame " << pictures[i].frame;
  }
  const seen& last = pictures.back();
  const seen& second_before = pictures[pictures.size() - 121];
  ASSERT_GT(last.disc_frame, 150) << "the disc plays";
  EXPECT_NEAR(double(last.disc_frame - second_before.disc_frame) / 2.0, 29.97, 2.0) << "frames per second";

  // The RAM file: one boot, and the frame fetched two seconds into play.
  auto ram = saved_ram(s.scratch);
  ASSERT_TRUE(ram);
  ASSERT_EQ(ram->size(), 2048u);
  EXPECT_EQ((*ram)[0x000], 1);
  ASSERT_EQ((*ram)[0x010], 0xA5) << "the frame was fetched";
  EXPECT_EQ((*ram)[0x013], 0xF8) << "ten-thousands digit 0 of a frame other than 0";
  const int fetched = bcd((*ram)[0x012]) * 100 + bcd((*ram)[0x011]);
  EXPECT_GE(fetched, 190);
  EXPECT_LE(fetched, 230);

  // The next load starts with the saved RAM, so the program counts its second boot; its pulse
  // decoder starts afresh with the new run's cycle count, so the same trains search again.
  pictures.clear();
  ASSERT_TRUE(s.fe.load_game(content));
  ASSERT_EQ(s.fe.run_frames(240), 240u);
  s.fe.unload_game();
  ram = saved_ram(s.scratch);
  ASSERT_TRUE(ram);
  EXPECT_EQ((*ram)[0x000], 2);
  first = 0;
  while (first < pictures.size() && pictures[first].disc_frame == test_media::no_frame_code) ++first;
  ASSERT_LT(first, pictures.size()) << "no disc picture in the second run";
  EXPECT_EQ(pictures[first].disc_frame, 150);
}

}  // namespace
