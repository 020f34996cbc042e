#include "support/thread_census.h"

#include <dirent.h>

#include <chrono>
#include <thread>

namespace test_threads {

int thread_count() {
  int n = 0;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (const dirent* entry = readdir(dir))
      if (entry->d_name[0] != '.') ++n;
    closedir(dir);
  }
  return n;
}

int thread_count_settled(int expected) {
  int n = thread_count();
  for (int tries = 0; n > expected && tries < 200; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    n = thread_count();
  }
  return n;
}

}  // namespace test_threads
