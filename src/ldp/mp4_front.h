// The "vldp" thread's MP4 branch: it turns the back end's decoded pictures into the disc's frames.
// Frame n of a file begins n frame periods after its first picture's time stamp; a picture is
// numbered by its own time stamp, a hole in the numbering is filled with repeat records (the
// picture on screen stays one more period), a picture whose number was already handed out (a time
// stamp that repeats or goes back) is dropped, and after a seek the pictures before the target are
// decoded but not handed out. Pacing, speed, blanking and presenting stay the thread's: this only
// hands it records, on its own thread.
#pragma once
#include <cstdint>
#include <memory>

#include "ldp/mp4_backend.h"

namespace mp4 {

// The picture callback: one record (a picture or a repeat record) for the thread to present; its
// result is not used.
using frame_fn = int (*)(const mp4_frame* frame);
// Asked after every record handed out: true when decoding must stop at once (a new command).
using abort_fn = bool (*)();

class front {
 public:
  // `make` gives the back end each open uses.
  explicit front(backend_factory make) : make_(make) {}

  // Closes an open file, then opens `path` (UTF-8) with a new back end. True when it plays; logs
  // the open line. `info` is filled with the file's measures, the frame rate kept within what the
  // thread can pace (1 to 1000 frames per second).
  bool open(const char* path, frame_fn on_frame, abort_fn should_abort, stream_info* info);
  // Reads up to four pictures and hands them out (or fills, or drops them): 0 at the end of the
  // stream, 1 otherwise.
  int decode_next();
  // The next record handed out is frame `frame` (counted from 0). Ignored while nothing is open.
  void seek(int frame);
  void close();
  bool is_open() const { return open_; }

 private:
  // The frame number a time stamp (µs) gives, within the range of int.
  int64_t frame_of(int64_t pts) const;
  bool hand_out(const mp4_frame& record);

  backend_factory make_;
  std::unique_ptr<mp4_backend> backend_;
  bool open_ = false;
  frame_fn on_frame_ = nullptr;
  abort_fn should_abort_ = nullptr;
  int64_t first_ = 0;  // the first picture's time stamp: frame 0 begins there
  double fps_ = 0;     // fps_x1000 / 1000, so a 30000/1001 file counts with exactly 29.97
  int64_t next_ = 0;   // the number the next record handed out carries
  int64_t skip_target_ = 0;  // pictures numbered below it are decoded, not handed out
};

}  // namespace mp4
