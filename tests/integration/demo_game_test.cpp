// The demo script game (demo/game, as scripts/demo.sh runs it) through the built core, twice in one
// front end: each run's checks as the game reports them in the log, the frame codes on the output
// pictures as it searches, skips and steps the disc, its two sound effects in the audio, and the
// file the first run saves and the second reads back. And its intro: the MP4 played through, its
// pictures' frame codes and its soundtrack's marks in step.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "support/core_session.h"
#include "support/demo_game.h"
#include "support/frame_code.h"
#include "support/marked_soundtrack.h"
#include "support/paths.h"
#include "support/script_content.h"
#include "support/tones.h"

namespace {

using test_core::has_line;
using test_core::lines_starting;
using test_core::log_text;

class DemoGame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    game = demo_game::write_demo_game(test_paths::source_dir(), test_paths::scratch_dir("demo_game") + "/game", error,
                                      demo_game::media_source::build_cache);
    if (!game) made_error = error;
  }
  void SetUp() override {
    SKIP_WITHOUT_CORE_INTERFACE();
    ASSERT_TRUE(game) << made_error;
  }
  static std::optional<demo_game::layout> game;
  static std::string made_error;
};
std::optional<demo_game::layout> DemoGame::game;
std::string DemoGame::made_error;

std::string file_text(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The number after `key` in the first log line holding it; -1 when none does.
int number_after(const headless::frontend& fe, const std::string& key) {
  for (const std::string& line : lines_starting(fe, "FLARN: demo: ")) {
    const size_t at = line.find(key);
    if (at != std::string::npos) return std::atoi(line.c_str() + at + key.size());
  }
  return -1;
}

// The stereo frame at which front-end frame `n` (from 1) begins.
size_t audio_start_of(uint64_t n) {
  size_t frames = 0;
  for (uint64_t i = 1; i < n; ++i) frames += test_core::audio_frames_for(i);
  return frames;
}

struct run_record {
  std::vector<std::pair<uint64_t, int>> codes;  // (front-end frame, disc frame shown)
  size_t pictures = 0, titled = 0;              // pictures, and those showing the game's title
};

// The title, yellow DejaVu Sans at overlay (10, 4) on a dark blue panel: output (20, 8) on.
bool shows_title(const uint32_t* pixels, size_t pitch) {
  int yellow = 0;
  for (int y = 8; y < 48; ++y)
    for (int x = 20; x < 400; ++x) {
      const uint32_t p = pixels[size_t(y) * (pitch / 4) + size_t(x)];
      yellow += ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) < 60;
    }
  return yellow > 300;
}

run_record run_demo(test_core::session& s, const demo_game::layout& game) {
  run_record record;
  // Every frame's picture, held ones too.
  s.fe.set_can_dupe(false);
  std::string error;
  const auto input = demo_game::demo_input(test_paths::source_dir(), error);
  EXPECT_TRUE(input) << error;
  if (input) s.fe.set_input_script(*input);
  s.fe.set_picture_observer([&](const headless::picture_record& p, const void* data) {
    if (!data) return;
    const auto* pixels = static_cast<const uint32_t*>(data);
    ++record.pictures;
    record.titled += shows_title(pixels, p.pitch);
    const int code = test_media::read_frame_code_xrgb(pixels, int(p.width), int(p.height), p.pitch);
    if (code != test_media::no_frame_code) record.codes.emplace_back(p.frame, code);
  });
  test_core::run_to_end(s.fe, game.bat, 900);
  return record;
}

