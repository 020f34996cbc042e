// The compositor's workers: each published job is cut into 16 row bands that the calling thread and
// two workers (fewer when asked) claim through an atomic counter. Workers start with the first job and are joined by
// stop(); a later job starts them again.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace video {

class compose_pool {
 public:
  static constexpr int band_count = 16;
  static constexpr int default_workers = 2;
  using band_fn = void (*)(const void* job, int band);

  explicit compose_pool(int workers = default_workers) : worker_target_(workers) {}
  compose_pool(const compose_pool&) = delete;
  compose_pool& operator=(const compose_pool&) = delete;
  ~compose_pool();

  // Runs band(job, b) for b = 0..15 on this thread and the workers; returns when all are done and
  // no worker touches job any more.
  void run(band_fn band, const void* job);
  void stop();
  int worker_count() const;

 private:
  void start_workers();
  void worker_loop();
  void take_bands(band_fn band, const void* job);

  mutable std::mutex mutex_;
  std::condition_variable job_ready_;
  std::condition_variable done_;
  std::vector<std::thread> workers_;
  band_fn band_ = nullptr;
  const void* job_ = nullptr;
  std::atomic<int> next_band_{0};
  uint64_t generation_ = 0;
  int busy_ = 0;
  bool stop_ = false;
  const int worker_target_;
};

}  // namespace video
