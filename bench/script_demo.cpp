// What the script engine costs per frame in the demo script game (demo/game): the whole core per
// retro_run on one core, with the game's pass of its loop (the Lua step, its drawing and the
// overlay hand-over) at 100 passes a second, beside the same disc played by a script game whose
// script only starts the disc and has no per-frame callback, in the same run. The difference is
// the engine's cost; the target is under 1 ms per frame on one core at 640x480.
//
// The front end's own copies of each picture are left out of the timing; the core's profile
// (LORVEK_LR_PROFILE) splits its time into engine, decoder wait, compose and audio.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "one_core.h"
#include "support/core_session.h"
#include "support/demo_game.h"
#include "support/media_cache.h"
#include "support/paths.h"

namespace {

using clock_type = std::chrono::steady_clock;
constexpr int rounds = 3;
constexpr uint64_t frame_limit = 900;

// Starts the disc where the demo starts it, and nothing else.
constexpr const char* plain_script = "discSetFPS(29.97)\ndiscSearch(30)\ndiscPlay()\n";

struct timing {
  std::vector<double> per_run_ms;
  std::vector<std::string> profile_lines;
};

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

double mean(const std::vector<double>& v) {
  double total = 0;
  for (double x : v) total += x;
  return v.empty() ? 0 : total / double(v.size());
}

// Runs the content until it ends or `frames` frames have run; false when it did not load.
bool time_content(const std::string& content, uint64_t frames, bool with_input, timing& out) {
  test_core::session s("bench_script_demo");
  if (!s.open) {
    std::fprintf(stderr, "could not open the core: %s\n", s.fe.error().c_str());
    return false;
  }
  s.fe.set_option("lorvek_cpu_fallback", "enabled");
  std::string error;
  if (!demo_game::write_commands(s.scratch + "/system", error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  if (with_input) {
    const auto input = demo_game::demo_input(test_paths::source_dir(), error);
    if (!input) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return false;
    }
    s.fe.set_input_script(*input);
  }
  s.fe.set_copy_output(false);
  if (!s.fe.load_game(content)) return false;
  for (uint64_t i = 0; i < frames; ++i) {
    const auto start = clock_type::now();
    if (s.fe.run_frames(1) != 1) break;
    out.per_run_ms.push_back(std::chrono::duration<double, std::milli>(clock_type::now() - start).count());
  }
  s.fe.unload_game();
  for (const headless::log_record& line : s.fe.logs())
    if (line.text.find("Per-frame time") != std::string::npos)
      out.profile_lines.push_back(line.text.substr(0, line.text.find_last_not_of("\r\n") + 1));
  return true;
}

// The engine phase's wall milliseconds per frame from the profile's summary line; -1 without one.
double engine_phase_ms(const timing& t) {
  for (const std::string& line : t.profile_lines) {
    const size_t at = line.find(" engine ");
    if (at != std::string::npos) return std::atof(line.c_str() + at + 8);
  }
  return -1;
}

void print(const char* name, const timing& t) {
  std::printf("%-28s %4zu runs: median %6.3f ms, mean %6.3f ms, p90 %6.3f ms, max %6.3f ms\n", name,
              t.per_run_ms.size(), percentile(t.per_run_ms, 0.5), mean(t.per_run_ms), percentile(t.per_run_ms, 0.9),
              percentile(t.per_run_ms, 1.0));
  for (const std::string& line : t.profile_lines) std::printf("  core profile: %s\n", line.c_str());
}

}  // namespace

int main() {
  if (!pin_to_one_core()) return 1;
  setenv("LORVEK_LR_PROFILE", "1", 1);
  std::string error;
  const std::string root = test_media::media_cache_dir() + "/bench_script_demo";
  const auto game = demo_game::write_demo_game(test_paths::source_dir(), root, error, demo_game::media_source::build_cache);
  if (!game) {
    std::fprintf(stderr, "could not make the demo game: %s\n", error.c_str());
    return 1;
  }
  const std::string plain_bat = root + "/Plain.bat";
  std::ofstream(root + "/plain.flarn") << plain_script;
  std::ofstream(plain_bat, std::ios::binary) << "Flarn.exe -v Demo.vantrel\\video\\disc.m2v plain.flarn\r\n";

  timing demo, plain;
  for (int round = 0; round < rounds; ++round) {
    std::filesystem::remove(root + "/" + demo_game::save_file);
    timing d, p;
    if (!time_content(game->bat, frame_limit, true, d)) return 1;
    // The same number of frames of the same disc, without the game's loop.
    if (!time_content(plain_bat, d.per_run_ms.size(), false, p)) return 1;
    demo.per_run_ms.insert(demo.per_run_ms.end(), d.per_run_ms.begin(), d.per_run_ms.end());
    plain.per_run_ms.insert(plain.per_run_ms.end(), p.per_run_ms.begin(), p.per_run_ms.end());
    if (round == rounds - 1) demo.profile_lines = d.profile_lines, plain.profile_lines = p.profile_lines;
  }
  std::printf("== the demo script game, 640x480, one core, %d rounds ==\n", rounds);
  print("demo game:", demo);
  print("same disc, no script loop:", plain);
  std::printf("script engine per frame (demo - no loop): median %6.3f ms, mean %6.3f ms\n",
              percentile(demo.per_run_ms, 0.5) - percentile(plain.per_run_ms, 0.5),
              mean(demo.per_run_ms) - mean(plain.per_run_ms));
  std::printf("of which in the engine phase (the coroutine: the game's passes with their hand-over): %6.3f ms\n",
              engine_phase_ms(demo) - engine_phase_ms(plain));
  std::printf("target: under 1 ms per frame on one core\n");
  return 0;
}
