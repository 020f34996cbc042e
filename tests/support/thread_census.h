// How many threads this process has: a test that starts and stops the core's threads checks that
// none outlives its stop.
#pragma once
#include <string>
#include <vector>

namespace test_threads {

// The threads listed in /proc/self/task now.
int thread_count();
// The same once it has come down to `expected`, waiting up to a second: a joined thread may still
// be listed for a moment while the kernel reaps it, one that outlives its stop never leaves the list.
int thread_count_settled(int expected);
// The names of the threads listed now, sorted: what a test that finds one too many prints.
std::vector<std::string> thread_names();

}  // namespace test_threads
