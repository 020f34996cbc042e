/*
 * Loads soundtrack files into a shared cache from a single worker thread, which walks the path
 * list in order. File reading happens outside prefetch_mutex; the worker takes it only for the
 * cancel check, the budget check and the hand-over. The hand-over moves a path from pending to
 * cached, or just drops it from pending on failure, then wakes whoever waits in
 * soundtrack_prefetch_take. Starting first stops the previous run, so two workers never share the
 * cache.
 */
#include "ldp/soundtrack_prefetch.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "ldp/mp4_path.h"
#include "machine/machine_clock.h"
#include "ground/log.h"
#include "ground/wall_clock.h"
#include "ground/wrk_file.h"

namespace {

constexpr Uint32 read_size = 1024 * 1024;

std::mutex prefetch_mutex;
bool prefetch_cancel = false;
std::thread prefetch_thread;
std::set<std::string> prefetch_pending;
std::map<std::string, ogg_buf> prefetch_cache;
// Bytes held by prefetch_cache.
Uint64 prefetch_cached_bytes = 0;
std::condition_variable prefetch_done;
// Used by the emulator only, so it needs no lock.
std::map<std::string, std::string> soundtrack_name_memo;

bool cancelled() {
  std::lock_guard lock(prefetch_mutex);
  return prefetch_cancel;
}

// The ending is taken to be a dot and three characters: clip.m2v gives "clip", but clip.mpeg would
// keep its dot.
std::string stem_of(const std::string& video_name) {
  return video_name.size() < 4 ? video_name : video_name.substr(0, video_name.size() - 4);
}

// Whether a file of `size` bytes may join the cache; says why not when it may not.
bool fits_in_memory(const std::string& path, Uint64 size) {
  if (size > soundtrack_memory().per_file) {
    LOGI("Not prefetching %s (%.1f MB): a soundtrack that large is played from the file", path.c_str(),
         double(size) / 1048576.0);
    return false;
  }
  std::lock_guard lock(prefetch_mutex);
  // Only the single worker adds to the total, so it cannot grow between this test and the later
  // addition. With the default 256 MiB, 200 cached plus 60 is refused, while a following file of
  // 50 still fits.
  if (prefetch_cached_bytes + size > soundtrack_memory().per_disc) {
    LOGI("Not prefetching %s: the disc's soundtracks already hold %.1f MB; it is read when it plays", path.c_str(),
         double(prefetch_cached_bytes) / 1048576.0);
    return false;
  }
  return true;
}

// Reads the whole file in 1 MiB pieces, checking for a cancel before each. Null when the file does
// not open, is too large to hold, a read fails or the prefetch is cancelled; the reader then reads
// the file itself.
std::shared_ptr<std::vector<Uint8>> read_whole(const std::string& path) {
  wrk_file* file = wrk_open(path.c_str(), WRK_READ);
  if (!file) return nullptr;
  if (!fits_in_memory(path, file->size)) {
    wrk_close(file);
    return nullptr;
  }
  auto bytes = std::make_shared<std::vector<Uint8>>();
  bool ok = true;
  Uint32 got = read_size;
  // A short read marks the end: 2.5 MiB arrives as 1, 1 and 0.5. A file of exactly 2 MiB ends at
  // the size test instead, and an empty one yields an empty, non-null buffer.
  while (got == read_size) {
    // A file that grows while it is read is held to the size it had.
    if (bytes->size() >= file->size) break;
    if (cancelled()) {
      LOGI("Soundtrack prefetch cancelled while reading %s", path.c_str());
      ok = false;
      break;
    }
    const size_t before = bytes->size();
    bytes->resize(before + read_size);
    if (!wrk_read(bytes->data() + before, read_size, &got, file)) {
      LOGW("Soundtrack prefetch could not read %s; it will be read when it is opened", path.c_str());
      ok = false;
      break;
    }
    bytes->resize(before + got);
  }
  wrk_close(file);
  return ok ? bytes : nullptr;
}

void prefetch_worker(std::vector<std::string> paths) {
  for (const std::string& path : paths) {
    const Uint64 start_ns = wall_clock::now_ns();
    std::shared_ptr<std::vector<Uint8>> bytes = read_whole(path);
    if (bytes && logger_accepts(plog::info))
      LOGI("Read %s (%.1f MB) in %.0f ms", path.c_str(), double(bytes->size()) / 1048576.0,
           double(wall_clock::now_ns() - start_ns) / 1000000.0);
    bool stop;
    {
      std::lock_guard lock(prefetch_mutex);
      // A cancel may arrive after the last piece was read, so it is tested again here. The size is
      // added before the move empties the pointer.
      if (bytes && !prefetch_cancel) {
        prefetch_cached_bytes += bytes->size();
        prefetch_cache[path] = std::move(bytes);
      }
      // Done for failed files too, or a waiter would go on waiting for them.
      prefetch_pending.erase(path);
      stop = prefetch_cancel;
    }
    prefetch_done.notify_all();
    if (stop) return;
  }
}

}  // namespace

