// The mach3 board and its variants through the built core, running our own programs: the 8086's
// (tests/board_roms/mach3, nasm) and the two sound CPUs' (ca65), laid out under the sets' real ROM
// file names beside graphics and target data of our own (support/mach3_set.h), on a generated
// disc whose every picture shows its frame number. The 8086 searches through the PR-8210, reads the frame back as
// BCD digits and searches the next one, reads a block of target data in data mode and searches
// what it says, and draws characters and a sprite over the disc; the sound CPUs play a square
// wave on the DAC and a tone on a PSG. uvt runs its program from its second copy at the top of
// memory; cobram3's unread sound commands stop at the queue's capacity.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/battery_files.h"
#include "support/board_roms.h"
#include "support/core_session.h"
#include "support/frame_code.h"
#include "support/mach3_set.h"
#include "support/media_cache.h"
#include "support/tones.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;
constexpr int kOverlayWidth = 256, kOverlayHeight = 240;

// What one output picture showed.
struct seen {
  int disc_frame;
  bool red_top;       // character 1 in colour 1 across the top row
  bool green_sprite;  // sprite 1 in colour 8 at (100, 160)
};

bool is(uint32_t pixel, uint32_t colour) { return (pixel & 0xFFFFFF) == colour; }

// The overlay pixel (x, y) of the 256 x 240 overlay on the picture.
uint32_t overlay_pixel(const uint32_t* pixels, unsigned width, unsigned height, size_t pitch, int x, int y) {
  const unsigned px = unsigned(x) * width / kOverlayWidth, py = unsigned(y) * height / kOverlayHeight;
  return pixels[py * (pitch / 4) + px];
}

class Mach3Board : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_CORE_INTERFACE();
    std::string error;
    disc = test_media::disc_in_cache(
        test_media::silent_disc("mach3", kWidth, kHeight, {{0, 400}, {2380, 80}}), error);
    ASSERT_TRUE(disc) << error;
  }

  // Loads `game` with the ROMs laid out in its folder; every picture is looked at.
  void load(test_core::session& s, const std::string& game) {
    s.fe.set_option("lorvek_prefer_samples", "disabled");
    s.fe.set_can_dupe(false);
    s.fe.set_picture_observer([this](const headless::picture_record& p, const void* data) {
      const auto* pixels = static_cast<const uint32_t*>(data);
      pictures.push_back({test_media::read_frame_code_xrgb(pixels, int(p.width), int(p.height), p.pitch),
                          is(overlay_pixel(pixels, p.width, p.height, p.pitch, 50, 4), 0xFF0000),
                          is(overlay_pixel(pixels, p.width, p.height, p.pitch, 108, 168), 0x00FF00)});
    });
    ASSERT_TRUE(s.fe.load_game(test_core::board_content(*disc, s.scratch, game)));
  }

  std::vector<int> frames() const {
    std::vector<int> shown;
    for (const seen& p : pictures) shown.push_back(p.disc_frame);
    return shown;
  }
  // The frames held on more than two pictures in a row, in order, each once.
  std::vector<int> held_frames() const {
    std::vector<int> held;
    const std::vector<int> shown = frames();
    for (size_t i = 0; i < shown.size();) {
      size_t j = i;
      while (j < shown.size() && shown[j] == shown[i]) ++j;
      if (j - i > 2 && shown[i] != test_media::no_frame_code) held.push_back(shown[i]);
      i = j;
    }
    return held;
  }
  // The core's log: what a failing test prints beside the frames.
  static std::string log_of(const test_core::session& s) {
    std::string text;
    for (const headless::log_record& line : s.fe.logs()) text += line.text;
    return text;
  }
  // The variants' programs search frame 123, hold it a second and play.
  void expect_search_and_play(test_core::session& s, const std::string& game) {
    load(s, game);
    ASSERT_EQ(s.fe.run_frames(240), 240u);
    s.fe.unload_game();
    const std::vector<int> held = held_frames();
    ASSERT_FALSE(held.empty()) << test_media::frame_runs(frames()) << "\nlog:\n" << log_of(s);
    EXPECT_EQ(held.front(), 123);
    EXPECT_GT(pictures.back().disc_frame, 130) << test_media::frame_runs(frames());
  }
  size_t first_picture_of(int frame) const {
    size_t i = 0;
    while (i < pictures.size() && pictures[i].disc_frame != frame) ++i;
    return i;
  }

  std::optional<test_media::test_disc> disc;
  std::vector<seen> pictures;
  test_core::patient_decoder patient_;
};

