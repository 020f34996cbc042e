// Host-time measuring shared by the benchmarks: elapsed seconds and a reference loop whose speed
// is printed beside each figure, so figures from different hosts can be put side by side.
#pragma once
#include <chrono>

namespace bench {

inline double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Reference: a dependent integer multiply-add loop, in millions of iterations per second.
inline double reference_mops() {
  auto start = std::chrono::steady_clock::now();
  volatile unsigned sink = 0;
  unsigned x = 1;
  constexpr unsigned N = 400'000'000;
  for (unsigned i = 0; i < N; ++i) x = x * 1664525u + 1013904223u;
  sink = x;
  (void)sink;
  return N / seconds_since(start) / 1e6;
}

}  // namespace bench
