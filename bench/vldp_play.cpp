// Plays a generated test disc through the "vldp" thread as fast as its pacing allows and compares
// the pictures per second with raw libmpeg2 decoding of the same stream in the same run; then the
// playback again with this process (the thread, the host's clock and the reference) on one core,
// as on a small board. Raw and VLDP rounds take turns. Searches are timed by bench_vldp_search.
#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "raw_mpeg2.h"
#include "vldp_bench_player.h"
#include "support/media_cache.h"
#include "support/paths.h"
#include "video/yuv_buffers.h"

namespace {
using namespace vldp_bench;

double best_raw_rate(const std::vector<uint8_t>& data, int rounds, int& pictures) {
  double best = 1e9;
  for (int r = 0; r < rounds; ++r) {
    const auto start = clock_type::now();
    pictures = decode_raw(data);
    best = std::min(best, seconds_since(start));
  }
  return pictures / best;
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
  const std::vector<uint8_t> data = read_file(video);

  // Raw and VLDP rounds take turns, and each keeps its best: on a busy machine both then meet the
  // same quiet moments.
  constexpr int rounds = 7;
  int raw_pictures = 0, vldp_pictures = 0;
  auto best_of_turns = [&](vldp_player_info& player, double& raw_pps, double& vldp_pps, int& pictures) {
    for (int r = 0; r < rounds; ++r) {
      raw_pps = std::max(raw_pps, best_raw_rate(data, 1, raw_pictures));
      vldp_pps = std::max(vldp_pps, best_play_rate(host, player, 1, pictures));
    }
  };

  vldp_set_cache_dir(test_paths::scratch_dir("bench_vldp_cache").c_str());
  vldp_player_info* player = start_player(video);
  if (!player) return 1;
  double raw_pps = 0, vldp_pps = 0;
  best_of_turns(*player, raw_pps, vldp_pps, vldp_pictures);
  player->shutdown();
  video::yuv_reset();

  // One core: the one this thread runs on now; the new "vldp" thread and the pacer inherit it.
  const int core = sched_getcpu();
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(core, &one);
  double one_raw_pps = 0, one_vldp_pps = 0;
  int one_pictures = 0;
  if (sched_setaffinity(0, sizeof one, &one) == 0 && (player = start_player(video))) {
    best_of_turns(*player, one_raw_pps, one_vldp_pps, one_pictures);
    player->shutdown();
    video::yuv_reset();
  }
  std::printf("stream: %s, %dx%d, %d pictures, group of %d\n", video.c_str(), spec.width, spec.height, raw_pictures,
              spec.gop);
  std::printf("raw libmpeg2 decoding:          %8.1f pictures/s\n", raw_pps);
  std::printf("VLDP thread into YUV buffers:   %8.1f pictures/s (%d shown)\n", vldp_pps, vldp_pictures);
  std::printf("ratio VLDP / raw:               %8.3f\n", vldp_pps / raw_pps);
  std::printf("on one core (cpu %d): raw %8.1f, VLDP %8.1f pictures/s (%d shown), ratio %5.3f\n", core, one_raw_pps,
              one_vldp_pps, one_pictures, one_raw_pps > 0 ? one_vldp_pps / one_raw_pps : 0.0);
  return 0;
}
