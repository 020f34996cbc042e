/*
 * Counts and names this process's threads from the entries of /proc/self/task, and can poll the
 * count until it falls to an expected value.
 */
#include "support/thread_census.h"

#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

namespace test_threads {

// Returns 0 when the folder cannot be opened.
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
  // A count already at or below `expected` returns at once; otherwise 200 tries of 5 ms bound the
  // wait.
  for (int tries = 0; n > expected && tries < 200; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    n = thread_count();
  }
  return n;
}

std::vector<std::string> thread_names() {
  std::vector<std::string> names;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (const dirent* entry = readdir(dir)) {
      if (entry->d_name[0] == '.') continue;
      std::string name;
      // A thread that ends before its file is opened leaves an empty name in the list.
      std::getline(std::ifstream(std::string("/proc/self/task/") + entry->d_name + "/comm"), name);
      names.push_back(name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace test_threads
