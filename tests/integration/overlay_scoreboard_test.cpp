// Through the built core with the test-only lair driver (tests/test_core): the digits a driver
// writes reach the output picture on the overlay scoreboard, in both of its layouts; and while a
// big video is indexed for the first time during the run, the progress lines show on the picture
// and leave it again afterwards.
#include <gtest/gtest.h>

#include <ostream>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/core_session.h"
#include "support/overlay_golden.h"
#include "support/paths.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 320, kHeight = 240;

// The disc picture behind the overlay is black (nothing has been searched): each output pixel is
// the overlay's colour where the overlay is opaque, black elsewhere.
std::vector<uint32_t> over_black(const golden::overlay& o) {
  std::vector<uint32_t> out;
  for (uint32_t p : o.px)
    out.push_back((p >> 24) == 0xFF ? ((p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF)) : 0);
  return out;
}

std::string first_difference(const std::vector<uint32_t>& expected, const headless::xrgb_image& picture) {
  for (std::size_t i = 0; i < expected.size(); ++i)
    if ((picture.pixels.at(i) & 0xFFFFFF) != expected[i])
      return "at (" + std::to_string(i % kWidth) + ", " + std::to_string(i / kWidth) + ")";
  return "";
}

struct layout_case {
  const char* name;
  const char* words;
  const char* strip;
  bool original;
};

void PrintTo(const layout_case& c, std::ostream* os) { *os << c.name; }

class OverlayScoreboardOnThePicture : public ::testing::TestWithParam<layout_case> {
 protected:
  void SetUp() override {
    if (std::string why = test_core::missing_interface(); !why.empty()) GTEST_SKIP() << why;
    std::string error;
    disc = test_core::game_disc("lair", error, kWidth, kHeight);
    ASSERT_TRUE(disc) << error;
  }
  std::optional<test_media::test_disc> disc;
};

TEST_P(OverlayScoreboardOnThePicture, TheDriversDigitsAreShown) {
  const layout_case& c = GetParam();
  test_core::session s("overlay_scoreboard", 2, test_paths::test_drivers_core_library());
  ASSERT_TRUE(s.open) << s.fe.error();
  const std::string framefile = test_core::framefile_with_commands(*disc, s.scratch + "/vldp/lair", c.words);
  ASSERT_TRUE(s.fe.load_game(framefile));
  ASSERT_EQ(s.fe.run_frames(30), 30u);
  const headless::xrgb_image& picture = s.fe.last_picture();
  ASSERT_EQ(picture.width, unsigned(kWidth));
  ASSERT_EQ(picture.height, unsigned(kHeight));

  golden::overlay expected(kWidth, kHeight);
  const std::vector<unsigned> digits = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 0, 5};
  golden::overlay_scoreboard(expected, digits, golden::recoloured_strip(golden::asset(c.strip), c.original),
                             c.original, false);
  EXPECT_EQ(first_difference(over_black(expected), picture), "");
  s.fe.unload_game();
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, OverlayScoreboardOnThePicture,
    ::testing::Values(layout_case{"Labelled", "-useoverlaysb 2", "overlayleds2.bmp", false},
                      layout_case{"Original", "-useoverlaysb 1 -original_overlay", "overlayleds1.bmp", true}),
    [](const ::testing::TestParamInfo<layout_case>& info) { return std::string(info.param.name); });

// The first progress line's glyphs, white, centred across the middle of the overlay.
bool shows_first_line(const std::vector<uint32_t>& pixels, const std::string& text) {
  golden::overlay line(kWidth, kHeight);
  golden::console_text(line, golden::asset("ConsoleFont.bmp"), text, int((kWidth - 6 * int(text.size())) * 0.5),
                       kHeight / 2, {255, 255, 255});
  bool any = false;
  for (std::size_t i = 0; i < line.px.size(); ++i) {
    if (line.px[i] == 0) continue;
    if ((pixels.at(i) & 0xFFFFFF) != 0xFFFFFF) return false;
    any = true;
  }
  return any;
}

// A disc of two videos: the first indexed at load, the second (the first's pictures followed by
// 48 MB of stuffing) only when the driver searches into it; the stale index beside it is refused.
TEST(IndexProgressOnThePicture, ShownWhileABigVideoIsIndexedAndGoneAfterwards) {
  SKIP_WITHOUT_CORE_INTERFACE();
  std::string error;
  const std::optional<test_media::test_disc> small = test_core::game_disc("lair", error, kWidth, kHeight);
  ASSERT_TRUE(small) << error;
  test_core::session s("index_progress", 2, test_paths::test_drivers_core_library());
  ASSERT_TRUE(s.open) << s.fe.error();

  const std::string folder = s.scratch + "/vldp/lair";
  fs::create_directories(folder);
  fs::copy_file(small->video_files.at(0), folder + "/lair-1.m2v");
  fs::copy_file(small->video_files.at(0), folder + "/lair-2.m2v");
  {
    std::ofstream big(folder + "/lair-2.m2v", std::ios::binary | std::ios::app);
    const std::vector<char> zeros(1 << 20, 0);
    for (int mb = 0; mb < 48; ++mb) big.write(zeros.data(), std::streamsize(zeros.size()));
  }
  std::ofstream(folder + "/lair-2.dat") << "an index of some other video\n";
  std::ofstream(folder + "/lair.txt") << folder << "\n\n0 lair-1.m2v\n100 lair-2.m2v\n";
  std::ofstream(folder + "/lair.commands") << "-testsearch 00100\n";

  int shown = 0;
  s.fe.set_picture_observer([&](const headless::picture_record& r, const void* data) {
    const auto* words = static_cast<const uint32_t*>(data);
    std::vector<uint32_t> pixels;
    for (unsigned y = 0; y < r.height; ++y)
      for (unsigned x = 0; x < r.width; ++x) pixels.push_back(words[y * r.pitch / 4 + x]);
    if (r.width == unsigned(kWidth) && r.height == unsigned(kHeight) && shows_first_line(pixels, "Parsing file: lair-2.m2v"))
      ++shown;
  });
  ASSERT_TRUE(s.fe.load_game(folder + "/lair.txt"));
  const auto indexed = [&] {
    for (const auto& l : s.fe.logs())
      if (l.text.find("Using VLDP frame index") != std::string::npos && l.text.find("lair-2-") != std::string::npos)
        return true;
    return false;
  };
  // The index is built on the player's own thread, in wall time, while frames run as fast as they can.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!indexed() && std::chrono::steady_clock::now() < deadline) s.fe.run_frames(1);
  ASSERT_TRUE(indexed());
  s.fe.run_frames(30);
  EXPECT_GT(shown, 0) << "no picture showed the progress";
  std::vector<uint32_t> last = s.fe.last_picture().pixels;
  EXPECT_FALSE(shows_first_line(last, "Parsing file: lair-2.m2v")) << "the lines left the overlay";
  s.fe.unload_game();
}

}  // namespace
