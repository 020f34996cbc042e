// libmpeg2's frame buffers, each ending at an unmapped page for as long as one of these lives: a
// decoder that writes or reads past a frame buffer stops the test at once instead of quietly
// corrupting the heap (libmpeg2 is not built with the sanitizers). Only while no decoder holds
// frame buffers of the usual kind: make it before the decoder's first picture and let it go once
// the decoder is closed.
#pragma once

namespace ldp_test {

class guarded_frame_buffers {
 public:
  guarded_frame_buffers();
  ~guarded_frame_buffers();
  guarded_frame_buffers(const guarded_frame_buffers&) = delete;
  guarded_frame_buffers& operator=(const guarded_frame_buffers&) = delete;
};

}  // namespace ldp_test
