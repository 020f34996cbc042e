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
};

}  // namespace ldp_test
