// MP4-family files through the MP4 front and the FFmpeg back end, as the "vldp" thread and the
// audio worker use them: the file opens (only through the file protocol, with the demuxer of its
// extension), its pictures are numbered and handed out, every byte of each picture's planes is
// read, seeks go anywhere in it, and its audio blocks are placed as the soundtrack would be.
//
// Input: byte 0: bit 0 picks the extension (.mp4 or .mkv), bits 1-3 the number of operations; then
// one byte per operation, then the file. An operation's low two bits pick it, the high six its
// value v:
//   0 hand out up to 4v + 4 records    1 seek to frame v * 7    2 read up to v + 1 audio blocks
//   3 open the file again
#include <algorithm>
#include <filesystem>
#include <vector>

extern "C" {
#include <libavutil/mem.h>
}

#include "fuzz/fuzz_support.h"
#include "ldp/mp4_audio_placement.h"
#include "ldp/mp4_ffmpeg.h"
#include "ldp/mp4_front.h"

namespace fuzz {
namespace {

mp4::stream_info info;
uint32_t records_left = 0;
volatile uint32_t plane_sum = 0;

// Reads every byte the thread's copy would read of the picture.
int read_planes(const mp4_frame* frame) {
  if (records_left > 0) --records_left;
  if (frame->repeat) return 0;
  uint32_t sum = 0;
  for (uint32_t row = 0; row < info.height; ++row)
    for (uint32_t x = 0; x < info.width; ++x) sum += frame->y[size_t(row) * frame->y_stride + x];
  for (uint32_t row = 0; row < info.height / 2; ++row)
    for (uint32_t x = 0; x < info.width / 2; ++x)
      sum += frame->u[size_t(row) * frame->c_stride + x] + frame->v[size_t(row) * frame->c_stride + x];
  plane_sum = plane_sum + sum;
  return 0;
}

bool enough() { return records_left == 0; }

void hand_out(mp4::front& front, uint32_t records) {
  records_left = records;
  // Repeat records of a hole in the numbering count as records: a hole of any size ends here.
  for (int calls = 0; records_left > 0 && calls < 64; ++calls)
    if (!front.decode_next()) return;
}

// The audio track as the worker reads it: opened on first use, each block placed after the last.
struct audio_track {
  ff::backend backend;
  bool open = false;
  uint64_t position = 0;
};

void read_audio(audio_track& audio, const std::string& path, uint32_t blocks) {
  int rate = 0, channels = 0;
  if (!audio.open) audio.open = audio.backend.audio_open(path.c_str(), &rate, &channels);
  if (!audio.open) return;
  static std::vector<mp4::stereo_frame> placed;
  for (uint32_t i = 0; i < blocks; ++i) {
    const int16_t* samples = nullptr;
    uint64_t count = 0;
    int64_t pts = 0;
    const int read = audio.backend.audio_read(&samples, &count, &pts, &rate, &channels);
    if (read == 0) return;
    if (read < 0 || rate < mp4::lowest_source_rate || count == 0 || channels <= 0) continue;
    audio.position = mp4::place_block(samples, count, channels, rate, pts, audio.position, placed);
  }
}

}  // namespace

int mp4(const uint8_t* data, size_t size) {
  // A declared picture or sample table may ask for any size: FFmpeg's allocations stay below 64 MB.
  static const bool capped = (av_max_alloc(64u << 20), true);
  (void)capped;
  reader in(data, size);
  const uint8_t head = in.byte();
  const int count = 1 + ((head >> 1) & 7);
  uint8_t ops[8];
  for (int i = 0; i < count; ++i) ops[i] = in.byte();
  const std::string path = write_file(head & 1 ? "clip.mkv" : "clip.mp4", in.rest(), in.left());
  {
    mp4::front front{mp4::make_ffmpeg_backend};
    audio_track audio;
    if (front.open(path.c_str(), read_planes, enough, &info)) {
      for (int i = 0; i < count; ++i) {
        const uint32_t v = ops[i] >> 2;
        switch (ops[i] & 3) {
          case 0: hand_out(front, 4 * v + 4); break;
          case 1: front.seek(int(std::min<uint64_t>(uint64_t(v) * 7, info.frames))); break;
          case 2: read_audio(audio, path, v + 1); break;
          default: front.open(path.c_str(), read_planes, enough, &info); break;
        }
      }
    }
  }
  std::filesystem::remove(path);
  drop_log_lines();
  return 0;
}

}  // namespace fuzz
