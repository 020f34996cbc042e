// Plays a generated test disc through the "vldp" thread as fast as its pacing allows and compares
// the pictures per second with raw libmpeg2 decoding of the same stream in the same run; then
// times a worst-case search (a target just before the next I picture, so every picture of the
// group before it is decoded and passed over) beside a search that lands on an I picture.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "ldp/libmpeg2.h"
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

// Raw decoding: the whole file in memory, every displayed picture counted.
int decode_raw(const std::vector<uint8_t>& data) {
  mpeg2dec_t* decoder = mpeg2_init();
  const mpeg2_info_t* info = mpeg2_info(decoder);
  int pictures = 0;
  mpeg2_buffer(decoder, const_cast<uint8_t*>(data.data()), const_cast<uint8_t*>(data.data() + data.size()));
  for (;;) {
    const mpeg2_state_t state = mpeg2_parse(decoder);
    if (state == STATE_BUFFER) break;
    if ((state == STATE_SLICE || state == STATE_END || state == STATE_INVALID_END) && info->display_fbuf) ++pictures;
  }
  mpeg2_close(decoder);
  return pictures;
}

std::atomic<int> shown{0};
int count_display() {
  ++shown;
  return ldp_vldp_display_frame();
}
}  // namespace

int main() {
  test_media::disc_spec spec;
  spec.game = "benchdisc";
  spec.width = 720;
  spec.height = 480;
  spec.gop = 12;
  spec.b_frames = 0;
  spec.files = {{0, 600}};
  spec.soundtracks = false;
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
  host.prepare_frame = ldp_vldp_prepare_frame;
  host.display_frame = count_display;
  host.report_parse_progress = ldp_vldp_report_parse_progress;
  host.report_mpeg_dimensions = ldp_vldp_report_mpeg_dimensions;
  host.render_blank_frame = ldp_vldp_render_blank_frame;
  host.get_ticks = ldp_vldp_get_ticks;
  vldp_player_info* player = vldp_init(&host);
  if (!player) return 1;
  // Nobody draws the indexing progress here.
  std::atomic<bool> running{true};
  std::thread pacer([&] {
    while (running) {
      vldp_parse_progress.update_pending = false;
      // The player clock jumps to each picture's due time as soon as the thread asks for it.
      const uint32_t due = vldp_next_due.load();
      if (int32_t(due - host.timer_ms.load()) > 0) host.timer_ms = due;
    }
  });
  if (player->open_and_block(video.c_str()) != 1) return 1;

  double vldp_best = 1e9;
  int vldp_pictures = 0;
  for (int r = 0; r < rounds; ++r) {
    shown = 0;
    host.timer_ms = 0;
    vldp_next_due = 0;
    const auto start = clock_type::now();
    if (player->play(0) != 1) return 1;
    while (player->status.load() == VLDP_STAT_PLAYING) std::this_thread::yield();
    vldp_best = std::min(vldp_best, seconds_since(start));
    vldp_pictures = shown.load();
  }

  auto time_search = [&](uint32_t target, int repeats, double& worst) {
    double total = 0;
    worst = 0;
    for (int i = 0; i < repeats; ++i) {
      const auto start = clock_type::now();
      if (player->search_and_block(target, 0) != 1) std::fprintf(stderr, "search to %u failed\n", target);
      const double ms = seconds_since(start) * 1000;
      total += ms;
      worst = std::max(worst, ms);
    }
    return total / repeats;
  };
  double worst_max = 0, i_max = 0;
  const uint32_t before_i = 12 * 30 - 1;  // 359: eleven pictures of its group decoded and passed over
  const double worst_avg = time_search(before_i, 20, worst_max);
  const double i_avg = time_search(12 * 30, 20, i_max);

  running = false;
  pacer.join();
  player->shutdown();
  video::yuv_reset();

  const double raw_pps = raw_pictures / raw_best;
  const double vldp_pps = vldp_pictures / vldp_best;
  std::printf("stream: %s, %dx%d, %d pictures, group of %d\n", video.c_str(), spec.width, spec.height, raw_pictures,
              spec.gop);
  std::printf("raw libmpeg2 decoding:          %8.1f pictures/s\n", raw_pps);
  std::printf("VLDP thread into YUV buffers:   %8.1f pictures/s (%d shown)\n", vldp_pps, vldp_pictures);
  std::printf("ratio VLDP / raw:               %8.3f\n", vldp_pps / raw_pps);
  std::printf("worst-case search (frame %u):  avg %6.2f ms, max %6.2f ms\n", before_i, worst_avg, worst_max);
  std::printf("search to an I picture (%u):   avg %6.2f ms, max %6.2f ms\n", before_i + 1, i_avg, i_max);
  return 0;
}
