// Plays generated H.264 streams (1920x1080 and 720x480) through the "vldp" thread's MP4 branch as
// fast as its pacing allows, and compares the pictures per second with FFmpeg's own decoding of the
// same stream on one thread, in the same run; then both again with this process (the player's
// threads, the decoder's, the host's clock and the reference) on one core. Reference and player
// rounds take turns, each keeping its best.
#include <sched.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cstdio>
#include <string>

#include "support/paths.h"
#include "support/test_mp4.h"
#include "video/yuv_buffers.h"
#include "vldp_bench_player.h"

namespace {
using namespace vldp_bench;

// FFmpeg decoding the file's video on one thread: the pictures it gives, or 0.
int decode_single_thread(const std::string& path) {
  AVFormatContext* demuxer = nullptr;
  if (avformat_open_input(&demuxer, path.c_str(), nullptr, nullptr) < 0) return 0;
  const AVCodec* codec = nullptr;
  const int index = avformat_find_stream_info(demuxer, nullptr) < 0
                        ? -1
                        : av_find_best_stream(demuxer, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  AVCodecContext* decoder = index >= 0 ? avcodec_alloc_context3(codec) : nullptr;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  int pictures = 0;
  if (decoder && avcodec_parameters_to_context(decoder, demuxer->streams[index]->codecpar) >= 0) {
    decoder->thread_count = 1;
    if (avcodec_open2(decoder, codec, nullptr) >= 0) {
      auto drain = [&] {
        while (avcodec_receive_frame(decoder, frame) == 0) ++pictures;
      };
      while (av_read_frame(demuxer, packet) >= 0) {
        if (packet->stream_index == index) avcodec_send_packet(decoder, packet);
        av_packet_unref(packet);
        drain();
      }
      avcodec_send_packet(decoder, nullptr);
      drain();
    }
  }
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&decoder);
  avformat_close_input(&demuxer);
  return pictures;
}

double raw_rate(const std::string& path, int& pictures) {
  const auto start = clock_type::now();
  pictures = decode_single_thread(path);
  return pictures / seconds_since(start);
}

struct figures {
  double raw_pps = 0, player_pps = 0;
  int raw_pictures = 0, player_pictures = 0;
};

// Raw and player rounds take turns: on a busy machine both then meet the same quiet moments.
bool measure(const std::string& path, int rounds, figures& out) {
  vldp_player_info* player = start_player(path);
  if (!player) return false;
  for (int r = 0; r < rounds; ++r) {
    out.raw_pps = std::max(out.raw_pps, raw_rate(path, out.raw_pictures));
    out.player_pps = std::max(out.player_pps, best_play_rate(host, *player, 1, out.player_pictures));
  }
  player->shutdown();
  video::yuv_reset();
  return true;
}

void report(const char* what, const figures& f) {
  std::printf("%s: FFmpeg on one thread %8.1f pictures/s (%d), player %8.1f pictures/s (%d shown), ratio %5.3f\n",
              what, f.raw_pps, f.raw_pictures, f.player_pps, f.player_pictures,
              f.raw_pps > 0 ? f.player_pps / f.raw_pps : 0.0);
}

}  // namespace

int main() {
  struct stream {
    const char* name;
    int width, height, frames;
  };
  const stream streams[] = {{"1920x1080", 1920, 1080, 240}, {"720x480", 720, 480, 600}};
  std::string paths[2];
  for (int i = 0; i < 2; ++i) {
    test_media::mp4_recipe recipe;
    recipe.width = streams[i].width;
    recipe.height = streams[i].height;
    recipe.frame_count = streams[i].frames;
    recipe.audio = false;
    std::string error;
    const auto path = test_media::mp4_in_cache(recipe, error);
    if (!path) {
      std::fprintf(stderr, "could not make the %s stream: %s\n", streams[i].name, error.c_str());
      return 1;
    }
    paths[i] = *path;
  }
  vldp_set_cache_dir(test_paths::scratch_dir("bench_mp4_cache").c_str());
  constexpr int rounds = 5;
  figures all_cores[2];
  for (int i = 0; i < 2; ++i)
    if (!measure(paths[i], rounds, all_cores[i])) return 1;

  // One core: the one this thread runs on now; the player's threads and the decoder's inherit it.
  const int core = sched_getcpu();
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(core, &one);
  figures one_core[2];
  const bool pinned = sched_setaffinity(0, sizeof one, &one) == 0;
  for (int i = 0; pinned && i < 2; ++i) measure(paths[i], rounds, one_core[i]);

  for (int i = 0; i < 2; ++i) {
    std::printf("stream %s: H.264, %d pictures, key picture every 12\n", streams[i].name, streams[i].frames);
    report("  all cores ", all_cores[i]);
    if (pinned) report(("  one core (cpu " + std::to_string(core) + ")").c_str(), one_core[i]);
  }
  return 0;
}
