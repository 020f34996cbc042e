/*
 * Keeps decoded pictures in reusable slots, adding a slot only when all are held, and frees them
 * once the picture buffers have let go.
 */
#include "ldp/mp4_lent_frames.h"

extern "C" {
#include <libavutil/frame.h>
}

#include "video/yuv_buffers.h"

namespace ff {

lent_frames::slot* lent_frames::take(AVFrame* decoded) {
  slot* chosen = nullptr;
  for (const std::unique_ptr<slot>& s : slots_)
    if (s->holds.load(std::memory_order_acquire) == 0) {
      chosen = s.get();
      break;
    }
  if (!chosen) {
    auto fresh = std::make_unique<slot>();
    fresh->frame = av_frame_alloc();
    if (!fresh->frame) return nullptr;
    slots_.push_back(std::move(fresh));
    chosen = slots_.back().get();
  }
  // The move overwrites its destination without freeing it, so the slot's old picture would leak
  // without this.
  av_frame_unref(chosen->frame);
  av_frame_move_ref(chosen->frame, decoded);
  return chosen;
}

void lent_frames::release_all() {
  if (slots_.empty()) return;
  // Must precede the frees: the picture buffers still copy from these frames' planes here.
  video::yuv_return_lent_pictures();
  for (const std::unique_ptr<slot>& s : slots_) av_frame_free(&s->frame);
  slots_.clear();
}

}  // namespace ff
