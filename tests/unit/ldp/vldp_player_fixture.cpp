/*
 * Runs the real player and its decoder thread on a clock that moves only when a test or the
 * engine's own waits move it. A test makes a disc, which sets framefile, then calls create_player
 * and start_player, and from there run_output_frame drives everything: it steps the clock through
 * run_ms, lets the decoder catch up after each millisecond, and pulls the sound that belongs to
 * the frame. Pictures are checked by the frame number painted into them. The player's modules keep
 * global state, so it is reset both before and after each test.
 */
#include "vldp_player_fixture.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "../sound/sound_fixture.h"
#include "ldp/ldp_vldp.h"
#include "ldp/soundtrack.h"
#include "ldp/vldp.h"
#include "ldp/vldp_backend_state.h"
#include "ldp/vldp_host_callbacks.h"
#include "machine/machine_clock.h"
#include "sound/sound.h"
#include "support/frame_code.h"
#include "support/marked_soundtrack.h"
#include "support/media_cache.h"
#include "support/paths.h"
#include "support/test_mp4.h"
#include "video/yuv_buffers.h"
#include "video/yuv_internal.h"

namespace vldp_player_test {

namespace fs = std::filesystem;

namespace {

test_media::disc_recipe two_file_disc() {
  test_media::disc_recipe spec =
      test_media::silent_disc("vldpplayer", 352, 240, {{0, file1_frames}, {file2_start, 30}});
  spec.b_frames = 2;  // pictures out of display order
  return spec;
}

// The decoder thread reads the clock too (its progress reports), so it is atomic.
std::atomic<uint64_t> engine_now{0};

uint64_t clock_now() { return engine_now.load(); }
// Waits of the engine (opening files) move the clock and give the decoder thread real time.
void clock_delay(uint32_t ms) {
  engine_now += ms;
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

void VldpPlayerTest::SetUp() {
  machine = std::make_unique<ldp_test::clock_and_game>(29970);
  engine_now = 5000;
  machine_clock::use({clock_now, clock_delay});
  soundtrack_reset();
  sound::reset();
  vldp_reset();
  vldp_host_callbacks_reset();
  ldp_vldp_reset();
  video::yuv_free_if_allocated();
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // A folder for each test name, so that tests running side by side don't overwrite each other's
  // discs.
  folder = test_paths::scratch_dir(std::string("vldp-player-") + info->name()) + "/";
  vldp_set_cache_dir((folder + "cache").c_str());
  fs::create_directories(folder + "cache");
  fs::create_directories(folder + "sound");
  sound_test::write_wav(folder + "sound/grumble.wav", 2, 44100, 16, sound_test::s16({100, -100}));
  // The locator outlives this call, so it holds its own copy of the folder; TearDown puts a plain
  // one back.
  sound::set_file_locator([dir = folder](const std::string& name) { return dir + name; });
  log.clear();
}

void VldpPlayerTest::TearDown() {
  // The player goes first, while the sound, callbacks and picture buffers it works with still
  // exist. The machine, made first, goes last.
  player.reset();
  active_player = nullptr;
  sound::shutdown();
  sound::reset();
  sound::set_file_locator([](const std::string& name) { return name; });
  soundtrack_reset();
  vldp_reset();
  vldp_host_callbacks_reset();
  ldp_vldp_reset();
  video::yuv_free_if_allocated();
  machine.reset();
}

// Any soundtrack name other than "none", "48k" and "mono" gives 44100 Hz stereo; "zero-tail" also
// lengthens the file. The list file is closed when this returns, so the player may read it only
// afterwards.
void VldpPlayerTest::make_disc(const std::string& soundtrack) {
  std::string error;
  const auto disc = test_media::disc_in_cache(two_file_disc(), error);
  ASSERT_TRUE(disc) << error;
  std::ofstream list(folder + "disc.txt");
  list << folder << "\n";
  for (size_t i = 0; i < disc->video_files.size(); ++i) {
    const std::string name = "part" + std::to_string(i + 1) + ".m2v";
    fs::copy_file(disc->video_files[i], folder + name, fs::copy_options::overwrite_existing);
    list << (i == 0 ? 0 : file2_start) << " " << name << "\n";
  }
  framefile = folder + "disc.txt";
  if (soundtrack == "none") return;
  const int rate = soundtrack == "48k" ? 48000 : 44100;
  const int channels = soundtrack == "mono" ? 1 : 2;
  const auto ogg = test_media::marked_soundtrack_in_cache(6, rate, channels, error);
  ASSERT_TRUE(ogg) << error;
  // Named after the first video file; the second has no soundtrack.
  fs::copy_file(*ogg, folder + "part1.ogg", fs::copy_options::overwrite_existing);
  // The soundtrack's pages, then zeros up to 3 GB (sparse, taking no disc space).
  if (soundtrack == "zero-tail") fs::resize_file(folder + "part1.ogg", 3ull << 30);
}

void VldpPlayerTest::make_mp4_disc(int audio_rate) {
  test_media::mp4_recipe part1;
  part1.width = 352;
  part1.frame_count = file1_frames;
  part1.audio_rate = audio_rate;
  test_media::mp4_recipe part2 = part1;
  // The painted numbers start at the file's place on the disc, so front_frame() can be compared
  // directly with the frame searched for.
  part2.first_frame = file2_start;
  part2.frame_count = 30;
  part2.audio = false;
  std::ofstream list(folder + "disc.txt");
  list << folder << "\n";
  int start = 0;
  for (const auto& [recipe, name] : {std::pair{part1, "part1.mp4"}, std::pair{part2, "part2.mp4"}}) {
    std::string error;
    const auto cached = test_media::mp4_in_cache(recipe, error);
    ASSERT_TRUE(cached) << error;
    fs::copy_file(*cached, folder + name, fs::copy_options::overwrite_existing);
    list << start << " " << name << "\n";
    start = file2_start;
  }
  framefile = folder + "disc.txt";
}

void VldpPlayerTest::create_player() {
  ASSERT_TRUE(sound::init());
  player = std::make_unique<ldp_vldp>();
  active_player = player.get();
  player->set_framefile(framefile.c_str());
}

bool VldpPlayerTest::start_player() {
  // Nothing draws the first indexing's progress here; the open loop clears the reports itself.
  return player->pre_init();
}

// One millisecond at a time, waiting for the decoder after each, so that the pictures shown depend
// on this clock and not on the speed of the machine.
void VldpPlayerTest::run_ms(uint32_t ms) {
  for (uint32_t i = 0; i < ms; ++i) {
    ++engine_now;
    ++ms_run;
    player->pre_think();
    wait_for_decoder();
  }
}

// The decoder has caught up once vldp_wait_timer equals the timer value read here. A player that
// isn't presenting is not waited for, since it may never report that value. After 30 seconds of
// real time the wait ends without failing the test.
void VldpPlayerTest::wait_for_decoder(bool while_paused_too) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  vldp_player_info* info = vldp_backend::player_info();
  const uint32_t timer = vldp_backend::host_info().timer_ms.load();
  auto presenting = [&] {
    const int status = info->status.load();
    return status == VLDP_STAT_PLAYING || (while_paused_too && status == VLDP_STAT_PAUSED);
  };
  // The null check must stay first: presenting() dereferences info.
  while (info && presenting() && vldp_wait_timer.load() != timer && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::microseconds(20));
}

std::vector<int16_t> VldpPlayerTest::run_output_frame() {
  const uint64_t n = output_frames++;
  // A frame lasts 1001/60 ms, about 16.68. Taking the difference of two rounded-down totals keeps
  // the error from adding up: the first frames run 16, 17 and 17 ms, and 60 frames make exactly
  // 1001.
  const uint64_t end_ms = (n + 1) * 1001 / 60;
  const uint64_t start_ms = n * 1001 / 60;
  run_ms(uint32_t(end_ms - start_ms));
  // The same for the sound, 735.735 sample pairs a frame: batches of 735, 736, 736 and so on.
  const unsigned batch = unsigned((n + 1) * 44100 * 1001 / 60000 - n * 44100 * 1001 / 60000);
  std::vector<int16_t> audio(size_t(batch) * 2);
  sound::lr_pull_audio(audio.data(), batch);
  return audio;
}

uint64_t VldpPlayerTest::engine_ms() const { return engine_now.load(); }

int VldpPlayerTest::front_frame() {
  // Held while the code is read, so that the decoder thread can't change the front picture
  // meanwhile. The result -2 means there are no buffers.
  std::lock_guard<std::recursive_mutex> hold(video::yuv_mutex());
  const video::yuv_buffer* front = video::yuv_front_buffer();
  return front ? test_media::read_frame_code(front->y, front->width, front->height, front->y_pitch) : -2;
}

// Counts lines, not occurrences: a line with the text twice counts once.
int VldpPlayerTest::count_lines(const std::string& text) const {
  int n = 0;
  for (const auto& line : log.lines())
    if (line.text.find(text) != std::string::npos) ++n;
  return n;
}

bool VldpPlayerTest::search(int frame) {
  return player->pre_search(uint32_t(frame), true);
}

}  // namespace vldp_player_test
