/*
 * Publishes a job under the mutex as a new generation, then hands out its bands through a shared
 * counter. The caller takes bands too, then waits until each started worker has checked out. Calls
 * to run must not overlap, as they share one job slot.
 */
#include "video/compose_pool.h"

#include <system_error>

#include "platform/thread_start.h"
#include "ground/log.h"

namespace video {

compose_pool::~compose_pool() { stop(); }

int compose_pool::worker_count() const {
  std::lock_guard lock(mutex_);
  return int(workers_.size());
}

void compose_pool::start_workers() {
  try {
    while (int(workers_.size()) < worker_target_) workers_.emplace_back([this] { worker_loop(); });
  } catch (const std::system_error& e) {
    // Fewer workers only means the calling thread takes more bands.
    LOGE("compositor worker could not start: %s", e.what());
  }
}

void compose_pool::take_bands(band_fn band, const void* job) {
  for (int b = next_band_.fetch_add(1); b < band_count; b = next_band_.fetch_add(1)) band(job, b);
}

void compose_pool::run(band_fn band, const void* job) {
  {
    std::lock_guard lock(mutex_);
    if (workers_.empty()) start_workers();
    band_ = band;
    job_ = job;
    next_band_.store(0);
    // Counts even workers that will find no band left, so none can still hold the job or counter
    // when run returns.
    busy_ = int(workers_.size());
    ++generation_;
  }
  job_ready_.notify_all();
  take_bands(band, job);
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return busy_ == 0; });
  band_ = nullptr;
  job_ = nullptr;
}

void compose_pool::worker_loop() {
  thread_start_hook(compose_worker_role);
  std::unique_lock lock(mutex_);
  // A worker started inside run finds generation_ already past 0, so it joins that job without
  // needing the notification.
  uint64_t seen = 0;
  for (;;) {
    if (stop_) return;
    if (generation_ == seen) {
      job_ready_.wait(lock);
      continue;
    }
    seen = generation_;
    const band_fn band = band_;
    const void* job = job_;
    lock.unlock();
    take_bands(band, job);
    lock.lock();
    if (--busy_ == 0) done_.notify_one();
  }
}

void compose_pool::stop() {
  std::vector<std::thread> joining;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    // Joined outside the lock, which exiting workers need.
    joining.swap(workers_);
  }
  job_ready_.notify_all();
  for (std::thread& t : joining) t.join();
  std::lock_guard lock(mutex_);
  stop_ = false;
}

}  // namespace video
