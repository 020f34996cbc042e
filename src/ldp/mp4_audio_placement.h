// How one decoded block of an MP4 file's audio becomes soundtrack frames: 44100 Hz stereo, placed by
// the block's own time stamp. Position p of the soundtrack is the time p / 44100 s on the file's
// time line. A block that begins after the position is preceded by silence, one that begins before
// it is used from the position on, one that ends before it gives nothing; within a block the
// samples are interpolated linearly. No interpolation spans two blocks: each is placed afresh from
// its own time stamp, so small differences between blocks become a frame of silence or a frame
// left out.
#pragma once
#include <cstdint>
#include <vector>

namespace mp4 {

constexpr int soundtrack_rate = 44100;
// The longest silence put before one block: a second, the ring's size. A longer gap in the time
// stamps (a damaged file) would otherwise ask for any amount of memory.
constexpr uint64_t longest_gap_frames = 44100;
// Blocks at lower rates are not used: each of their samples would stand for thousands of frames.
constexpr int lowest_source_rate = 1000;

struct stereo_frame {
  int16_t left = 0, right = 0;
};

// Replaces `out` with the frames of a block of `count` frames of `channels` interleaved samples at
// `rate` Hz, its first sample at `pts` µs, for a soundtrack whose next frame is `position`; returns
// the position after them. Channels beyond two are not used; a mono block gives the same sample on
// both sides.
uint64_t place_block(const int16_t* samples, uint64_t count, int channels, int rate, int64_t pts, uint64_t position,
                     std::vector<stereo_frame>& out);

}  // namespace mp4