std::string soundtrack_file_for(const std::string& folder, const std::string& video_name, const std::string& suffix) {
  const std::string stem = stem_of(video_name);
  if (suffix.empty()) return stem + ".ogg";
  // The newlines keep the parts apart, so that "ab" + "c" and "a" + "bc" do not share an entry.
  const std::string key = folder + '\n' + video_name + '\n' + suffix;
  if (auto it = soundtrack_name_memo.find(key); it != soundtrack_name_memo.end()) return it->second;
  std::string candidate = stem + suffix + ".ogg";
  if (!wrk_file_exists((folder + candidate).c_str())) candidate = stem + ".ogg";
  soundtrack_name_memo[key] = candidate;
  return candidate;
}

std::vector<std::string> soundtrack_prefetch_list(const std::string& folder,
                                                  const std::vector<std::string>& video_names,
                                                  const std::string& suffix) {
  std::vector<std::string> paths;
  std::set<std::string> listed;
  for (const std::string& name : video_names) {
    if (name.size() < 4 || mp4::is_mp4_path(name.c_str())) continue;
    std::string path = folder + soundtrack_file_for(folder, name, suffix);
    // With no suffix, a.m2v and a.mpg both lead to a.ogg, which is listed once.
    if (listed.insert(path).second) paths.push_back(std::move(path));
  }
  return paths;
}

void soundtrack_prefetch_start(const std::vector<std::string>& paths) {
  // Runs before the lock is taken, since it locks the same non-recursive mutex. It also joins the
  // old thread: assigning over a joinable std::thread ends the program.
  soundtrack_prefetch_stop_and_clear();
  std::lock_guard lock(prefetch_mutex);
  prefetch_pending.insert(paths.begin(), paths.end());
  prefetch_thread = std::thread(prefetch_worker, paths);
}

void soundtrack_prefetch_stop_and_clear() {
  {
    std::lock_guard lock(prefetch_mutex);
    prefetch_cancel = true;
  }
  // Joined without holding the mutex, which the worker needs to see the cancel and finish.
  if (prefetch_thread.joinable()) prefetch_thread.join();
  std::lock_guard lock(prefetch_mutex);
  prefetch_cancel = false;
  prefetch_pending.clear();
  prefetch_cache.clear();
  prefetch_cached_bytes = 0;
  soundtrack_name_memo.clear();
}

ogg_buf soundtrack_prefetch_take(const std::string& path) {
  std::unique_lock lock(prefetch_mutex);
  if (prefetch_pending.count(path)) {
    LOGI("Waiting for the soundtrack to finish loading");
    while (prefetch_pending.count(path)) {
      // The 1 ms limit on each wait keeps the loop coming round to the delay call even when no
      // file finishes.
      prefetch_done.wait_for(lock, std::chrono::milliseconds(1));
      if (!prefetch_pending.count(path)) break;
      // The front end must keep getting frames while the file arrives.
      lock.unlock();
      machine_clock::delay(0);
      lock.lock();
    }
  }
  auto it = prefetch_cache.find(path);
  return it == prefetch_cache.end() ? nullptr : it->second;
}

bool soundtrack_prefetch_is_pending(const std::string& path) {
  std::lock_guard lock(prefetch_mutex);
  return prefetch_pending.count(path) != 0;
}

soundtrack_memory_limits& soundtrack_memory() {
  static soundtrack_memory_limits limits;
  return limits;
}

void soundtrack_prefetch_reset() {
  soundtrack_prefetch_stop_and_clear();
  // The worker reads these limits and this assignment takes no lock, so the worker has to be
  // joined first.
  soundtrack_memory() = {};
}
