// MPEG-2 video through the real "vldp" thread and the player's own picture callbacks (the YUV
// buffers of the video output): the input opens as a disc file and is searched, played, skipped,
// stepped, paused and sped up as its first bytes say.
//
// Input: byte 0 holds the number of operations less one (low three bits), then one byte per
// operation, then the video file. An operation's low three bits pick it, the high five its value v:
//   0 search frame v    1 play until v + 1 pictures are shown (or the file ends)
//   2 skip to frame v   3 pause    4 step forward    5 speed: skip v & 3, hold v >> 3
//   6 open the file again    7 precache the file and open it from memory
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "fuzz/fuzz_support.h"
#include "ldp/vldp.h"
#include "ldp/vldp_host_callbacks.h"
#include "ldp/vldp_index.h"
#include "video/yuv_buffers.h"

namespace fuzz {
namespace {

vldp_host_info host;
vldp_player_info* player = nullptr;
std::atomic<uint32_t> ticks{0};
std::atomic<uint32_t> shown{0};

// The handshake's wall clock runs fast, so that a refused command times out after some 75 polls
// instead of 7.5 s.
uint32_t fast_ticks() { return ticks.fetch_add(100); }

// Every picture the thread prepares moves the player clock on by one picture period, so each falls
// due as soon as it is prepared: the thread never waits on the clock, and a paused picture is shown
// again and again until the next command.
int prepare(uint8_t* y, uint8_t* u, uint8_t* v, int y_pitch, int u_pitch, int v_pitch) {
  const int accepted = ldp_vldp_prepare_frame(y, u, v, y_pitch, u_pitch, v_pitch);
  const uint32_t fpks = player ? player->fpks.load() : 0;
  host.timer_ms.fetch_add(picture_period_ms(fpks));
  return accepted;
}

int display() {
  ++shown;
  return ldp_vldp_display_frame();
}

// Nothing waits for a progress report here.
void ignore_progress(double) {}

void start_thread() {
  static bool installed = false;
  if (!installed) {
    installed = true;
    ldp_vldp_install_callbacks(host);
    host.prepare_frame = prepare;
    host.prepare_lent_frame = nullptr;  // every picture goes through prepare, which reads it whole
    host.display_frame = display;
    host.report_parse_progress = ignore_progress;
    host.get_ticks = fast_ticks;
    host.host_name = "fuzz";
    std::filesystem::create_directories(scratch() + "/cache");
  }
  // vldp_reset forgets the cache folder with everything else.
  vldp_set_cache_dir((scratch() + "/cache").c_str());
  host.timer_ms = 0;
  player = vldp_init(&host);
  if (!player) __builtin_trap();
}

void play_until_shown(uint32_t pictures) {
  const uint32_t goal = shown.load() + pictures;
  if (player->play(host.timer_ms.load()) != 1) return;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  while (shown.load() < goal && player->status.load() == VLDP_STAT_PLAYING &&
         std::chrono::steady_clock::now() < give_up)
    std::this_thread::yield();
}

void precache_and_open(const std::string& path) {
  if (!player->precache(path.c_str())) return;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  while (player->status.load() == VLDP_STAT_BUSY && std::chrono::steady_clock::now() < give_up)
    std::this_thread::yield();
  if (player->status.load() == VLDP_STAT_STOPPED &&
      player->open_precached(player->last_precached_index.load(), path.c_str())) {
    while (player->status.load() == VLDP_STAT_BUSY && std::chrono::steady_clock::now() < give_up)
      std::this_thread::yield();
  }
}

}  // namespace

int vldp(const uint8_t* data, size_t size) {
  mpeg2_input in;
  if (!read_mpeg2_input(data, size, in)) return 0;
  const std::string path = write_file("disc.m2v", in.video, in.video_size);
  start_thread();
  if (player->open_and_block(path.c_str()) == 1) {
    for (int i = 0; i < in.count; ++i) {
      const uint32_t value = in.ops[i] >> 3;
      switch (in.ops[i] & 7) {
        case 0: player->search_and_block(value, 0); break;
        case 1: play_until_shown(value + 1); break;
        case 2: player->skip(value); break;
        case 3: player->pause(); break;
        case 4: player->step_forward(); break;
        case 5: player->speedchange(value & 3, value >> 3); break;
        case 6: player->open_and_block(path.c_str()); break;
        default: precache_and_open(path); break;
      }
    }
  }
  player->shutdown();
  player = nullptr;
  vldp_reset();
  video::yuv_free_if_allocated();
  // The index was built for this input only.
  std::filesystem::remove(vldp_index::cache_name(path, in.video_size));
  drop_log_lines();
  return 0;
}

}  // namespace fuzz
