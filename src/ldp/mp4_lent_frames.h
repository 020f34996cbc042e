// Decoded MP4 pictures lent to the picture buffers instead of copied into them: each picture the
// decoder gives out is kept (its reference moved into a slot of its own) for as long as a picture
// buffer holds its planes, and the decoder decodes the next pictures into other memory meanwhile.
// Before the pictures are given back to the decoder for good (the file closes), the picture buffers
// copy whatever they still hold of them into their own storage.
#pragma once
#include <atomic>
#include <memory>
#include <vector>

struct AVFrame;

namespace ff {

class lent_frames {
 public:
  struct slot {
    AVFrame* frame = nullptr;
    std::atomic<int> holds{0};  // picture buffers holding the frame's planes
  };

  lent_frames() = default;
  lent_frames(const lent_frames&) = delete;
  lent_frames& operator=(const lent_frames&) = delete;
  ~lent_frames() { release_all(); }

  // Moves the decoded frame's reference into a slot no picture buffer holds (the decoder's frame is
  // left empty for its next picture) and returns the slot; null, leaving the frame where it is,
  // when there is no memory for another slot.
  slot* take(AVFrame* decoded);
  // The picture buffers let go of every lent picture, and every slot's frame goes back.
  void release_all();

 private:
  std::vector<std::unique_ptr<slot>> slots_;
};

}  // namespace ff
