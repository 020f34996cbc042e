// The MP4 back end this core builds: software decoding with FFmpeg. Pictures come out planar 8-bit
// 4:2:0 (yuv420p or yuvj420p, up to 1920x1080), in the decoder's own memory and lent (see
// mp4_lent_frames.h); any other picture format is refused. Audio of any sample format FFmpeg
// decodes comes out as interleaved signed 16-bit samples.
#pragma once
#include <memory>
#include <vector>

#include "ldp/mp4_backend.h"
#include "ldp/mp4_ffmpeg_track.h"
#include "ldp/mp4_lent_frames.h"

namespace ff {

class backend final : public mp4_backend {
 public:
  bool video_open(const char* path, mp4::stream_info* info, int64_t* first, std::string* label) override;
  void video_close() override;
  // Lands on a key picture at or before `us`. A demuxer that seeks by decoding time (MP4's) may
  // land on a key picture shown after `us` (its pictures are stored ahead of their showing when
  // later pictures are coded before earlier ones): the first picture is decoded to see, and while
  // it comes after `us` the seek goes further back.
  void video_seek(int64_t us) override;
  int video_next(mp4_frame* frame) override;
  // The picture stays valid until the next decode: nothing to give back.
  void video_release() override {}
  bool audio_open(const char* path, int* rate, int* channels) override;
  void audio_close() override;
  void audio_seek(int64_t us) override;
  int audio_read(const int16_t** samples, uint64_t* count, int64_t* pts, int* rate, int* channels) override;

 private:
  // The decoded picture is of the format and size the open measured: the thread's buffers were
  // made for them.
  bool picture_matches_open() const;

  track video_;
  track audio_;
  lent_frames lent_;  // after the tracks: destroyed first, its pictures go back before the decoder closes
  // The seek's first picture, decoded to check where it landed, is the next one given out.
  bool picture_pending_ = false;
  int64_t pending_pts_ = 0;
  int64_t first_ = 0;
  std::string video_path_;
  int picture_format_ = -1;
  int picture_width_ = 0, picture_height_ = 0;
  std::vector<int16_t> sample_buffer_;  // the last audio read's samples; emptied at audio close
};

// The interleaved 16-bit samples of a decoded audio frame of `channels` channels and `count`
// samples, in the frame's sample format `format` (planar or interleaved 16- or 32-bit integer, float
// or double): false for any other format (the buffer is then partly written).
bool convert_samples(const uint8_t* const* planes, int format, int channels, int count, std::vector<int16_t>& out);

}  // namespace ff

namespace mp4 {
std::unique_ptr<mp4_backend> make_ffmpeg_backend();
}  // namespace mp4
