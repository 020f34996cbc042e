// The laireuro driver through the built core, running our board program (tests/board_roms/laireuro):
// its IM2 handlers send "F00123R" and "N" to the VP932 through the DART, so the picture shows disc
// frame 123 and then counts upward at the board's 25 frames per second; a video RAM write hides the
// disc picture and a write to the colour register shows it again; the text screen draws a cell
// whose attribute lies outside the nine-colour palette in its colour bits' colour; and CTC channel 0
// pitches the tone generator on the right channel.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/board_roms.h"
#include "support/core_session.h"
#include "support/frame_code.h"
#include "support/media_cache.h"
#include "support/tones.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;
constexpr int kDiscFrames = 400;

const std::vector<board_roms::rom_file> kLaireuroFiles = {
    {"elu45.bin", 8192}, {"elu46.bin", 8192}, {"elu47.bin", 8192}, {"elu48.bin", 8192}, {"elu33.bin", 8192}};

// What one output picture shows.
struct seen {
  uint64_t frame;
  int disc_frame;  // test_media::no_frame_code when the disc picture is not visible
  bool yellow;     // the text cell drawn in yellow (attribute 0x0B, colour bits 3)
};

bool is_yellow(uint32_t pixel) {
  const unsigned r = pixel >> 16 & 0xFF, g = pixel >> 8 & 0xFF, b = pixel & 0xFF;
  return r > 200 && g > 200 && b < 60;
}

bool has_yellow(const uint32_t* pixels, unsigned width, unsigned height, size_t pitch) {
  for (unsigned y = 0; y < height; ++y)
    for (unsigned x = 0; x < width; ++x)
      if (is_yellow(pixels[y * (pitch / 4) + x])) return true;
  return false;
}

// Consecutive pictures of one kind: showing the disc, blank, or showing the yellow cell.
enum class phase { blank, disc, cell };

struct phase_run {
  phase kind;
  size_t first, last;  // indexes into the pictures seen
};

std::vector<phase_run> phases(const std::vector<seen>& pictures) {
  std::vector<phase_run> runs;
  for (size_t i = 0; i < pictures.size(); ++i) {
    const phase kind = pictures[i].yellow ? phase::cell
                       : pictures[i].disc_frame != test_media::no_frame_code ? phase::disc
                                                                             : phase::blank;
    if (runs.empty() || runs.back().kind != kind) runs.push_back({kind, i, i});
    runs.back().last = i;
  }
  return runs;
}

std::string describe(const std::vector<phase_run>& runs, const std::vector<seen>& pictures) {
  std::ostringstream text;
  for (const phase_run& r : runs) {
    text << (r.kind == phase::cell ? "cell" : r.kind == phase::disc ? "disc" : "blank") << "["
         << pictures[r.first].frame << "-" << pictures[r.last].frame;
    if (r.kind == phase::disc) text << ": " << pictures[r.first].disc_frame << ".." << pictures[r.last].disc_frame;
    text << "] ";
  }
  return text.str();
}

// Crossings of one channel of interleaved stereo samples through its mean, as a frequency in Hz.
double frequency(const std::vector<int16_t>& samples, size_t channel, size_t first_frame) {
  return tones::mean_crossing_hz(samples, channel, first_frame, samples.size() / 2);
}

class LaireuroBoard : public ::testing::Test {
 protected:
  test_core::patient_decoder patient_;
  void SetUp() override {
    SKIP_WITHOUT_CORE_INTERFACE();
    std::string error;
    test_media::disc_recipe recipe = test_media::silent_disc("laireuro", kWidth, kHeight, {{0, kDiscFrames}});
    recipe.rate_num = 25;
    recipe.rate_den = 1;
    disc = test_media::disc_in_cache(recipe, error);
    ASSERT_TRUE(disc) << error;
  }
  std::optional<test_media::test_disc> disc;
};

TEST_F(LaireuroBoard, SearchPlayHideShowTextAndTone) {
  test_core::session s("laireuro_board");
  ASSERT_TRUE(s.open) << s.fe.error();
  ASSERT_TRUE(board_roms::lay_out(board_roms::image_path("laireuro", "vp932_dart"), kLaireuroFiles,
                                  s.scratch + "/roms/laireuro"));
  const std::string content = test_core::framefile_with_commands(*disc, s.scratch + "/vldp/laireuro", "", "laireuro");

  std::vector<seen> pictures;
  s.fe.set_picture_observer([&](const headless::picture_record& p, const void* data) {
    const auto* pixels = static_cast<const uint32_t*>(data);
    pictures.push_back({p.frame, test_media::read_frame_code_xrgb(pixels, int(p.width), int(p.height), p.pitch),
                        has_yellow(pixels, p.width, p.height, p.pitch)});
  });
  s.fe.set_can_dupe(false);  // every picture, so the pictures count time
  ASSERT_TRUE(s.fe.load_game(content));
  ASSERT_EQ(s.fe.run_frames(480), 480u);
  const std::vector<int16_t> audio = s.fe.audio_samples();
  s.fe.unload_game();

  // Before the search the disc shows nothing; then 123 onward, blank after the video RAM write,
  // the disc again after the colour register write, and the text screen last.
  const std::vector<phase_run> runs = phases(pictures);
  const std::string seen_text = describe(runs, pictures);
  ASSERT_EQ(runs.size(), 5u) << seen_text;
  EXPECT_EQ(runs[0].kind, phase::blank) << seen_text;
  ASSERT_EQ(runs[1].kind, phase::disc) << seen_text;
  EXPECT_EQ(runs[2].kind, phase::blank) << seen_text;
  ASSERT_EQ(runs[3].kind, phase::disc) << seen_text;
  EXPECT_EQ(runs[4].kind, phase::cell) << seen_text;

  // The searched frame stays half a second before the board plays.
  EXPECT_EQ(pictures[runs[1].first].disc_frame, 123) << seen_text;
  EXPECT_EQ(pictures[runs[1].first + 20].disc_frame, 123) << seen_text;
  // Playing at 25 frames per second: over the 2150 transmit ticks (two seconds) the disc moves on by
  // about 50 frames, and it never goes back.
  for (size_t i = runs[1].first + 1; i <= runs[3].last; ++i) {
    if (pictures[i].disc_frame == test_media::no_frame_code || pictures[i - 1].disc_frame == test_media::no_frame_code)
      continue;
    EXPECT_GE(pictures[i].disc_frame, pictures[i - 1].disc_frame) << "picture of frame " << pictures[i].frame;
  }
  const seen& from = pictures[runs[1].first + 45];
  const seen& to = pictures[runs[1].last];
  const double seconds = double(to.frame - from.frame) / (60000.0 / 1001.0);
  const double rate = double(to.disc_frame - from.disc_frame) / seconds;
  EXPECT_NEAR(rate, 25.0, 1.5) << seen_text;
  EXPECT_GT(pictures[runs[3].first].disc_frame, pictures[runs[1].last].disc_frame) << "the disc played on while hidden";

  // Voice 1 of the tone generator is on the right: 1118 Hz from the CTC's 16 x 100 timer (the
  // generator's square wave keeps whole samples per half wave: 19.5 on average, 1131 Hz).
  const size_t from_frame = audio.size() / 2 / 2;
  EXPECT_NEAR(frequency(audio, 1, from_frame), 1118.0, 20.0);
  EXPECT_LT(frequency(audio, 0, from_frame), 1.0) << "nothing on the left";
}

}  // namespace
