// The whole core per retro_run on one board: a board running our own program on a generated disc,
// pictures composed by the CPU compositor, through the headless front end; beside it, raw libmpeg2
// decoding of the same pictures in the same run. The target is at most 1.5 ms per retro_run on one
// core.
//
//   bench_<board>_run              all cores, then the same again pinned to one core (a child run)
//   bench_<board>_run --one-core   pinned to the core it starts on only
//
// The front end's own copies of each picture and of the sound are left out of the timing; the
// core's profile (LORVEK_LR_PROFILE) splits its time into engine, decoder wait, compose and audio.
#pragma once
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "headless/headless_frontend.h"
#include "one_core.h"
#include "raw_mpeg2.h"
#include "support/core_session.h"
#include "support/media_cache.h"

extern char** environ;

namespace board_run {

// What differs between the boards: the disc, the game's start (its ROM set laid out in the
// session's folders and the game loaded), and how many runs take it past its start into play.
struct board_bench {
  const char* name;
  test_media::disc_recipe disc;
  std::function<bool(test_core::session& s, const test_media::test_disc& disc)> load;
  int warm_up_runs;
};

using clock_type = std::chrono::steady_clock;

constexpr const char* one_core_flag = "--one-core";
constexpr int measured_runs = 1500;
// A retro_run this long is a stall: well past what one frame's work takes.
constexpr double stall_ms = 4.0;
constexpr double output_fps = 60000.0 / 1001;

inline double ms_since(clock_type::time_point start) {
  return std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
}

inline double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// The same benchmark in a child process pinned to one core; false when it could not run.
inline bool run_pinned_child(const char* self) {
  char* args[] = {const_cast<char*>(self), const_cast<char*>(one_core_flag), nullptr};
  pid_t child = 0;
  std::fflush(stdout);
  if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, args, environ) != 0) {
    std::perror("posix_spawn");
    return false;
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct core_run {
  std::vector<double> per_run_ms;
  int last_frame = 0;
  std::vector<std::string> profile_lines;
};

inline bool run_core(const board_bench& bench, const test_media::test_disc& disc, core_run& out) {
  test_core::session s(std::string("bench_") + bench.name + "_run");
  if (!s.open) {
    std::fprintf(stderr, "could not open the core: %s\n", s.fe.error().c_str());
    return false;
  }
  s.fe.set_option("lorvek_cpu_fallback", "enabled");
  s.fe.set_option("lorvek_prefer_samples", "disabled");
  if (!bench.load(s, disc)) return false;
  // Past the board's search and into play.
  s.fe.run_frames(uint64_t(bench.warm_up_runs));
  s.fe.set_copy_output(false);
  out.per_run_ms.reserve(measured_runs);
  for (int i = 0; i < measured_runs; ++i) {
    const auto start = clock_type::now();
    s.fe.run_frames(1);
    out.per_run_ms.push_back(ms_since(start));
  }
  // A disc picture comes at least every third run: the last one copied is a current one.
  s.fe.set_copy_output(true);
  s.fe.run_frames(3);
  out.last_frame = test_core::disc_frame_on(s.fe.last_picture());
  s.fe.unload_game();
  for (const headless::log_record& line : s.fe.logs())
    if (line.text.find("Per-frame time") != std::string::npos ||
        line.text.find("decoder behind") != std::string::npos || line.text.find("Slow") != std::string::npos)
      out.profile_lines.push_back(line.text.substr(0, line.text.find_last_not_of("\r\n") + 1));
  return true;
}

inline int run(const board_bench& bench, bool one_core) {
  std::string error;
  const auto disc = test_media::disc_in_cache(bench.disc, error);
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

  core_run core;
  if (!run_core(bench, *disc, core)) return 1;
  const std::vector<double>& t = core.per_run_ms;
  double total = 0, stalled = 0;
  int stalls = 0;
  for (double ms : t) {
    total += ms;
    if (ms > stall_ms) {
      ++stalls;
      stalled += ms;
    }
  }
  const double disc_fps = double(bench.disc.rate_num) / bench.disc.rate_den;
  const double raw_per_picture = raw_best / raw_pictures;
  const double pictures_per_run = disc_fps / output_fps;
  std::printf("== %s, %s ==\n", bench.name, one_core ? "one core" : "all cores");
  std::printf("disc: %dx%d at %.3f fps, %d pictures; disc frame on the last picture: %d\n", bench.disc.width,
              bench.disc.height, disc_fps, raw_pictures, core.last_frame);
  std::printf("raw libmpeg2 decoding:  %6.3f ms per picture, %6.3f ms per retro_run's share (%.3f pictures)\n",
              raw_per_picture, raw_per_picture * pictures_per_run, pictures_per_run);
  std::printf("core per retro_run (%d runs): median %6.3f ms, mean %6.3f ms, p99 %6.3f ms, max %6.3f ms\n",
              measured_runs, percentile(t, 0.5), total / measured_runs, percentile(t, 0.99), percentile(t, 1.0));
  std::printf("runs over %.1f ms: %d, %.1f%% of all time\n", stall_ms, stalls, total > 0 ? 100.0 * stalled / total : 0);
  for (const std::string& line : core.profile_lines) std::printf("  core profile: %s\n", line.c_str());
  std::printf("target: at most 1.5 ms per retro_run on one core\n");
  return 0;
}

// The benchmark's main: all cores and then a pinned child, or the pinned run alone.
inline int main(int argc, char** argv, const board_bench& bench) {
  const bool one_core = argc > 1 && std::strcmp(argv[1], one_core_flag) == 0;
  if (one_core && !pin_to_one_core()) return 1;
  setenv("LORVEK_LR_PROFILE", "1", 1);
  const int result = run(bench, one_core);
  if (result != 0 || one_core) return result;
  return run_pinned_child(argv[0]) ? 0 : 1;
}

}  // namespace board_run
