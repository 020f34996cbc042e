// The whole core per retro_run: the lair board (its Z80 running our search-and-play program, the
// LD-V1000, the PSG, the overlay scoreboard) on a 720x480 disc, pictures composed by the CPU
// compositor, through the headless front end; beside it, raw libmpeg2 decoding of the same
// pictures in the same run. The target is at most 1.5 ms per retro_run on one core. The front end's
// own work (hashing and converting each picture) is inside the retro_run figures.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "raw_mpeg2.h"
#include "headless/headless_frontend.h"
#include "support/board_roms.h"
#include "support/core_session.h"
#include "support/media_cache.h"
#include "support/paths.h"

namespace {
using clock_type = std::chrono::steady_clock;

double ms_since(clock_type::time_point start) {
  return std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
}

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}
}  // namespace

int main() {
  test_media::disc_recipe recipe;
  recipe.game = "benchlair";
  recipe.width = 720;
  recipe.height = 480;
  recipe.rate_num = 24000;
  recipe.rate_den = 1001;
  recipe.files = {{0, 900}};
  std::string error;
  const auto disc = test_media::disc_in_cache(recipe, error);
  if (!disc) {
    std::fprintf(stderr, "could not make the test disc: %s\n", error.c_str());
    return 1;
  }

  // Raw decoding of the disc's pictures.
  std::ifstream in(disc->video_files[0], std::ios::binary);
  const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  double raw_best = 1e9;
  int raw_pictures = 0;
  for (int r = 0; r < 3; ++r) {
    const auto start = clock_type::now();
    raw_pictures = decode_raw(data);
    raw_best = std::min(raw_best, ms_since(start));
  }

  // The lair board: our program searches frame 25 and plays.
  test_core::session s("bench_lair_run");
  if (!s.open) {
    std::fprintf(stderr, "could not open the core: %s\n", s.fe.error().c_str());
    return 1;
  }
  const std::vector<board_roms::rom_file> set = {
      {"dl_f2_u1.bin", 8192}, {"dl_f2_u2.bin", 8192}, {"dl_f2_u3.bin", 8192}, {"dl_f2_u4.bin", 8192}};
  if (!board_roms::lay_out(board_roms::image_path("lair", "search_play"), set, s.scratch + "/roms/lair")) return 1;
  const std::string framefile = test_core::framefile_with_commands(*disc, s.scratch + "/vldp/lair", "");
  s.fe.set_option("lorvek_cpu_fallback", "enabled");
  s.fe.set_option("lorvek_prefer_samples", "disabled");
  if (!s.fe.load_game(framefile)) return 1;
  // Past the search (the launcher settings give it a second) and into play.
  s.fe.run_frames(180);
  constexpr int measured = 1500;
  std::vector<double> per_run;
  per_run.reserve(measured);
  for (int i = 0; i < measured; ++i) {
    const auto start = clock_type::now();
    s.fe.run_frames(1);
    per_run.push_back(ms_since(start));
  }
  const int last_frame = test_core::disc_frame_on(s.fe.last_picture());
  s.fe.unload_game();

  double total = 0;
  for (double ms : per_run) total += ms;
  std::printf("disc: %dx%d at 23.976 fps, %d pictures; disc frame on the last picture: %d\n", recipe.width,
              recipe.height, raw_pictures, last_frame);
  std::printf("raw libmpeg2 decoding:        %6.3f ms per picture\n", raw_best / raw_pictures);
  std::printf("core per retro_run (%d runs): mean %6.3f ms, median %6.3f ms, 95th %6.3f ms, max %6.3f ms\n",
              measured, total / measured, percentile(per_run, 0.5), percentile(per_run, 0.95),
              percentile(per_run, 1.0));
  std::printf("disc pictures per retro_run:  %6.3f (23.976 / 59.94)\n", 24000.0 / 1001 / (60000.0 / 1001));
  std::printf("target: at most 1.5 ms per retro_run on one core\n");
  return 0;
}
