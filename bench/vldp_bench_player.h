// What the disc-player benchmarks share: the "vldp" thread started with the back end's own
// callbacks (so pictures go into the real YUV buffers) and a count of displayed pictures, and a
// file's bytes for the raw libmpeg2 reference.
#pragma once
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "ldp/vldp.h"
#include "ldp/vldp_host_callbacks.h"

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

}  // namespace vldp_bench
