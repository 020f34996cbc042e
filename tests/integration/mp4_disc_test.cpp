// MP4 discs through the built core: our lair program (tests/board_roms/lair/demo.asm) searches and
// plays an MP4 file named in its framefile, and hears the file's own soundtrack in step; a script
// game plays an MP4 video; and two hundred loads of MP4 content in one process leave neither memory
// nor threads behind.
#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/address_sanitizer.h"
#include "support/board_roms.h"
#include "support/core_session.h"
#include "support/frame_code.h"
#include "support/marked_soundtrack.h"
#include "support/script_content.h"
#include "support/test_mp4.h"
#include "support/thread_census.h"

namespace {
using test_media::frame_runs;
using test_threads::thread_count_settled;

const std::vector<board_roms::rom_file> kLairSet = {
    {"dl_f2_u1.bin", 8192}, {"dl_f2_u2.bin", 8192}, {"dl_f2_u3.bin", 8192}, {"dl_f2_u4.bin", 8192}};

// A framefile in `folder` naming one MP4 file from frame 0.
std::string mp4_framefile(const std::string& folder, const std::string& game, const std::string& mp4) {
  std::filesystem::create_directories(folder);
  const std::filesystem::path video(mp4);
  const std::string framefile = folder + "/" + game + ".txt";
  std::ofstream(framefile) << video.parent_path().string() << "\n\n0 " << video.filename().string() << "\n";
  return framefile;
}

// Where `frame` first shows, and whether the frames from there on go up one disc frame at a time
// (each shown for one or more output frames) until `last`.
bool plays_from(const std::vector<int>& shown, int frame, int last, size_t& first_at) {
  first_at = std::find(shown.begin(), shown.end(), frame) - shown.begin();
  if (first_at == shown.size()) return false;
  int expected = frame;
  for (size_t i = first_at; i < shown.size() && expected < last; ++i) {
    if (shown[i] == expected) continue;
    if (shown[i] != expected + 1) return false;
    ++expected;
  }
  return expected == last;
}

// Resident memory once the allocator has given back what it holds free (in every thread's arena:
// the decoder's threads allocate in arenas of their own, which keep freed pages at will).
long resident_kib() {
  malloc_trim(0);
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word)
    if (word == "VmRSS:") {
      long kib = 0;
      status >> kib;
      return kib;
    }
  return 0;
}

TEST(Mp4Disc, TheBoardSearchesAndPlaysAnMp4DiscAndHearsItsSoundtrack) {
  SKIP_WITHOUT_CORE_INTERFACE();
  const test_core::patient_decoder patient;
  // The lair board's 23.976 frames per second; the program goes to frames 10, 160 and 310.
  test_media::mp4_recipe recipe;
  recipe.frame_count = 400;
  recipe.rate_num = 24000;
  const std::string mp4 = test_media::mp4_for_test(recipe);
  ASSERT_FALSE(mp4.empty());
  test_core::session s("mp4_board");
  ASSERT_TRUE(s.open) << s.fe.error();
  ASSERT_TRUE(board_roms::lay_out(board_roms::image_path("lair", "demo"), kLairSet, s.scratch + "/roms/lair"));
  s.fe.set_option("lorvek_prefer_samples", "disabled");
  ASSERT_TRUE(s.fe.load_game(mp4_framefile(s.scratch + "/vldp/lair", "lair", mp4)));
  std::vector<int> shown;
  std::vector<size_t> audio_at;  // stereo frames delivered before each output frame
  for (int frame = 0; frame < 600; ++frame) {
    audio_at.push_back(s.fe.audio_samples().size() / 2);
    ASSERT_EQ(s.fe.run_frames(1), 1u);
    shown.push_back(test_core::disc_frame_on(s.fe.last_picture()));
  }
  s.fe.unload_game();
  ASSERT_TRUE(s.fe.messages().empty()) << s.fe.messages()[0].text;
  size_t at10 = 0, at160 = 0, at310 = 0;
  EXPECT_TRUE(plays_from(shown, 10, 50, at10)) << frame_runs(shown);
  EXPECT_TRUE(plays_from(shown, 160, 200, at160)) << frame_runs(shown);
  EXPECT_TRUE(plays_from(shown, 310, 350, at310)) << frame_runs(shown);
  EXPECT_LT(at10, at160);
  EXPECT_LT(at160, at310);

  // From the output frame where frame 11 shows, the sound is the soundtrack at frame 11, within a
  // frame.
  const size_t at11 = std::find(shown.begin(), shown.end(), 11) - shown.begin();
  ASSERT_LT(at11 + 90, shown.size());
  const std::vector<int16_t>& all = s.fe.audio_samples();
  const std::vector<int16_t> stretch(all.begin() + std::ptrdiff_t(audio_at[at11]) * 2,
                                     all.begin() + std::ptrdiff_t(audio_at[at11 + 90]) * 2);
  const int64_t one_frame = 44100 * 1001 / 24000;
  const int64_t expected = 11 * one_frame;
  const auto position = test_media::soundtrack_position(stretch, expected);
  ASSERT_TRUE(position.has_value()) << "no soundtrack marks in the sound";
  EXPECT_LE(std::llabs(*position - expected), one_frame)
      << "soundtrack at " << *position << ", frame 11 at " << expected;
}

