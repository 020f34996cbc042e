// The description of one output frame, filled by video::lr_describe_frame and taken by the CPU
// compositor and the GPU renderers.
#pragma once
#include <cstdint>

struct lr_frame {
  int w = 0, h = 0;          // output picture size
  float aspect = 0.0f;       // the caller presets 4/3
  bool repeat = false;       // nothing changed since the previous frame
  bool video_new = false;    // a new disc picture was taken for this frame
  bool verify_repeat = false;
};

namespace video {
void lr_describe_frame(lr_frame& frame);
void lr_release_frame();
const uint32_t* lr_compose_cpu(const lr_frame& frame);
void lr_compose_reset();
void lr_stop_compose_pool();
}  // namespace video
