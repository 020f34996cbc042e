/*
 * Decodes a file's pictures and sound through FFmpeg, each from a track of its own. Opening the
 * video checks its size, pixel format and length, and decodes the first picture to learn where the
 * file's time begins; later pictures must match the size found then. A seek decodes one picture to
 * see where it landed and leaves it pending, and video_next hands that one out before it decodes
 * another. Audio blocks are converted one at a time into a single reused buffer.
 */
#include "ldp/mp4_ffmpeg.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <climits>
#include <cmath>

#include "ground/log.h"
#include "ldp/mp4_time.h"
#include "ldp/picture_limits.h"

namespace ff {
namespace {
using mp4::saturating_add;
using mp4::saturating_sub;

// About 29.97 frames per second, used when FFmpeg has no positive rate for the stream.
constexpr double fallback_fps = 30000.0 / 1001.0;
// The thread paces pictures a millisecond at a time and divides by the rate: a rate outside these
// bounds (a damaged or hostile file) is counted at the nearest of them.
constexpr double lowest_fps = 1.0, highest_fps = 1000.0;
// A seek that keeps landing after its time goes back this many times, each twice as far, at most.
constexpr int max_seek_tries = 24;

// Both formats have the same three-plane layout and differ only in the range of their sample
// values.
bool is_8bit_420(int format) { return format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P; }

const char* format_name(int format) {
  const char* name = av_get_pix_fmt_name(AVPixelFormat(format));
  return name ? name : "unknown";
}

double frame_rate(const track& video, const char* path) {
  const AVRational rate = av_guess_frame_rate(video.demuxer, video.stream, nullptr);
  const double fps = rate.num > 0 && rate.den > 0 ? double(rate.num) / rate.den : fallback_fps;
  if (fps >= lowest_fps && fps <= highest_fps) return fps;
  const double counted = fps < lowest_fps ? lowest_fps : highest_fps;
  LOGW("MP4: %s gives %g frames per second; counting it at %g", path, fps, counted);
  return counted;
}

// Where the file ends (µs): the container's duration when it knows one, else the video stream's.
int64_t end_time(const track& video) {
  const AVFormatContext* demuxer = video.demuxer;
  // A duration is a length, so the start time is added to get a point on the time line: 10,000,000
  // µs starting at 500,000 ends at 10,500,000.
  if (demuxer->duration != AV_NOPTS_VALUE)
    return saturating_add(demuxer->duration, demuxer->start_time != AV_NOPTS_VALUE ? demuxer->start_time : 0);
  const AVStream* stream = video.stream;
  if (stream->duration != AV_NOPTS_VALUE)
    return saturating_add(video.to_us(stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0),
                          video.to_us(stream->duration));
  // With no known duration the end is 0, which video_open refuses as no length unless the first
  // picture lies before 0.
  return 0;
}

uint32_t rounded_count(double value) {
  const double rounded = std::trunc(value + 0.5);
  // Written as a negated test so that a NaN also gives 0, as a negative length does.
  if (!(rounded > 0)) return 0;
  // Frame numbers are ints on the thread's side.
  return rounded >= double(INT_MAX) ? uint32_t(INT_MAX) : uint32_t(rounded);
}

int16_t from_float(float value) {
  // 1.0 becomes 32767 and -1.0 becomes -32767; louder samples are clamped below rather than
  // wrapping round when narrowed.
  float scaled = value * 32767.0f;
  if (!(scaled > -32768.0f)) scaled = -32768.0f;  // also a NaN
  if (scaled > 32767.0f) scaled = 32767.0f;
  return int16_t(std::lrintf(scaled));
}

// Sample `i` of a plane in the packed form of the format.
bool sample_at(const uint8_t* plane, size_t i, int packed_format, int16_t& out) {
  switch (packed_format) {
    case AV_SAMPLE_FMT_S16: out = reinterpret_cast<const int16_t*>(plane)[i]; return true;
    case AV_SAMPLE_FMT_S32: out = int16_t(reinterpret_cast<const int32_t*>(plane)[i] >> 16); return true;
    case AV_SAMPLE_FMT_FLT: out = from_float(reinterpret_cast<const float*>(plane)[i]); return true;
    case AV_SAMPLE_FMT_DBL: out = from_float(float(reinterpret_cast<const double*>(plane)[i])); return true;
    // Other sample formats make convert_samples fail, and audio_read then skips the block.
    default: return false;
  }
}

}  // namespace

bool convert_samples(const uint8_t* const* planes, int format, int channels, int count, std::vector<int16_t>& out) {
  out.resize(size_t(channels) * size_t(count));
  const AVSampleFormat sample_format = AVSampleFormat(format);
  const bool planar = av_sample_fmt_is_planar(sample_format) != 0;
  const int packed = av_get_packed_sample_fmt(sample_format);
  for (size_t i = 0; i < size_t(count); ++i)
    for (size_t c = 0; c < size_t(channels); ++c) {
      // The place in the interleaved output, and in a packed input too: the right sample of stereo
      // frame 3 is at 3 * 2 + 1 = 7. Planar input has one plane per channel, each indexed by the
      // frame alone. On failure `out` is left partly filled.
      const size_t at = i * size_t(channels) + c;
      if (!(planar ? sample_at(planes[c], i, packed, out[at]) : sample_at(planes[0], at, packed, out[at])))
        return false;
    }
  return true;
}

bool backend::video_open(const char* path, mp4::stream_info* info, int64_t* first, std::string* label) {
  if (!video_.open(path, true)) return false;
  *label = string_printf("FFmpeg %s (CPU)", video_.decoder->codec->name);
  // Closes the track before reporting failure, so a refused file does not stay open.
  auto refuse = [this](const std::string& why) {
    LOGE("MP4: %s", why.c_str());
    video_close();
    return false;
  };
  // Before a picture is decoded at that size.
  if (larger_than_output(uint32_t(std::max(video_.decoder->width, 0)), uint32_t(std::max(video_.decoder->height, 0))))
    return refuse(string_printf("%s has %dx%d pictures, larger than %ux%u; not playing it", path,
                                video_.decoder->width, video_.decoder->height, max_picture_width, max_picture_height));
  const double fps = frame_rate(video_, path);
  *first = 0;
  int64_t pts = 0;
  picture_format_ = -1;
  if (video_.next(&pts) == 1) {
    *first = pts;
    if (!is_8bit_420(video_.picture->format))
      return refuse(string_printf("%s has %s pictures; only 8-bit 4:2:0 video is supported", path,
                                  format_name(video_.picture->format)));
    picture_format_ = video_.picture->format;
  }
  // Set before the seek, which uses it as the earliest time to go back to. The seek is needed
  // because the probe above has consumed the first picture, which playback must still deliver.
  first_ = *first;
  video_seek(first_);
  const int64_t end = end_time(video_);
  const int width = video_.decoder->width, height = video_.decoder->height;
  if (width <= 0 || height <= 0 || *first >= end)
    return refuse(string_printf("%s has no picture size or no length", path));
  // Checked again because decoding the first picture may have changed the size the decoder
  // reports.
  if (larger_than_output(uint32_t(width), uint32_t(height)))
    return refuse(string_printf("%s has %dx%d pictures, larger than %ux%u; not playing it", path, width, height,
                                max_picture_width, max_picture_height));
  video_path_ = path;
  picture_width_ = width;
  picture_height_ = height;
  const AVRational aspect = av_guess_sample_aspect_ratio(video_.demuxer, video_.stream, nullptr);
  const bool aspect_known = aspect.num > 0 && aspect.den > 0;
  info->width = uint32_t(width);
  info->height = uint32_t(height);
  info->sar_num = aspect_known ? uint32_t(aspect.num) : 1;
  info->sar_den = aspect_known ? uint32_t(aspect.den) : 1;
  info->fps_x1000 = uint32_t(std::trunc(1000 * fps + 0.5));
  // Ten seconds at 30000/1001 frames per second are 299.7 frames, counted as 300. Subtracting as
  // doubles avoids an integer overflow on extreme time stamps.
  info->frames = rounded_count((double(end) - double(*first)) * fps / 1e6);
  return true;
}

void backend::video_close() {
  lent_.release_all();
  video_.close();
  picture_pending_ = false;
}

// Tries earlier and earlier positions until the first picture decoded is not after `us`. For a
// target of 5,000,000 with `first_` at 0, landing at 5,100,000 makes the next try 4,900,000; if
// that lands at 5,050,000, the doubled step of 200,000 leads to 4,700,000.
void backend::video_seek(int64_t us) {
  // How far back the next try goes: a frame period at least, twice as far each time.
  int64_t back = std::max<int64_t>(1000000 / 30, 1);
  int64_t at = us;
  for (int tries = 0;; ++tries) {
    video_.seek(at);
    int64_t pts = 0;
    picture_pending_ = video_.next(&pts) == 1;
    pending_pts_ = pts;
    // Also gives up when nothing decodes or when the try was already at the first picture.
    // Whatever was decoded last stays pending, even if it is late.
    if (!picture_pending_ || pts <= us || at <= first_ || tries == max_seek_tries) return;
    back = std::max(back, saturating_sub(pts, us));
    at = std::max(first_, saturating_sub(at, back));
    // Halving the limit first keeps the doubling from overflowing.
    back = back > INT64_MAX / 2 ? INT64_MAX / 2 : back * 2;
  }
}

bool backend::picture_matches_open() const {
  const AVFrame* picture = video_.picture;
  if (!is_8bit_420(picture->format) || picture->width != picture_width_ || picture->height != picture_height_)
    return false;
  // Rounded up for odd widths: 719 pixels need 360 chroma samples. The stride tests also turn away
  // negative strides, which would become huge when cast to unsigned, and the two chroma strides
  // must agree because mp4_frame carries just one.
  const int chroma_width = (picture_width_ + 1) / 2;
  return picture->data[0] && picture->data[1] && picture->data[2] && picture->linesize[0] >= picture_width_ &&
         picture->linesize[1] >= chroma_width && picture->linesize[2] >= chroma_width &&
         picture->linesize[1] == picture->linesize[2];
}

int backend::video_next(mp4_frame* frame) {
  int64_t pts = pending_pts_;
  // The picture a seek left pending comes first, with the time stamp kept beside it; decoding
  // again here would lose it.
  const int result = picture_pending_ ? 1 : video_.next(&pts);
  picture_pending_ = false;
  if (result != 1) return result;
  if (!picture_matches_open()) {
    const AVFrame* picture = video_.picture;
    LOGE("MP4: %s changes its pictures to %s %dx%d within the stream; ending the stream there", video_path_.c_str(),
         format_name(picture->format), picture->width, picture->height);
    // Reported as the end of the stream, since a negative result would ask the caller to try
    // again.
    return 0;
  }
  // Without a slot the planes are the decoder's own picture and `holds` stays null, so they are
  // valid only until video_release.
  lent_frames::slot* lent = lent_.take(video_.picture);
  const AVFrame* picture = lent ? lent->frame : video_.picture;
  *frame = mp4_frame{};
  frame->y = picture->data[0];
  frame->u = picture->data[1];
  frame->v = picture->data[2];
  frame->y_stride = uint32_t(picture->linesize[0]);
  frame->c_stride = uint32_t(picture->linesize[1]);
  frame->pts = pts;
  frame->holds = lent ? &lent->holds : nullptr;
  return 1;
}

bool backend::audio_open(const char* path, int* rate, int* channels) {
  if (!audio_.open(path, false)) return false;
  *rate = audio_.decoder->sample_rate;
  *channels = audio_.decoder->ch_layout.nb_channels;
  return true;
}

void backend::audio_close() {
  audio_.close();
  sample_buffer_.clear();
}

void backend::audio_seek(int64_t us) { audio_.seek(us); }

// Rate and channel count are reported with each block, as they may differ from what audio_open
// gave. An empty or unconvertible block returns -1, so the caller asks for the next one instead of
// taking it for the end.
int backend::audio_read(const int16_t** samples, uint64_t* count, int64_t* pts, int* rate, int* channels) {
  const int result = audio_.next(pts);
  if (result != 1) return result;
  const AVFrame* block = audio_.picture;
  const int block_channels = block->ch_layout.nb_channels, frames = block->nb_samples;
  if (block_channels <= 0 || frames <= 0) return -1;
  // `extended_data` reaches every plane of planar audio, while `data` has room for only eight. The
  // conversion overwrites the buffer the previous read handed out.
  if (!convert_samples(block->extended_data, block->format, block_channels, frames, sample_buffer_)) return -1;
  *samples = sample_buffer_.data();
  *count = uint64_t(frames);
  *rate = block->sample_rate;
  *channels = block_channels;
  return 1;
}

}  // namespace ff

namespace mp4 {
std::unique_ptr<mp4_backend> make_ffmpeg_backend() { return std::make_unique<ff::backend>(); }
}  // namespace mp4
