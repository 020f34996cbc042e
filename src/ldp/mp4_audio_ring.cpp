/*
 * Holds the consumer's side of the ring. Start, seek and stop leave requests in the shared fields
 * under the mutex and wake the worker, which acts on them in its own loop; reads drain what it has
 * written. Start and seek raise the generation, so blocks decoded for an older position are not
 * published.
 */
#include "ldp/mp4_audio_ring.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <system_error>

#include "ground/log.h"
#include "ground/wall_clock.h"
#include "ldp/mp4_audio_worker.h"

namespace {

mp4_audio_worker_fn installed_worker = nullptr;

// Waits, under the lock, until the worker has `wanted` frames in the ring or has ended, for at most
// the read wait. At most half the ring is waited for: the worker waits for room above that.
void wait_for_frames(mp4_audio_ring& r, std::unique_lock<std::mutex>& lock, Uint64 wanted) {
  const Uint64 enough = std::min(wanted, mp4_audio_ring::frames / 2);
  // Without a running worker nobody would fill the ring, so waiting would only use up the whole
  // read wait.
  if (r.avail >= enough || r.eos || !r.worker.joinable()) return;
  const uint64_t start = wall_clock::now_ns();
  while (r.avail < enough && !r.eos) {
    if (wall_clock::now_ns() - start >= r.read_wait_ns) {
      if (!r.late_logged)
        LOGW("VLDP: the soundtrack's decoder has not kept up for %llu ms; silence in its place",
             (unsigned long long)(r.read_wait_ns / 1'000'000u));
      r.late_logged = true;
      return;
    }
    // The short timeout brings the loop back to its clock check even when the worker notifies
    // nothing.
    r.filled.wait_for(lock, std::chrono::milliseconds(1));
  }
}

}  // namespace

mp4_audio_ring& mp4_ring() {
  static mp4_audio_ring ring;
  return ring;
}

void mp4_audio_ring_set_worker(mp4_audio_worker_fn worker) { installed_worker = worker; }

void mp4_audio_ring_start(const std::string& path) {
  // The old worker must be joined first: assigning to a std::thread that is still joinable ends
  // the program.
  mp4_audio_ring_stop();
  mp4_audio_ring& r = mp4_ring();
  {
    std::lock_guard lock(r.mutex);
    r.ring.assign(mp4_audio_ring::frames * 2, 0);
    r.generation += 1;
    r.underrun_frames = r.avail = r.read_pos = 0;
    r.failed = r.eos = r.stop = r.late_logged = false;
    // The worker takes over the new generation only when it handles a seek, so a start posts one
    // to sample 0.
    r.seek_pending = true;
    r.seek_sample = 0;
  }
  try {
    r.worker = std::thread(installed_worker ? installed_worker : mp4::audio_worker, path);
  } catch (const std::system_error& error) {
    LOGE("VLDP: the soundtrack's decoder thread could not start (%s); the disc plays without sound", error.what());
    std::lock_guard lock(r.mutex);
    r.failed = r.eos = true;
  }
}

int mp4_audio_ring_read(Uint8* dest, int bytes) {
  mp4_audio_ring& r = mp4_ring();
  const Uint64 wanted = Uint64(std::max(bytes, 0)) / 4;
  std::unique_lock lock(r.mutex);
  wait_for_frames(r, lock, wanted);
  if (r.avail == 0 && r.eos) return 0;
  const Uint64 n = std::min(r.avail, wanted);
  for (Uint64 i = 0; i < n; ++i) {
    const Uint64 at = (r.read_pos + i) % mp4_audio_ring::frames;
    std::memcpy(dest + i * 4, &r.ring[at * 2], 4);
  }
  const bool had_enough = r.avail >= wanted;
  // Taking n from `avail` and adding it to `read_pos` leaves their sum, the worker's write place,
  // where it was.
  r.avail -= n;
  r.read_pos = (r.read_pos + n) % mp4_audio_ring::frames;
  const bool at_end = r.eos;
  // With 1000 frames ready of 1024 wanted, 24 frames of silence are added and counted, and the
  // worker later drops 24. At the end of the track the read is short instead.
  if (!had_enough && !at_end) {
    std::memset(dest + n * 4, 0, size_t(wanted - n) * 4);
    r.underrun_frames += wanted - n;
  }
  lock.unlock();
  r.wake.notify_all();
  return int((had_enough || !at_end ? wanted : n) * 4);
}

void mp4_audio_ring_set_read_wait(Uint64 ns) {
  mp4_audio_ring& r = mp4_ring();
  std::lock_guard lock(r.mutex);
  r.read_wait_ns = ns;
}

void mp4_audio_ring_seek(Uint64 sample) {
  mp4_audio_ring& r = mp4_ring();
  {
    std::lock_guard lock(r.mutex);
    r.generation += 1;
    r.seek_sample = sample;
    // A seek revives a track that had merely ended; one that failed has no worker left to fill the
    // ring.
    r.eos = r.failed;
    r.seek_pending = true;
    r.underrun_frames = r.avail = r.read_pos = 0;
  }
  r.wake.notify_all();
}

void mp4_audio_ring_stop() {
  mp4_audio_ring& r = mp4_ring();
  if (!r.worker.joinable()) return;
  {
    std::lock_guard lock(r.mutex);
    r.stop = true;
  }
  r.wake.notify_all();
  // Joined without the lock, which the worker needs to see `stop`.
  r.worker.join();
}
