// The same content and the same input give the same pictures and sound, however fast the front end
// runs: the demo (our lair program searching three files of a frame-numbered disc and playing each
// for two seconds) is run unthrottled, then with the whole process on one core beside a thread that
// keeps that core busy, then at the display's own pace, and every frame's picture and the sound are
// compared; on MPEG-2 files with Ogg soundtracks and on MP4 files with their own.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/board_roms.h"
#include "support/core_session.h"
#include "support/test_mp4.h"

namespace {

constexpr int kFrames = 600;

const std::vector<board_roms::rom_file> kLairSet = {
    {"dl_f2_u1.bin", 8192}, {"dl_f2_u2.bin", 8192}, {"dl_f2_u3.bin", 8192}, {"dl_f2_u4.bin", 8192}};

// The demo's disc: three files of 150 frames at the lair board's 23.976 frames per second, with
// their soundtracks.
std::optional<test_media::test_disc> demo_disc(std::string& error) {
  test_media::disc_recipe recipe;
  recipe.game = "lair";
  recipe.rate_num = 24000;
  recipe.rate_den = 1001;
  recipe.files = {{0, 150}, {150, 150}, {300, 150}};
  return test_media::disc_in_cache(recipe, error);
}

// The same disc as three MP4 files (H.264 with the marked soundtrack as AAC), empty without them.
std::optional<test_media::test_disc> mp4_demo_disc() {
  test_media::test_disc disc;
  for (const int first : {0, 150, 300}) {
    test_media::mp4_recipe recipe;
    recipe.first_frame = first;
    recipe.frame_count = 150;
    recipe.rate_num = 24000;
    const std::string file = test_media::mp4_for_test(recipe);
    if (file.empty()) return std::nullopt;
    disc.video_files.push_back(file);
  }
  disc.video_folder = std::filesystem::path(disc.video_files[0]).parent_path().string() + "/";
  return disc;
}

// The disc's framefile beside the ROM set, every file of the disc in it.
std::string demo_framefile(const test_media::test_disc& disc, const std::string& folder) {
  std::filesystem::create_directories(folder);
  const std::string framefile = folder + "/lair.txt";
  std::ofstream list(framefile);
  list << disc.video_folder << "\n\n";
  const int starts[] = {0, 150, 300};
  for (size_t i = 0; i < disc.video_files.size(); ++i) {
    const std::string& video = disc.video_files[i];
    list << starts[i] << " " << video.substr(video.find_last_of('/') + 1) << "\n";
  }
  return framefile;
}

enum class pace { unthrottled, one_busy_core, display };

// Keeps the core it runs on busy until it is destroyed.
class busy_thread {
 public:
  busy_thread()
      : thread_([this] {
          while (!stop_.load(std::memory_order_relaxed)) spins_.fetch_add(1, std::memory_order_relaxed);
        }) {}
  ~busy_thread() {
    stop_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<uint64_t> spins_{0};
  std::thread thread_;
};

// While it lives, this thread (and every thread started from it: the core's decoder and compose
// workers) runs on one core only.
class one_core {
 public:
  one_core() {
    sched_getaffinity(0, sizeof saved_, &saved_);
    cpu_set_t one;
    CPU_ZERO(&one);
    const int cpu = sched_getcpu();
    CPU_SET(cpu < 0 ? 0 : cpu, &one);
    pinned_ = sched_setaffinity(0, sizeof one, &one) == 0;
  }
  ~one_core() { sched_setaffinity(0, sizeof saved_, &saved_); }
  bool pinned() const { return pinned_; }

