#include "ldp/mp4_ffmpeg_track.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include <cstdarg>
#include <mutex>
#include <optional>

#include "ground/log.h"
#include "ldp/mp4_path.h"
#include "ldp/mp4_time.h"

namespace ff {
namespace {

constexpr int steps_per_frame = 64;
constexpr AVRational microseconds = {1, 1000000};

const char* kind(bool video) { return video ? "video" : "audio"; }

void log_callback(void* context, int level, const char* format, va_list arguments) {
  if (level > AV_LOG_ERROR) return;
  char line[512];
  int print_prefix = 1;
  av_log_format_line2(context, level, format, arguments, line, sizeof line, &print_prefix);
  if (const std::optional<std::string> text = log_line(level, line)) LOGW("%s", text->c_str());
}

// Opens the demuxer for the file: its extension picks the demuxer, the file protocol alone reads it.
int open_demuxer(AVFormatContext** demuxer, const char* path) {
  const char* demuxer_name = mp4::demuxer_for(path);
  const AVInputFormat* format = demuxer_name ? av_find_input_format(demuxer_name) : nullptr;
  if (!format) return AVERROR_DEMUXER_NOT_FOUND;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  // "file:" before the path: a path that looks like another protocol's address ("name:...") is
  // still only a file.
  const std::string url = std::string("file:") + path;
  const int result = avformat_open_input(demuxer, url.c_str(), format, &options);
  av_dict_free(&options);
  return result;
}

}  // namespace

std::string error_text(int code) {
  char text[64];
  av_strerror(code, text, sizeof text);
  return text;
}

std::optional<std::string> log_line(int level, const char* formatted) {
  if (level > AV_LOG_ERROR || !formatted) return std::nullopt;
  std::string line = formatted;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (line.empty()) return std::nullopt;
  return "FFmpeg: " + line;
}

namespace {
// FFmpeg's log callback is the process's, shared with a front end that uses FFmpeg itself: ours is
// put in before the first track opens and taken out again when the core stops. What must be put
// back, FFmpeg's level from before, mirrors that process-wide setting, so it lives as long as the
// setting does rather than in any game's or player's object; it holds a value exactly while ours
// is in. A track opens on the decoder's thread, the core stops on the front end's.
std::mutex logging_lock;
std::optional<int> level_before;
}  // namespace

void init_logging() {
  std::lock_guard hold(logging_lock);
  if (level_before) return;
  level_before = av_log_get_level();
  av_log_set_level(AV_LOG_ERROR);
  av_log_set_callback(log_callback);
}

void stop_logging() {
  std::lock_guard hold(logging_lock);
  if (!level_before) return;
  av_log_set_callback(av_log_default_callback);
  av_log_set_level(*level_before);
  level_before.reset();
}

int64_t track::to_us(int64_t stream_time) const { return av_rescale_q(stream_time, stream->time_base, microseconds); }
int64_t track::from_us(int64_t us) const { return av_rescale_q(us, microseconds, stream->time_base); }

bool track::open(const char* path, bool is_video) {
  init_logging();
  video = is_video;
  int result = open_demuxer(&demuxer, path);
  if (result < 0) {
    LOGE("MP4: could not open %s (%s)", path, error_text(result).c_str());
    close();
    return false;
  }
  result = avformat_find_stream_info(demuxer, nullptr);
  if (result < 0) {
    LOGE("MP4: could not read %s (%s)", path, error_text(result).c_str());
    close();
    return false;
  }
  const AVCodec* codec = nullptr;
  const int index =
      av_find_best_stream(demuxer, video ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
  if (index < 0 || !codec) {
    LOGE("MP4: %s has no %s track FFmpeg can decode", path, kind(video));
    close();
    return false;
  }
  for (unsigned i = 0; i < demuxer->nb_streams; ++i)
    demuxer->streams[i]->discard = int(i) == index ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
  stream = demuxer->streams[index];
  packet = av_packet_alloc();
  picture = av_frame_alloc();
  const bool opened = packet && picture && open_decoder(codec, true);
  if (!opened) close();
  return opened;
}

bool track::open_decoder(const AVCodec* codec, bool log_failure) {
  AVCodecContext* fresh = avcodec_alloc_context3(codec);
  if (!fresh || avcodec_parameters_to_context(fresh, stream->codecpar) < 0) {
    if (log_failure) LOGE("MP4: out of memory");
    avcodec_free_context(&fresh);
    return false;
  }
  if (video) {
    fresh->thread_count = 0;
    fresh->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
  }
  const int result = avcodec_open2(fresh, codec, nullptr);
  if (result < 0) {
    if (log_failure) LOGE("MP4: FFmpeg's %s decoder would not start (%s)", codec->name, error_text(result).c_str());
    avcodec_free_context(&fresh);
    return false;
  }
  avcodec_free_context(&decoder);
  decoder = fresh;
  return true;
}

int track::next(int64_t* pts) {
  for (int step = 0; step < steps_per_frame;) {
    const int received = avcodec_receive_frame(decoder, picture);
    if (received == 0) {
      const int64_t stamp = picture->best_effort_timestamp;
      *pts = stamp == AV_NOPTS_VALUE ? next_pts : to_us(stamp);
      next_pts = picture->pkt_duration > 0 ? mp4::saturating_add(*pts, to_us(picture->pkt_duration)) : *pts;
      return 1;
    }
    if (received == AVERROR_EOF) return 0;
    if (received != AVERROR(EAGAIN)) {
      LOGE("MP4: decoding the %s failed (%s), ending the stream there", kind(video), error_text(received).c_str());
      return 0;
    }
    if (end_sent) return 0;
    const int read = av_read_frame(demuxer, packet);
    if (read >= 0) {
      if (packet->stream_index == stream->index) avcodec_send_packet(decoder, packet);
      av_packet_unref(packet);
    } else {
      if (read != AVERROR_EOF)
        LOGE("MP4: could not read the %s (%s), ending the stream there", kind(video), error_text(read).c_str());
      avcodec_send_packet(decoder, nullptr);
      end_sent = true;
    }
    ++step;
  }
  return -1;
}

void track::seek(int64_t us) {
  av_seek_frame(demuxer, stream->index, from_us(us), AVSEEK_FLAG_BACKWARD);
  // A flushed audio decoder still shapes its first block by the window of the last one it decoded
  // before the seek: a fresh one makes the sound after a seek the same whatever was played before
  // it (the flushed one stays when no fresh one can be had).
  if (video || !open_decoder(decoder->codec, false)) avcodec_flush_buffers(decoder);
  end_sent = false;
  next_pts = us;
}

void track::close() {
  av_frame_free(&picture);
  av_packet_free(&packet);
  avcodec_free_context(&decoder);
  avformat_close_input(&demuxer);
  stream = nullptr;
  video = false;
  end_sent = false;
  next_pts = 0;
}

}  // namespace ff
