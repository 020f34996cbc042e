// What the disc player's MP4 branch asks of a decoding back end: the file's video as numbered
// pictures, its audio as time-stamped blocks of 16-bit samples. The picture numbering (mp4_front.h)
// and the soundtrack's placement (mp4_audio_worker.h) work on any back end; the one this core
// builds decodes with FFmpeg (mp4_ffmpeg.h). A back end object serves one user: the "vldp" thread
// opens its video, the audio worker its audio, each with an object of its own.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace mp4 {

// What video_open measures of the file.
struct stream_info {
  uint32_t width = 0;
  uint32_t height = 0;  // the displayed height
  uint32_t sar_num = 1;  // sample (pixel) aspect ratio; 1:1 when the file gives none
  uint32_t sar_den = 1;
  uint32_t fps_x1000 = 0;  // frames per second times 1000, rounded
  uint32_t frames = 0;     // the file's length in frames, rounded
};

}  // namespace mp4

// One picture as the back end hands it out: planar 8-bit 4:2:0 (y, u, v) or NV12 (y, uv), in the
// back end's own memory, valid until video_release; or, when `holds` is set, lent: valid for as
// long as `holds` is above 0 after video_release too, so a picture buffer may show the planes
// themselves (counting itself in `holds` while it does) rather than copy them. A repeat record
// (repeat 1) carries no picture: the one on screen stays for one more frame period.
struct mp4_frame {
  uint8_t* y = nullptr;
  uint8_t* u = nullptr;
  uint8_t* v = nullptr;
  uint8_t* uv = nullptr;
  uint32_t y_stride = 0;
  uint32_t c_stride = 0;  // U and V rows alike, or UV rows
  uint32_t repeat = 0;
  int64_t pts = 0;  // microseconds on the file's time line
  std::atomic<int>* holds = nullptr;
};

// The nine operations of a back end, in their order. Results of video_next and audio_read: 1 a
// picture or block was delivered, 0 the end of the stream, negative nothing this time (ask again).
class mp4_backend {
 public:
  virtual ~mp4_backend() = default;
  // Opens the file's video: fills `info`, the first picture's time stamp (µs) and the decoder's
  // label for the log. False when the file cannot be played (the reason is logged).
  virtual bool video_open(const char* path, mp4::stream_info* info, int64_t* first, std::string* label) = 0;
  virtual void video_close() = 0;
  // Positions the video at or before `us` (normally on a key picture).
  virtual void video_seek(int64_t us) = 0;
  virtual int video_next(mp4_frame* frame) = 0;
  // The last delivered picture's memory goes back to the back end.
  virtual void video_release() = 0;
  virtual bool audio_open(const char* path, int* rate, int* channels) = 0;
  virtual void audio_close() = 0;
  virtual void audio_seek(int64_t us) = 0;
  // Interleaved signed 16-bit samples: `count` frames of `channels`, the first at `pts` (µs), valid
  // until the next read or the close.
  virtual int audio_read(const int16_t** samples, uint64_t* count, int64_t* pts, int* rate, int* channels) = 0;
};

namespace mp4 {
// Makes the back end an open uses (a fresh object each time).
using backend_factory = std::unique_ptr<mp4_backend> (*)();
}  // namespace mp4
