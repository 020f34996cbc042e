#include "support/special_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <thread>

#include "platform/sdl3.h"

namespace test_special {

bool make_fifo(const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; }

timed_run run_unblocking(const std::vector<std::string>& fifos, const std::function<void()>& action,
                         std::chrono::milliseconds limit) {
  using clock = std::chrono::steady_clock;
  std::atomic<bool> done{false};
  const auto start = clock::now();
  std::thread worker([&] {
    action();
    // The media library keeps an error text per thread that only this frees.
    SDL_TLSCleanup();
    done = true;
  });
  while (!done && clock::now() - start < limit) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  timed_run run;
  run.in_time = done;
  // A writer let through would be killed by SIGPIPE once the ends close again.
  void (*previous)(int) = std::signal(SIGPIPE, SIG_IGN);
  while (!done) {
    // Opening both ends never blocks, and lets a blocked open on either side return.
    for (const std::string& fifo : fifos) {
      const int end = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (end >= 0) close(end);
    }
  }
  worker.join();
  std::signal(SIGPIPE, previous);
  run.took = std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - start);
  return run;
}

}  // namespace test_special
