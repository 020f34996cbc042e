// The esh driver through the built core, running our own board program (tests/board_roms/esh):
// the frames it searches to show on the picture, its tile in the colour PROM's red over the disc,
// a search that holds the board for the player's half second, the beep on the 62nd beeper write,
// the RetroPad coin, and battery RAM that survives a reload.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>

#include "support/board_fixture.h"
#include "support/board_roms.h"
#include "support/core_session.h"

namespace {

namespace fs = std::filesystem;

const std::vector<board_roms::rom_file> esh_set = {
    {"h8_is1.bin", 8192}, {"f8_is2.bin", 8192}, {"m3_a.bin", 4096}, {"l3_b.bin", 4096},
    {"k3_c.bin", 4096},   {"j1_rgb.bin", 512},  {"c5_h.bin", 256},  {"c6_v.bin", 256},
};

constexpr int boots_at = 0x100;        // offsets into the 2 KiB battery RAM
constexpr int search_nmis_at = 0x101;

// The saved battery RAM, empty when there is none.
std::vector<unsigned char> saved_ram(const std::string& scratch) {
  for (const auto& entry : fs::recursive_directory_iterator(scratch)) {
    if (entry.path().filename() != "esh.gz") continue;
    std::vector<unsigned char> ram(2048);
    gzFile f = gzopen(entry.path().c_str(), "rb");
    if (!f) return {};
    const int got = gzread(f, ram.data(), unsigned(ram.size()));
    gzclose(f);
    if (got != int(ram.size())) return {};
    return ram;
  }
  return {};
}

bool any_sound(const headless::frontend& fe, uint64_t from, uint64_t to) {
  return std::any_of(fe.audio_batches().begin(), fe.audio_batches().end(),
                     [&](const headless::audio_record& a) { return a.frame >= from && a.frame <= to && !a.silent; });
}

class EshBoard : public test_core::silent_disc_board {
 protected:
  EshBoard() : silent_disc_board("esh", 320, 240, 30) {}
};

TEST_F(EshBoard, SearchesBeepsTakesACoinAndKeepsItsBatteryRam) {
  test_core::session s("esh_board");
  ASSERT_TRUE(s.open) << s.fe.error();
  ASSERT_TRUE(board_roms::lay_out(board_roms::image_path("esh", "frames"), esh_set, s.scratch + "/roms/esh"));
  const std::string content = test_core::board_content(*disc, s.scratch, "esh");

  headless::input_script coin;
  std::string error;
  ASSERT_TRUE(coin.parse("150 pad select 1\n160 pad select 0\n", error)) << error;
  s.fe.set_input_script(coin);
  ASSERT_TRUE(s.fe.load_game(content));

  EXPECT_TRUE(test_core::runs_to_disc_frame(s.fe, 17, 140));
  const uint64_t rest = 140 - s.fe.frames_run();
  ASSERT_EQ(s.fe.run_frames(rest), rest);
  EXPECT_FALSE(any_sound(s.fe, 1, 140)) << "61 beeper writes, no beep yet";

  // The tile at (1, 1) of the 256 x 256 overlay, in colour 5: the PROM's full red.
  const headless::xrgb_image& picture = s.fe.last_picture();
  const unsigned x = 12 * picture.width / 256, y = 12 * picture.height / 256;
  const uint32_t tile = picture.pixels.at(size_t(y) * picture.width + x) & 0xFFFFFF;
  EXPECT_EQ(tile, 0xFF0000u) << std::hex << tile;

  EXPECT_TRUE(test_core::runs_to_disc_frame(s.fe, 25, 240)) << "the coin lets the board search on";
  EXPECT_TRUE(any_sound(s.fe, 150, 240)) << "the coin lets the 62nd write beep";
  s.fe.unload_game();

  std::vector<unsigned char> ram = saved_ram(s.scratch);
  ASSERT_EQ(ram.size(), 2048u);
  EXPECT_EQ(ram[boots_at], 1);
  // Half a second of 3.072 MHz cycles is 30 NMIs of 16.7 ms; the player's own seek adds a little.
  EXPECT_GE(ram[search_nmis_at], 29);
  EXPECT_LE(ram[search_nmis_at], 34);

  s.fe.set_input_script({});
  ASSERT_TRUE(s.fe.load_game(content));
  ASSERT_EQ(s.fe.run_frames(20), 20u);
  s.fe.unload_game();
  ram = saved_ram(s.scratch);
  ASSERT_EQ(ram.size(), 2048u);
  EXPECT_EQ(ram[boots_at], 2) << "the second run started from the first run's battery RAM";
}

}  // namespace
