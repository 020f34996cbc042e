// A host for the "vldp" thread in tests: it reads the frame code of every picture the thread
// prepares, records what it shows, and lets the test drive the player clock and the wall clock.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "ldp/vldp.h"

namespace ldp_test {

struct fake_host {
  // The clock the handshake's time-outs read: frozen unless the test moves it, or advancing by
  // `ticks_step` on every reading.
  static std::atomic<uint32_t> ticks;
  static std::atomic<uint32_t> ticks_step;
  static std::atomic<int> last_prepared;
  static std::atomic<int> last_shown;
  static std::atomic<int> shown_count;
  static std::atomic<int> blank_count;
  static std::atomic<int> width, height;
  static std::mutex shown_lock;
  static std::vector<int> shown;  // every shown frame code, in order

  vldp_host_info info;

  fake_host();
  void reset_records();
  std::vector<int> shown_codes();
  // Plays from the player clock's 0 and moves the clock one millisecond at a time, each time only
  // once the thread has seen it and waits for a later one, so no picture is ever late. Returns
  // (frame code, player clock when shown) of every picture until the thread stops playing.
  std::vector<std::pair<int, uint32_t>> play_paced(vldp_player_info* player, uint32_t max_ms);
};

}  // namespace ldp_test
