#include "ldp/mp4_audio_worker.h"

#include <pthread.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "ground/log.h"
#include "ground/paths_basic.h"
#include "ldp/mp4_audio_placement.h"
#include "ldp/mp4_audio_ring.h"
#include "ldp/mp4_ffmpeg.h"
#include "platform/thread_start.h"

namespace mp4 {
namespace {

constexpr Uint64 ring_frames = mp4_audio_ring::frames;
// A block is decoded only with room for this many frames and one more: an AAC block (1024 source
// samples, some 941 frames at 48000 Hz) then always fits without waiting.
constexpr Uint64 block_room = 4096;

// Writes the block's frames into the ring as room comes, under the lock. Frames the channel was
// given silence for are dropped first; a seek, a restart or the stop request throws the rest away.
void publish(mp4_audio_ring& r, std::unique_lock<std::mutex>& lock, Uint64 generation,
             const std::vector<stereo_frame>& frames) {
  if (r.generation != generation) return;
  const Uint64 dropped = std::min<Uint64>(r.underrun_frames, frames.size());
  r.underrun_frames -= dropped;
  for (Uint64 at = dropped; at < frames.size();) {
    if (r.stop || r.seek_pending) return;
    if (r.avail >= ring_frames) {
      r.wake.wait(lock);
      continue;
    }
    const Uint64 k = std::min<Uint64>(ring_frames - r.avail, frames.size() - at);
    for (Uint64 j = 0; j < k; ++j) {
      const Uint64 slot = (r.read_pos + r.avail + j) % ring_frames;
      r.ring[slot * 2] = frames[at + j].left;
      r.ring[slot * 2 + 1] = frames[at + j].right;
    }
    r.avail += k;
    at += k;
    r.filled.notify_all();
  }
}

// No more audio will come under the ring's present generation: a read waiting for it goes on.
void mark_ended(mp4_audio_ring& r) {
  r.eos = true;
  r.filled.notify_all();
}

// A soundtrack position as µs on the file's time line, truncated; beyond any file, it saturates.
int64_t microseconds_of(Uint64 position) {
  const Uint64 rate = Uint64(soundtrack_rate);
  const Uint64 seconds = position / rate;
  if (seconds > Uint64(INT64_MAX) / 1000000u - 1) return INT64_MAX;
  return int64_t(seconds * 1000000u + position % rate * 1000000u / rate);
}

}  // namespace

void run_audio_worker(backend_factory make, const std::string& path) {
  mp4_audio_ring& r = mp4_ring();
  const std::unique_ptr<mp4_backend> backend = make();
  int rate = 0, channels = 0;
  if (!backend || !backend->audio_open(path.c_str(), &rate, &channels)) {
    std::lock_guard lock(r.mutex);
    r.failed = true;
    mark_ended(r);
    return;
  }
  LOGI("VLDP: audio from %s", path_basename(path).c_str());
  Uint64 position = 0;
  Uint64 generation = ~Uint64(0);  // takes the ring's with the first seek, which a start always posts
  bool waiting_after_end = false;
  std::vector<stereo_frame> block;
  for (;;) {
    std::unique_lock lock(r.mutex);
    if (waiting_after_end) r.wake.wait(lock, [&] { return r.stop || r.seek_pending; });
    bool sought = false;
    for (;;) {
      if (r.stop) {
        lock.unlock();
        backend->audio_close();
        return;
      }
      if (r.seek_pending) {
        generation = r.generation;
        r.seek_pending = false;
        position = r.seek_sample;
        const Uint64 target = r.seek_sample;
        lock.unlock();
        backend->audio_seek(microseconds_of(target));
        waiting_after_end = false;
        sought = true;
        break;
      }
      if (r.avail + block_room <= ring_frames - 1) break;
      r.wake.wait(lock);
    }
    if (sought) continue;
    lock.unlock();
    const int16_t* samples = nullptr;
    uint64_t count = 0;
    int64_t pts = 0;
    const int read = backend->audio_read(&samples, &count, &pts, &rate, &channels);
    if (read == 0) {
      lock.lock();
      if (r.generation == generation) mark_ended(r);
      waiting_after_end = true;
      continue;
    }
    if (read < 0 || rate < lowest_source_rate || count == 0 || channels <= 0) continue;
    position = place_block(samples, count, channels, rate, pts, position, block);
    lock.lock();
    publish(r, lock, generation, block);
  }
}

void audio_worker(std::string path) {
  pthread_setname_np(pthread_self(), "mp4 audio");
  thread_start_hook(mp4_audio_worker_role);
  run_audio_worker(make_ffmpeg_backend, path);
}

}  // namespace mp4