 private:
  cpu_set_t saved_{};
  bool pinned_ = false;
};

struct run_record {
  std::vector<uint64_t> hashes;  // the picture on show after each frame
  std::vector<int> disc_frames;  // the disc frame it shows (no_frame_code when none)
  std::vector<int16_t> audio;    // every stereo sample the core gave
  std::string log;
};

void run_demo(const test_media::test_disc& disc, pace how, run_record& out) {
  std::optional<one_core> pinned;
  std::optional<busy_thread> busy;
  if (how == pace::one_busy_core) {
    pinned.emplace();
    ASSERT_TRUE(pinned->pinned());
    busy.emplace();
  }
  test_core::session s("same_pictures");
  ASSERT_TRUE(s.open) << s.fe.error();
  ASSERT_TRUE(board_roms::lay_out(board_roms::image_path("lair", "demo"), kLairSet, s.scratch + "/roms/lair"));
  const std::string framefile = demo_framefile(disc, s.scratch + "/vldp/lair");
  s.fe.set_option("lorvek_prefer_samples", "disabled");
  ASSERT_TRUE(s.fe.load_game(framefile));

  const auto start = std::chrono::steady_clock::now();
  uint64_t shown = 0;
  for (int frame = 0; frame < kFrames; ++frame) {
    if (how == pace::display) std::this_thread::sleep_until(start + std::chrono::microseconds(frame * 1001000ll / 60));
    ASSERT_EQ(s.fe.run_frames(1), 1u);
    const headless::picture_record& picture = s.fe.pictures().back();
    if (!picture.duplicate) shown = picture.hash;
    out.hashes.push_back(shown);
    out.disc_frames.push_back(test_core::disc_frame_on(s.fe.last_picture()));
  }
  out.audio = s.fe.audio_samples();
  s.fe.unload_game();
  for (const headless::log_record& line : s.fe.logs()) out.log += line.text;
}

// The frames where two runs differ, with the disc frames they show, for the failure message.
std::string differences(const run_record& a, const run_record& b) {
  std::string text;
  int count = 0;
  for (size_t i = 0; i < a.hashes.size() && i < b.hashes.size(); ++i) {
    if (a.hashes[i] == b.hashes[i]) continue;
    if (++count <= 12)
      text += "frame " + std::to_string(i + 1) + ": disc frame " + std::to_string(a.disc_frames[i]) + " vs " +
              std::to_string(b.disc_frames[i]) + "\n";
  }
  return std::to_string(count) + " of " + std::to_string(a.hashes.size()) + " frames differ\n" + text;
}

// The demo on `disc` at the three paces: the same pictures and sound every time.
void expect_same_pictures_at_any_pace(const test_media::test_disc& disc) {
  run_record fast, busy, paced;
  run_demo(disc, pace::unthrottled, fast);
  run_demo(disc, pace::one_busy_core, busy);
  run_demo(disc, pace::display, paced);

  // The runs show the demo: each of its three searches brings its frame.
  for (const int searched : {10, 160, 310})
    EXPECT_NE(std::find(fast.disc_frames.begin(), fast.disc_frames.end(), searched), fast.disc_frames.end())
        << "frame " << searched << " never shown\nlog:\n" << fast.log;
  EXPECT_EQ(fast.hashes, busy.hashes) << "unthrottled against one busy core: " << differences(fast, busy);
  EXPECT_EQ(fast.hashes, paced.hashes) << "unthrottled against the display's pace: " << differences(fast, paced);
  // And the same sound.
  EXPECT_TRUE(fast.audio == busy.audio) << "the sound differs on one busy core";
  EXPECT_TRUE(fast.audio == paced.audio) << "the sound differs at the display's pace";
}

TEST(SamePictures, TheDemoShowsTheSamePicturesAtAnyPace) {
  SKIP_WITHOUT_CORE_INTERFACE();
  std::string error;
  const std::optional<test_media::test_disc> disc = demo_disc(error);
  ASSERT_TRUE(disc) << error;
  expect_same_pictures_at_any_pace(*disc);
}

TEST(SamePictures, TheDemoOnMp4FilesShowsTheSamePicturesAtAnyPace) {
  SKIP_WITHOUT_CORE_INTERFACE();
  const std::optional<test_media::test_disc> disc = mp4_demo_disc();
  ASSERT_TRUE(disc);
  expect_same_pictures_at_any_pace(*disc);
}

}  // namespace
