// Stand-in for the output path until the video module lands: a black 640x480 picture.
#include <cstddef>
#include <vector>

#include "video/lr_frame.h"

namespace {
std::vector<uint32_t> black;
}

namespace video {
void lr_describe_frame(lr_frame& frame) {
  frame.w = 640;
  frame.h = 480;
}
void lr_release_frame() {}
const uint32_t* lr_compose_cpu(const lr_frame& frame) {
  black.assign(std::size_t(frame.w) * std::size_t(frame.h), 0);
  return black.data();
}
void lr_compose_reset() { black.clear(); black.shrink_to_fit(); }
void lr_stop_compose_pool() {}
}  // namespace video
