// FIFOs where files are expected, for the tests that show nothing blocks on one.
#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace test_special {

// Makes a FIFO at `path`; false when it cannot.
bool make_fifo(const std::string& path);

// Runs `action` on a thread of its own and times it. When it has not returned within `limit` (it
// is blocked on one of the FIFOs), the FIFOs' other ends are opened and closed again and again
// until it returns, so that a regression fails the test instead of hanging it.
struct timed_run {
  bool in_time = false;
  std::chrono::milliseconds took{0};
};
timed_run run_unblocking(const std::vector<std::string>& fifos, const std::function<void()>& action,
                         std::chrono::milliseconds limit = std::chrono::milliseconds(1000));

}  // namespace test_special
