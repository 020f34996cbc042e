// One decoded stream of an MP4-family file through FFmpeg: the file's demuxer, the decoder of its
// best video or audio stream, and the packet and frame they reuse. The demuxer drops every other
// stream's packets, so two tracks on one file (the video for the "vldp" thread, the audio for the
// audio worker) each read only what they decode.
//
// Only local files open: the path goes to FFmpeg's file protocol alone (no other protocol is
// allowed, so a file that names another resource opens nothing), and the demuxer is the one the
// file's extension names, never one that the contents choose (a playlist, a concatenation list).
#pragma once
#include <cstdint>
#include <optional>
#include <string>

struct AVCodec;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

namespace ff {

struct track {
  AVFormatContext* demuxer = nullptr;
  AVCodecContext* decoder = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* picture = nullptr;  // the last decoded frame, reused for every frame
  AVStream* stream = nullptr;
  bool video = false;
  bool end_sent = false;  // the demuxer ran dry and the decoder was told so
  int64_t next_pts = 0;   // µs: the time stamp a frame without one is given

  track() = default;
  track(const track&) = delete;
  track& operator=(const track&) = delete;
  ~track() { close(); }

  // Opens the file and the decoder of its best video (or audio) stream. False with the reason
  // logged; the track is then closed again.
  bool open(const char* path, bool video);
  // Decodes the next frame into `picture`: 1 with its time stamp (µs) in `pts`, 0 at the end of the
  // stream (or after a failure, logged), -1 when 64 steps brought no frame.
  int next(int64_t* pts);
  // At or before `us`, on the stream's own time line.
  void seek(int64_t us);
  // Frees everything; every field back to zero.
  void close();

  // Puts a newly opened decoder of `codec` for the stream in place of the one there is (if any).
  // False, leaving that one, when it cannot be had (logged with `log_failure`).
  bool open_decoder(const AVCodec* codec, bool log_failure);

  // Stream time (in the stream's time base) to µs and back.
  int64_t to_us(int64_t stream_time) const;
  int64_t from_us(int64_t us) const;
};

// An FFmpeg error code as text.
std::string error_text(int code);

// FFmpeg's log callback, installed with the level at error the first time a track opens: each of
// FFmpeg's own panic, fatal and error lines is logged at warning level as "FFmpeg: " and the line.
void init_logging();
// FFmpeg's own callback and level back, as before the first open: the core is about to stop (and
// may be unloaded while FFmpeg stays, loaded for the front end too). The next open installs ours again.
void stop_logging();
// The log line for one of FFmpeg's messages at `level`, already formatted: none for a level above
// error or a line that is empty once its trailing line ends are cut off.
std::optional<std::string> log_line(int level, const char* formatted);

}  // namespace ff
