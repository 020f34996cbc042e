// A host for the "vldp" thread in tests: it reads the frame code of every picture the thread
// prepares, records what it shows, and lets the test drive the player clock and the wall clock.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "ldp/vldp.h"

namespace ldp_test {

// While it lives it is also the core's wall clock (ground/wall_clock.h), in milliseconds.
struct fake_host {
  // The wall clock the handshake's time-outs read: frozen unless the test moves it, or advancing by
  // `ticks_step` on every reading.
  static std::atomic<uint32_t> ticks;
  static std::atomic<uint32_t> ticks_step;
  // When set, the clock stands still while a command waits for its acknowledgement, as if the
  // thread always answered at once.
  static std::atomic<bool> ticks_only_when_acked;
  static std::atomic<int> last_prepared;
  static std::atomic<int> last_shown;
  static std::atomic<int> shown_count;
  static std::atomic<int> blank_count;
  static std::atomic<int> width, height;
  // While set, the thread's calls to render_blank_frame (hold_blank) or report_parse_progress
  // (hold_progress) wait, so a test can hold the thread busy at a known place; `held` counts the
  // calls caught.
  static std::atomic<bool> hold_blank;
  static std::atomic<bool> hold_progress;
  // While set, a blank the thread asks for while it is busy (a search's, not the idle loop's) waits.
  static std::atomic<bool> hold_busy_blank;
  // While set, the thread's calls to prepare_frame wait.
  static std::atomic<bool> hold_prepare;
  static std::atomic<int> held;
  static std::mutex shown_lock;
  static std::vector<int> shown;  // every shown frame code, in order

  vldp_host_info info;

  fake_host();
  ~fake_host();
  fake_host(const fake_host&) = delete;
  fake_host& operator=(const fake_host&) = delete;
  void reset_records();
  std::vector<int> shown_codes();
  // Plays from the player clock's 0 and moves the clock one millisecond at a time, each time only
  // once the thread has seen it and waits for a later one, so no picture is ever late. Returns
  // (frame code, player clock when shown) of every picture until the thread stops playing.
  std::vector<std::pair<int, uint32_t>> play_paced(vldp_player_info* player, uint32_t max_ms);
  // The same for a player already playing, with the clock going on from `from_ms`; `at_ms` runs
  // once on reaching that millisecond (to send a command mid-play).
  std::vector<std::pair<int, uint32_t>> pace(vldp_player_info* player, uint32_t from_ms, uint32_t max_ms,
                                             uint32_t at_ms = 0xFFFFFFFFu, void (*at)(vldp_player_info*) = nullptr);
};

// A fresh folder of the running test's own: tests run in parallel processes, and a folder shared
// between two of them would be emptied under the other's feet.
std::string own_scratch_dir();

}  // namespace ldp_test