TEST_F(Mach3Board, SearchesReadsTheFrameAndTheTargetDataDrawsAndSounds) {
  test_core::session s("mach3_board");
  ASSERT_TRUE(s.open) << s.fe.error();
  ASSERT_TRUE(mach3_set::lay_out(s.scratch + "/roms/mach3"));
  load(s, "mach3");
  ASSERT_EQ(s.fe.run_frames(720), 720u);
  const std::vector<int16_t> audio = s.fe.audio_samples();
  s.fe.unload_game();

  // 123 searched; 124, the frame read back plus one; 2438, the start of target block 2; 302, what
  // the block's first bytes said (and its 1,024th read came round to its first byte); then play.
  const std::vector<int> held = held_frames();
  const std::string runs = test_media::frame_runs(frames());
  ASSERT_GE(held.size(), 4u) << runs << "\nlog:\n" << log_of(s);
  EXPECT_EQ(std::vector<int>(held.begin(), held.begin() + 4), (std::vector<int>{123, 124, 2438, 302})) << runs;
  size_t last_shown = pictures.size() - 1;
  while (last_shown > 0 && pictures[last_shown].disc_frame == test_media::no_frame_code) --last_shown;
  EXPECT_GT(pictures[last_shown].disc_frame, 302 + 45) << "played on: " << runs;

  // The characters and the sprite over the disc picture once the program has drawn them, and the
  // disc itself wherever colour 0 is.
  const size_t at_123 = first_picture_of(123);
  ASSERT_LT(at_123, pictures.size()) << runs;
  EXPECT_TRUE(pictures[at_123].red_top);
  EXPECT_TRUE(pictures[at_123].green_sprite);
  // The overlay switched off after a second of play.
  EXPECT_FALSE(pictures[last_shown].red_top);
  EXPECT_FALSE(pictures[last_shown].green_sprite);

  // The DAC's square wave while the first search runs, the PSG's tone in the second after it.
  const size_t per_picture = 44100 * 1001 / 60000;
  ASSERT_GT(at_123, 40u);
  EXPECT_NEAR(tones::mean_crossing_hz(audio, 0, 10 * per_picture, (at_123 - 10) * per_picture), 1e6 / 996, 10);
  EXPECT_NEAR(tones::mean_crossing_hz(audio, 0, (at_123 + 10) * per_picture, (at_123 + 50) * per_picture),
              2e6 / (16 * 142), 10);

  // The battery RAM (the 8086's first 4 KiB) holds the NMI vector and the ticks the program counted.
  const std::optional<std::vector<uint8_t>> ram = test_core::saved_battery_file(s.scratch, "mach3");
  ASSERT_TRUE(ram);
  ASSERT_EQ(ram->size(), 4096u);
  EXPECT_EQ((std::vector<uint8_t>(ram->begin() + 8, ram->begin() + 12)), (std::vector<uint8_t>{0x00, 0x60, 0, 0}));
  EXPECT_GT((*ram)[0x100] | (*ram)[0x101] << 8, 600);
}

// Zero-filled ROMs for what the variants' tests do not use (sound programs, graphics).
void lay_out_zeros(const std::string& folder, std::initializer_list<std::pair<const char*, size_t>> files) {
  for (const auto& [name, size] : files)
    ASSERT_TRUE(mach3_set::write_file(folder + "/" + name, std::vector<uint8_t>(size, 0)));
}

// uvt's program jumps into the copy of itself at 0xE6000 and searches from there.
TEST_F(Mach3Board, UvtRunsFromItsSecondCopyAndReachesItsPlayer) {
  test_core::session s("uvt_board");
  ASSERT_TRUE(s.open) << s.fe.error();
  const std::string roms = s.scratch + "/roms/uvt";
  ASSERT_TRUE(board_roms::lay_out(board_roms::image_path("mach3", "uvt"),
                                  {{"usvs.rm4", 8192}, {"usvs.rm3", 8192}, {"usvs.rm2", 8192}, {"usvs.rm1", 8192},
                                   {"usvs.rm0", 8192}},
                                  roms));
  lay_out_zeros(roms, {{"usvsdrom.1", 8192}, {"usvsyrom.1", 8192}, {"usvs.fg3", 16384}, {"usvs.fg2", 16384},
                       {"usvs.fg1", 16384}, {"usvs.fg0", 16384}, {"usvs.bg0", 4096}, {"usvs.bg1", 4096}});
  expect_search_and_play(s, "uvt");
}

// cobram3 has no sound programs: its 300 sound commands stop at each queue's 256, with one line
// each, and the board searches and plays.
TEST_F(Mach3Board, Cobram3ReachesItsPlayerAndItsUnreadSoundCommandsStopAtTheCapacity) {
  test_core::session s("cobram3_board");
  ASSERT_TRUE(s.open) << s.fe.error();
  const std::string roms = s.scratch + "/roms/cobram3";
  ASSERT_TRUE(board_roms::lay_out(board_roms::image_path("mach3", "cobram3"),
                                  {{"bh03", 8192}, {"bh02", 8192}, {"bh01", 8192}, {"bh00", 8192}}, roms));
  lay_out_zeros(roms, {{"bh05", 8192}, {"bh08", 8192}, {"bh07", 8192}, {"bh06", 8192}, {"bh09", 4096}, {"bh0a", 4096}});
  expect_search_and_play(s, "cobram3");
  size_t full = 0;
  for (const headless::log_record& line : s.fe.logs())
    if (line.text.find("command queue is full (256 commands)") != std::string::npos) ++full;
  EXPECT_EQ(full, 2u) << "one line for each sound CPU's queue";
}

// The two 8086 boards one after the other in one process, each load as clean as the first (the
// sanitizer build runs this too).
TEST_F(Mach3Board, Lair2ThenMach3ThenLair2InOneProcess) {
  test_core::session s("lair2_mach3_cycle");
  ASSERT_TRUE(s.open) << s.fe.error();
  ASSERT_TRUE(board_roms::lay_out(board_roms::image_path("lair2", "ldp1000"), {{"dl2_319.bin", 0x10000}},
                                  s.scratch + "/roms/lair2"));
  ASSERT_TRUE(mach3_set::lay_out(s.scratch + "/roms/mach3"));
  for (const auto& [game, frame] : {std::pair<const char*, int>{"lair2", 100}, {"mach3", 123}, {"lair2", 100}}) {
    pictures.clear();
    load(s, game);
    ASSERT_EQ(s.fe.run_frames(150), 150u);
    s.fe.unload_game();
    EXPECT_LT(first_picture_of(frame), pictures.size()) << game << ": " << test_media::frame_runs(frames());
  }
}

}  // namespace