// An MP4 file of `frames` frames at 29.97 per second, with its soundtrack.
std::string mp4_of_frames(int frames) {
  test_media::mp4_recipe recipe;
  recipe.frame_count = frames;
  return test_media::mp4_for_test(recipe);
}

// A start script that searches `frame`, plays, and quits after `passes` passes, saying at which
// frame it got to.
std::string play_script(int frame, int passes) {
  return "discSearch(" + std::to_string(frame) + ")\n"
         "discPlay()\n"
         "local passes = 0\n"
         "function onOverlayUpdate()\n"
         "  passes = passes + 1\n"
         "  if passes == " + std::to_string(passes) + " then\n"
         "    debugPrint(\"passes done at frame \" .. discGetFrame())\n"
         "    flarnQuit()\n"
         "  end\n"
         "  return 0\n"
         "end\n";
}

TEST(Mp4Disc, AScriptGamePlaysAnMp4Video) {
  SKIP_WITHOUT_CORE_INTERFACE();
  const test_core::patient_decoder patient;
  const std::string mp4 = mp4_of_frames(120);
  ASSERT_FALSE(mp4.empty());
  test_core::session s("mp4_script");
  ASSERT_TRUE(s.open) << s.fe.error();
  ASSERT_TRUE(s.fe.load_game(test_core::script_content(s.scratch, mp4, "player", play_script(25, 80))));
  std::vector<int> shown;
  for (int frame = 0; frame < 600 && s.fe.shutdown_requests().empty(); ++frame) {
    s.fe.run_frames(1);
    shown.push_back(test_core::disc_frame_on(s.fe.last_picture()));
  }
  s.fe.unload_game();
  EXPECT_FALSE(s.fe.shutdown_requests().empty()) << test_core::log_text(s.fe);
  // The search shows its frame first; play goes on from it (the engine's player clock catches up
  // with the time the blocking search took, so the first frame of play may be passed over, as it is
  // for an MPEG-2 video).
  const auto first = std::find_if(shown.begin(), shown.end(), [](int f) { return f != test_media::no_frame_code; });
  ASSERT_NE(first, shown.end());
  EXPECT_EQ(*first, 25) << frame_runs(shown);
  size_t at28 = 0;
  EXPECT_TRUE(plays_from(shown, 28, 40, at28)) << frame_runs(shown);
  EXPECT_FALSE(test_core::lines_starting(s.fe, "FLARN: passes done at frame").empty()) << test_core::log_text(s.fe);
}

// The median of a stretch of readings.
long median(std::vector<long> readings) {
  std::sort(readings.begin(), readings.end());
  return readings.empty() ? 0 : readings[readings.size() / 2];
}

TEST(Mp4Disc, TwoHundredLoadsOfMp4ContentKeepMemoryFlatAndLeaveNoThread) {
  SKIP_WITHOUT_CORE_INTERFACE();
  const std::string mp4 = mp4_of_frames(30);
  ASSERT_FALSE(mp4.empty());
  test_core::session s("mp4_loads");
  ASSERT_TRUE(s.open) << s.fe.error();
  const std::string content = test_core::script_content(s.scratch, mp4, "brief", play_script(5, 12));
  // Resident memory still wanders a little from load to load: the medians of a stretch after the
  // first loads and of the last loads are compared. Under the address sanitizer, whose quarantine
  // makes resident memory climb by design, its own leak check at exit stands in, and a few loads
  // show that threads end with them.
  constexpr bool measure_memory = !test_build::address_sanitizer;
  constexpr int loads = measure_memory ? 200 : 20, stretch = 40, first_loads = 20;
  // Every thread a load starts (the player's, the soundtrack's, the decoder's own) ends with it.
  const int threads_before = test_threads::thread_count();
  std::vector<long> resident;
  for (int load = 0; load < loads; ++load) {
    test_core::run_to_end(s.fe, content, 300);
    ASSERT_TRUE(s.fe.messages().empty()) << "load " << load << ": " << s.fe.messages()[0].text;
    // Each load plays the file and starts its soundtrack's worker.
    ASSERT_FALSE(test_core::lines_starting(s.fe, "VLDP: playing ").empty()) << "load " << load;
    ASSERT_FALSE(test_core::lines_starting(s.fe, "VLDP: audio from ").empty()) << "load " << load;
    ASSERT_EQ(thread_count_settled(threads_before), threads_before)
        << "load " << load << " left threads: " << testing::PrintToString(test_threads::thread_names());
    resident.push_back(resident_kib());
  }
  if (!measure_memory) return;
  const long early = median({resident.begin() + first_loads, resident.begin() + first_loads + stretch});
  const long late = median({resident.end() - stretch, resident.end()});
  EXPECT_LT(late - early, 4 * 1024) << "resident memory grew from " << early << " KiB to " << late << " KiB";
}

}  // namespace