TEST_F(DemoGame, PassesItsChecksAndReadsItsSaveFileBackOnTheNextRun) {
  test_core::session s("demo_game");
  ASSERT_TRUE(s.open) << s.fe.error();
  std::string error;
  ASSERT_TRUE(demo_game::write_commands(s.scratch + "/system", error)) << error;
  // The game saves into its RAM folder, the front end's save folder's lorvek/ram.
  const std::string saved = s.scratch + "/save/lorvek/ram/" + demo_game::save_file;

  const run_record first = run_demo(s, *game);
  for (const char* check : {"assets", "search", "beep", "skip", "step", "input", "pointer", "save"})
    EXPECT_TRUE(has_line(s.fe, std::string("FLARN: demo: ") + check + " ok")) << check << "\n" << log_text(s.fe);
  EXPECT_TRUE(has_line(s.fe, "FLARN: demo: paths through the flarn/ root")) << "the launcher's -retropath";
  EXPECT_TRUE(has_line(s.fe, "FLARN: demo: first run: no save file yet"));
  EXPECT_TRUE(has_line(s.fe, "FLARN: demo: 8 of 8 checks passed"));

  // The pictures show the disc searched to 30, playing, skipped ahead by 90, held paused and
  // stepped one frame, then playing again: the codes never go back, and jump once.
  ASSERT_GE(first.codes.size(), 200u);
  EXPECT_EQ(first.codes.front().second, 30) << "the first picture after the search";
  const int paused = number_after(s.fe, "paused at "), stepped = number_after(s.fe, "step ok: to ");
  EXPECT_EQ(stepped, paused + 1);
  int jumps = 0;
  std::vector<std::pair<int, int>> holds;  // (disc frame, pictures in a row) held 5 pictures or more
  int held = 1;
  for (size_t i = 1; i < first.codes.size(); ++i) {
    const int before = first.codes[i - 1].second, now = first.codes[i].second;
    EXPECT_GE(now, before) << "front-end frame " << first.codes[i].first;
    jumps += now - before >= demo_game::skip_frames - 5;
    held = now == before ? held + 1 : 1;
    if (held == 5) holds.emplace_back(now, 0);
    if (held >= 5) holds.back().second = held;
  }
  EXPECT_EQ(jumps, 1) << "the skip";
  // Each held for 20 passes of 10 ms, some 12 front-end frames: the pause (whose picture may lie a
  // frame off the player's count) and the frame stepped to, exactly.
  ASSERT_EQ(holds.size(), 2u);
  EXPECT_LE(std::abs(holds[0].first - paused), 1) << "paused at " << paused;
  EXPECT_EQ(holds[1].first, stepped);
  for (const auto& [frame, pictures] : holds) EXPECT_GE(pictures, 10) << "frame " << frame;
  EXPECT_GT(first.codes.back().second, 250);
  // Over it all, the game's overlay (all but the pictures before its first pass and after its last).
  EXPECT_GE(first.titled + 4, first.pictures) << first.titled << " of " << first.pictures << " show the title";

  // The disc is silent: the sound is the two effects, the beep at the start and the chime when
  // button B is pressed (frame 200 of the input), each its own pitch and length.
  const std::vector<tones::run> runs = tones::runs(s.fe.audio_samples());
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_NEAR(runs[0].hz, 44100.0 / demo_game::beep_period, 10);
  EXPECT_NEAR(runs[0].seconds(), demo_game::beep_seconds, 0.02);
  EXPECT_LT(runs[0].first, audio_start_of(20));
  EXPECT_NEAR(runs[1].hz, 44100.0 / demo_game::chime_period, 10);
  EXPECT_NEAR(runs[1].seconds(), demo_game::chime_seconds, 0.02);
  EXPECT_GE(runs[1].first, audio_start_of(200));
  EXPECT_LT(runs[1].first, audio_start_of(204));

  const std::string after_first = file_text(saved);
  EXPECT_NE(after_first.find("run=1\n"), std::string::npos) << after_first;
  // What it saves is how the checks before the saving went.
  EXPECT_NE(after_first.find("result=7 of 7 checks passed\n"), std::string::npos) << after_first;

  run_demo(s, *game);
  EXPECT_TRUE(has_line(s.fe, "FLARN: demo: save file read back: run 1, 7 of 7 checks passed")) << log_text(s.fe);
  EXPECT_TRUE(has_line(s.fe, "FLARN: demo: 8 of 8 checks passed"));
  EXPECT_NE(file_text(saved).find("run=2\n"), std::string::npos) << file_text(saved);
}

TEST_F(DemoGame, TheIntroPlaysItsMp4ThroughWithItsSoundtrackInStep) {
  test_core::session s("demo_intro");
  ASSERT_TRUE(s.open) << s.fe.error();
  std::string error;
  ASSERT_TRUE(demo_game::write_commands(s.scratch + "/system", error)) << error;
  s.fe.set_can_dupe(false);
  ASSERT_TRUE(s.fe.load_game(game->intro)) << s.fe.error();
  std::vector<int> shown;
  std::vector<size_t> audio_at;  // stereo frames delivered before each output frame
  while (s.fe.shutdown_requests().empty() && shown.size() < 400) {
    audio_at.push_back(s.fe.audio_samples().size() / 2);
    s.fe.run_frames(1);
    shown.push_back(test_core::disc_frame_on(s.fe.last_picture()));
  }
  s.fe.unload_game();
  EXPECT_FALSE(s.fe.shutdown_requests().empty()) << log_text(s.fe);
  EXPECT_TRUE(has_line(s.fe, "FLARN: demo: intro ok: played to frame " + std::to_string(demo_game::intro_last)))
      << log_text(s.fe);
  // Frame 0 first, then up one disc frame at a time to where it stops.
  const auto first = std::find_if(shown.begin(), shown.end(), [](int f) { return f != test_media::no_frame_code; });
  ASSERT_NE(first, shown.end());
  EXPECT_EQ(*first, 0) << test_media::frame_runs(shown);
  int expected = 0;
  for (auto it = first; it != shown.end() && expected < demo_game::intro_last; ++it) {
    if (*it == expected) continue;
    ASSERT_EQ(*it, expected + 1) << test_media::frame_runs(shown);
    ++expected;
  }
  EXPECT_EQ(expected, demo_game::intro_last) << test_media::frame_runs(shown);

  // From the output frame where frame 20 shows, the sound is the soundtrack at frame 20, within a
  // frame.
  const size_t at20 = size_t(std::find(shown.begin(), shown.end(), 20) - shown.begin());
  ASSERT_LT(at20 + 90, shown.size());
  const std::vector<int16_t>& all = s.fe.audio_samples();
  const std::vector<int16_t> stretch(all.begin() + std::ptrdiff_t(audio_at[at20]) * 2,
                                     all.begin() + std::ptrdiff_t(audio_at[at20 + 90]) * 2);
  const int64_t one_frame = 44100 * 1001 / 30000, at_frame_20 = 20 * one_frame;
  const auto position = test_media::soundtrack_position(stretch, at_frame_20);
  ASSERT_TRUE(position.has_value()) << "no soundtrack marks in the sound";
  EXPECT_LE(std::llabs(*position - at_frame_20), one_frame)
      << "soundtrack at " << *position << ", frame 20 at " << at_frame_20;
}

}  // namespace
