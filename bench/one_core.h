// Pins the process to the host core it is running on, so that a benchmark and its references are
// measured on the same core.
#pragma once
#include <sched.h>

#include <cstdio>

inline bool pin_to_one_core() {
  const int cpu = sched_getcpu();
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu < 0 ? 0 : cpu, &set);
  // Every thread started later (a core's decoder, its compose workers) inherits the mask.
  if (sched_setaffinity(0, sizeof set, &set) != 0) {
    std::perror("sched_setaffinity");
    return false;
  }
  std::printf("pinned to CPU %d\n", cpu < 0 ? 0 : cpu);
  return true;
}
