// What the disc-player benchmarks share: the "vldp" thread started with the back end's own
// callbacks (so pictures go into the real YUV buffers) and a count of displayed pictures, and a
// file's bytes for the raw libmpeg2 reference.
#pragma once
#include <atomic>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "ldp/vldp.h"
#include "ldp/vldp_host_callbacks.h"
#include "ldp/vldp_pacing.h"

namespace vldp_bench {
using clock_type = std::chrono::steady_clock;

inline double seconds_since(clock_type::time_point start) {
  return std::chrono::duration<double>(clock_type::now() - start).count();
}

inline std::atomic<int> shown{0};

inline int count_display() {
  ++shown;
  return ldp_vldp_display_frame();
}

inline vldp_host_info host;

// Opens `video` on the player. Nobody draws the indexing progress here, so it is taken as drawn
// while the file opens (the size report waits for that).
inline bool open_file(vldp_player_info& player, const std::string& video) {
  std::atomic<bool> indexing{true};
  std::thread progress([&] {
    while (indexing) {
      vldp_parse_progress.update_pending.store(false);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  const bool opened = player.open_and_block(video.c_str()) == 1;
  indexing = false;
  progress.join();
  return opened;
}

// The player with `video` open, or null.
inline vldp_player_info* start_player(const std::string& video) {
  host.timer_ms = 0;
  ldp_vldp_install_callbacks(host);
  host.display_frame = count_display;
  host.prepare_frame_nv12 = nullptr;  // the figures are for the planar YUV path
  vldp_player_info* player = vldp_init(&host);
  if (!player) return nullptr;
  if (open_file(*player, video)) return player;
  player->shutdown();
  return nullptr;
}

inline std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The host's player clock, moved whenever the thread has news (a picture shown, a due time
// published) to one and a half periods past the next due time: whichever due time it reads (that
// of the picture just shown, or the next), the next picture is then due and not late enough (two
// periods) to be dropped, so the thread never waits long on the clock and never skips. It waits for
// the news through the thread's own hand-over, and ends with the playback.
class pacer {
 public:
  pacer(vldp_host_info& host, vldp_player_info& player) : host_(host), player_(player), thread_([this] { run(); }) {}
  ~pacer() { thread_.join(); }

 private:
  void run() {
    for (;;) {
      const uint32_t news = lr_vldp_news();
      if (player_.status.load() != VLDP_STAT_PLAYING) return;
      const uint32_t ahead = vldp_next_due.load() + player_.late_ms.load() * 3 / 4;
      if (int32_t(ahead - host_.timer_ms.load()) > 0) {
        host_.timer_ms = ahead;
        vldp_clock_moved(ahead);
      }
      // A short spin first, as the front end's wait for a picture does (none on one core).
      lr_vldp_wait_for_news(news, std::chrono::milliseconds(1), std::chrono::microseconds(40));
    }
  }
  vldp_host_info& host_;
  vldp_player_info& player_;
  std::thread thread_;
};

// Pictures per second of playback from the start of the file to its end, best of rounds.
inline double best_play_rate(vldp_host_info& host, vldp_player_info& player, int rounds, int& pictures) {
  double best = 1e9;
  for (int r = 0; r < rounds; ++r) {
    shown = 0;
    const auto start = clock_type::now();
    // Playback starts at the clock's present reading; the pacer only ever moves it forward.
    if (player.play(host.timer_ms.load()) != 1) return 0;
    { const pacer paced(host, player); }
    best = std::min(best, seconds_since(start));
    pictures = shown.load();
  }
  return pictures / best;
}

}  // namespace vldp_bench
