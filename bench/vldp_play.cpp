// Plays a generated test disc through the "vldp" thread as fast as its pacing allows and compares
// the pictures per second with raw libmpeg2 decoding of the same stream in the same run; then
// times searches: a target just before the next I picture (every picture of the group before it
// is decoded and passed over), one two after an I picture (the longest walk), and one three after
// an I picture as the cheap reference.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "raw_mpeg2.h"
#include "ldp/vldp.h"
#include "ldp/vldp_host_callbacks.h"
#include "support/media_cache.h"
#include "support/paths.h"
#include "video/yuv_buffers.h"

namespace {
using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point start) {
  return std::chrono::duration<double>(clock_type::now() - start).count();
}

std::atomic<int> shown{0};
int count_display() {
  ++shown;
  return ldp_vldp_display_frame();
}
}  // namespace

int main() {
  const test_media::disc_recipe spec = test_media::silent_disc("benchdisc", 720, 480, {{0, 600}});
  std::string error;
  const auto disc = test_media::disc_in_cache(spec, error);
  if (!disc) {
    std::fprintf(stderr, "could not make the test disc: %s\n", error.c_str());
    return 1;
  }
  const std::string video = disc->video_files[0];
  std::ifstream in(video, std::ios::binary);
  const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  constexpr int rounds = 3;
  double raw_best = 1e9;
  int raw_pictures = 0;
  for (int r = 0; r < rounds; ++r) {
    const auto start = clock_type::now();
    raw_pictures = decode_raw(data);
    raw_best = std::min(raw_best, seconds_since(start));
  }

  vldp_set_cache_dir(test_paths::scratch_dir("bench_vldp_cache").c_str());
  vldp_host_info host;
  ldp_vldp_install_callbacks(host);
  host.display_frame = count_display;
  host.prepare_frame_nv12 = nullptr;  // the figures are for the planar YUV path
  vldp_player_info* player = vldp_init(&host);
  if (!player) return 1;
  // Nobody draws the indexing progress here.
  std::atomic<bool> running{true};
  std::thread pacer([&] {
    while (running) {
      vldp_parse_progress.update_pending.store(false);
      // The player clock runs half a frame period ahead of the next picture's due time: every
      // picture is due when the thread gets to it, and none is late enough (two periods) to be
      // dropped, so the thread never waits and never skips.
      const uint32_t ahead = vldp_next_due.load() + 16;
      if (int32_t(ahead - host.timer_ms.load()) > 0) host.timer_ms = ahead;
    }
  });
  if (player->open_and_block(video.c_str()) != 1) return 1;

  double vldp_best = 1e9;
  int vldp_pictures = 0;
  for (int r = 0; r < rounds; ++r) {
    shown = 0;
    const auto start = clock_type::now();
    // Playback starts at the clock's present reading; the pacer only ever moves it forward.
    if (player->play(host.timer_ms.load()) != 1) return 1;
    while (player->status.load() == VLDP_STAT_PLAYING) std::this_thread::yield();
    vldp_best = std::min(vldp_best, seconds_since(start));
    vldp_pictures = shown.load();
  }

  // Searches run on a still player clock, as in a game that waits for its search to finish.
  running = false;
  pacer.join();

  // Beside the host's wall time, the thread's own record: from taking the search to the target
  // picture prepared.
  double thread_ms = 0;
  auto time_search = [&](uint32_t target, int repeats, double& worst) {
    double total = 0;
    worst = 0;
    vldp_reset_seek_stats();
    for (int i = 0; i < repeats; ++i) {
      const auto start = clock_type::now();
      if (player->search_and_block(target, 0) != 1) std::fprintf(stderr, "search to %u failed\n", target);
      const double ms = seconds_since(start) * 1000;
      total += ms;
      worst = std::max(worst, ms);
    }
    float* decode_ms = nullptr;
    const uint32_t samples = std::min<uint32_t>(vldp_get_seek_stats(&decode_ms, nullptr), 4096);
    thread_ms = 0;
    for (uint32_t i = 0; i < samples; ++i) thread_ms += decode_ms[i];
    if (samples) thread_ms /= samples;
    return total / repeats;
  };
  struct search_case {
    uint32_t target;
    const char* what;
    double avg = 0, max = 0, thread = 0;
  };
  // Groups of 12 start at 0, 12, ... 360. A target up to two pictures after an I picture starts
  // at the I picture before it (B pictures after an I may lean on the previous group).
  search_case cases[] = {
      {359, "just before an I picture (11 passed over)"},
      {362, "two after an I picture (14 passed over)"},
      {363, "three after an I picture (3 passed over)"},
  };
  for (search_case& c : cases) {
    c.avg = time_search(c.target, 20, c.max);
    c.thread = thread_ms;
  }

  player->shutdown();
  video::yuv_reset();

  const double raw_pps = raw_pictures / raw_best;
  const double vldp_pps = vldp_pictures / vldp_best;
  std::printf("stream: %s, %dx%d, %d pictures, group of %d\n", video.c_str(), spec.width, spec.height, raw_pictures,
              spec.gop);
  std::printf("raw libmpeg2 decoding:          %8.1f pictures/s\n", raw_pps);
  std::printf("VLDP thread into YUV buffers:   %8.1f pictures/s (%d shown)\n", vldp_pps, vldp_pictures);
  std::printf("ratio VLDP / raw:               %8.3f\n", vldp_pps / raw_pps);
  for (const search_case& c : cases)
    std::printf("search to %u, %s: avg %5.2f ms, max %5.2f ms; thread to the prepared target %5.2f ms\n", c.target,
                c.what, c.avg, c.max, c.thread);
  return 0;
}
