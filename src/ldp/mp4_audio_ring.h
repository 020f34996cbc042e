// The one-second buffer through which an MP4 file's audio reaches the disc soundtrack: a worker
// thread decodes the file's audio track ahead into the ring, and the soundtrack's stream callback
// drains it while the mixer runs. Every field is shared with the worker and touched only under
// `mutex`; every consumer action notifies `wake`, on which the worker waits, and the worker
// notifies `filled` whenever it adds frames or comes to the end.
//
// A read that finds fewer frames than it wants waits for the worker, up to a bound of wall time,
// before it gives silence in their place: so the soundtrack is the same at any pace of the front
// end (a busy machine only delays it), as the disc's pictures are.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl3.h"

struct mp4_audio_ring {
  static constexpr Uint64 frames = 44100;  // one second of interleaved stereo Sint16
  static constexpr Uint64 default_read_wait_ns = 200'000'000;

  std::vector<Sint16> ring;    // frames * 2 samples once started
  Uint64 avail = 0;            // frames written and not yet read
  Uint64 read_pos = 0;         // frame index of the next read, 0 .. frames - 1
  Uint64 underrun_frames = 0;  // silence handed out; the worker drops as many fresh frames
  bool eos = false;            // the worker reached the end of the track (or failed)
  bool failed = false;         // the worker could not open the track
  bool stop = false;           // the worker is asked to end
  bool seek_pending = false;   // the worker is asked to seek to seek_sample
  Uint64 seek_sample = 0;
  Uint64 generation = 0;  // raised at every start and seek; older decoded audio is dropped
  Uint64 read_wait_ns = default_read_wait_ns;  // how long a read waits for the worker's frames
  bool late_logged = false;  // a read gave silence for want of them since the start
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable filled;
  std::thread worker;
};

// The ring of the process.
mp4_audio_ring& mp4_ring();

// The function the worker thread runs for a path: the file's audio decoder (mp4_audio_worker.h),
// unless another is installed (a test's); null puts the decoder back.
using mp4_audio_worker_fn = void (*)(std::string path);
void mp4_audio_ring_set_worker(mp4_audio_worker_fn worker);

// Stops a running worker, clears the ring and starts a worker for `path` from sample 0. A worker
// that cannot be started leaves the track failed and at its end.
void mp4_audio_ring_start(const std::string& path);
// Copies up to `bytes` / 4 frames to `dest`, once the worker has them (or has ended), waiting for
// them at most the read wait. 0 at the end of the track; otherwise always the whole request, frames
// the worker did not bring in time topped up with silence (and counted), so the soundtrack stays in
// step.
int mp4_audio_ring_read(Uint8* dest, int bytes);
// The longest a read waits for the worker's frames (the front end's wait for a disc picture).
void mp4_audio_ring_set_read_wait(Uint64 ns);
// Asks the worker to continue from `sample`; what the ring held is dropped.
void mp4_audio_ring_seek(Uint64 sample);
// Asks a running worker to end and joins it.
void mp4_audio_ring_stop();
