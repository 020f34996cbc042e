// The cliff driver through the built core, running our board program (tests/board_roms/cliff): its
// cycle-counted pulse trains on port 0x66 make the PR-8210 search to frame 150 and play, which the
// picture shows; the TMS9128NL's row of blocks lies over the disc video with the disc showing
// through; the frame it fetches and the boots it counts in battery RAM are in the RAM file after
// the unload, and the next load starts from them. The sample selector plays the sample it names.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/board_fixture.h"
#include "support/board_roms.h"
#include "support/core_session.h"
#include "support/frame_code.h"
#include "support/tones.h"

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
std::optional<std::vector<uint8_t>> saved_ram(const std::string& scratch, const std::string& game = "cliff") {
  for (const auto& entry : fs::recursive_directory_iterator(scratch)) {
    if (entry.path().filename() != game + ".gz") continue;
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

class CliffBoard : public test_core::silent_disc_board {
 protected:
  CliffBoard() : silent_disc_board("cliff", kWidth, kHeight, 400) {}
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

// Two variants of the board running our variants program (tests/board_roms/cliff/variants.asm)
// under their own ROM names, with the fast boot on: each reads its own switch banks, its own fast
// boot patch, and on gtg the board's answer at 0xE1BA while the disc plays (1 or 119 by preset).
struct variant_case {
  const char* game;
  std::vector<board_roms::rom_file> files;
  const char* words;  // the command line's extra words
  std::vector<uint8_t> banks;
  std::vector<uint8_t> boot_bytes;  // 0x0008-0x000B after the fast boot's patch (0x11 0x22 0x33 0x44 in the ROM)
  uint8_t special_stopped, special_playing;
};

const variant_case kVariants[] = {
    {"gtg",
     {{"gtg.rm0", 8192}, {"gtg.rm1", 8192}, {"gtg.rm2", 8192}, {"gtg.rm3", 8192}, {"gtg.rm4", 8192}},
     "-preset 2",
     {0xFF, 0x01, 0xF3, 0x1F, 0xFD, 0xFF, 0xFF},
     {0x00, 0x00, 0x33, 0x00},
     0x5A,
     119},
    {"cliff_ox",
     {{"cliff-0X_u0.bin", 8192},
      {"cliff-0X_u1.bin", 8192},
      {"cliff-0X_u2.bin", 8192},
      {"cliff-0X_u3.bin", 8192},
      {"cliff-0X_u4.bin", 8192}},
     "",
     {0xFF, 0x4F, 0x73, 0xFF, 0xFF, 0xFF, 0xFF},
     {0x00, 0x00, 0x00, 0x44},
     0x5A,
     0x5A},
};

TEST_F(CliffBoard, VariantsReadTheirOwnBanksBootPatchAndSpecialAddress) {
  for (const variant_case& c : kVariants) {
    SCOPED_TRACE(c.game);
    test_core::session s(std::string("cliff_variant_") + c.game);
    ASSERT_TRUE(s.open) << s.fe.error();
    ASSERT_TRUE(board_roms::lay_out(board_roms::image_path("cliff", "variants"), c.files, s.scratch + "/roms/" + c.game));
    std::ofstream(s.scratch + "/roms/" + c.game + ".commands") << c.words << "\n";  // beside the ROM folder
    const std::string content = test_core::board_content(*disc, s.scratch, c.game);
    ASSERT_TRUE(s.fe.load_game(content));
    ASSERT_EQ(s.fe.run_frames(240), 240u);
    s.fe.unload_game();

    auto ram = saved_ram(s.scratch, c.game);
    ASSERT_TRUE(ram);
    ASSERT_EQ(ram->size(), 2048u);
    ASSERT_EQ((*ram)[0x010], 0xA5) << "the program ran to its end";
    EXPECT_EQ(std::vector<uint8_t>(ram->begin() + 0x20, ram->begin() + 0x27), c.banks);
    EXPECT_EQ(std::vector<uint8_t>(ram->begin() + 0x30, ram->begin() + 0x34), c.boot_bytes);
    EXPECT_EQ((*ram)[0x040], c.special_stopped);
    EXPECT_EQ((*ram)[0x041], c.special_playing);
  }
}

// Our samples.asm changes the selector at port 0x46 to 2 (twice with no tick between: one change),
// 3 and 1, a second apart; each change plays sample selector - 1 once. Our WAV files in the home
// folder's sound/ stand in for the game's samples, each a 0.3 s square wave of its own pitch.
TEST_F(CliffBoard, ASelectorChangePlaysItsSampleOnce) {
  test_core::session s("cliff_samples");
  ASSERT_TRUE(s.open) << s.fe.error();
  struct sample_file {
    const char* name;
    int period;
  };
  const sample_file samples[] = {{"cliff_correct.wav", 100}, {"cliff_wrong.wav", 60}, {"cliff_startup.wav", 40}};
  std::string error;
  for (const sample_file& f : samples)
    ASSERT_TRUE(tones::write_square_wav(s.scratch + "/save/lorvek/sound/" + f.name, f.period, 0.3, error)) << error;
  ASSERT_TRUE(board_roms::lay_out(board_roms::image_path("cliff", "samples"), kCliffFiles, s.scratch + "/roms/cliff"));
  ASSERT_TRUE(s.fe.load_game(test_core::framefile_with_commands(*disc, s.scratch + "/vldp/cliff", "", "cliff")));
  ASSERT_EQ(s.fe.run_frames(300), 300u);

  const std::vector<tones::run> runs = tones::runs(s.fe.audio_samples());
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_GE(runs[0].first, size_t(tones::rate)) << "sound before the first selector change";
  const int selected[] = {2, 3, 1};
  for (size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(i);
    const double hz = double(tones::rate) / samples[selected[i] - 1].period;
    EXPECT_NEAR(runs[i].hz, hz, hz / 50);
    EXPECT_NEAR(runs[i].seconds(), 0.3, 0.02);
  }
}

}  // namespace
