// MPEG-2 video through the decoder's own handlers, called on this thread: the same open, search,
// skip, play and pacing code the "vldp" thread runs and the player's picture callbacks, without
// the thread's handshake (which costs most of the vldp target's time), so that far more streams
// go through per second. A command the thread would take between pictures is posted before the
// handler runs; the picture callback ends each handler after a number of pictures by raising the
// shut-down request, which every loop of the thread obeys. A picture a pause keeps off the screen is
// not prepared, so nothing here would move the clock to its due time: a small clock thread moves it
// whenever the handler says it waits for the clock, as a front end's frames would.
//
// Input: byte 0 holds the number of operations less one (low three bits), then one byte per
// operation, then the video file. An operation's low three bits pick it, the high five its value v:
//   0 search frame v     1 skip to frame v     2 play   3 play with a pause waiting
//   4 play with a step waiting    5 play with a speed change waiting (skip v & 3, hold v >> 3)
//   6 open the file again         7 precache the file and open it from memory
// Each handler shows at most v + 1 pictures (play) or 2 (search, skip) before it is ended.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include "fuzz/fuzz_support.h"
#include "ldp/libmpeg2.h"
#include "ldp/mpeg2_planes.h"
#include "ldp/vldp_host_callbacks.h"
#include "ldp/vldp_index.h"
#include "ldp/vldp.h"
#include "ldp/vldp_mailbox.h"
#include "ldp/vldp_pacing.h"
#include "ldp/vldp_source.h"
#include "ldp/vldp_thread.h"
#include "video/yuv_buffers.h"

namespace fuzz {
namespace {

vldp_host_info host;
vldp_player_info info;
uint32_t shown = 0;
uint32_t show_limit = 0;

// Each prepared picture falls due at once (see the vldp target).
int prepare(uint8_t* y, uint8_t* u, uint8_t* v, int y_pitch, int u_pitch, int v_pitch) {
  const int accepted = ldp_vldp_prepare_frame(y, u, v, y_pitch, u_pitch, v_pitch);
  const uint32_t fpks = info.fpks.load();
  host.timer_ms.fetch_add(picture_period_ms(fpks));
  return accepted;
}

int display() {
  if (++shown >= show_limit) vldp_mailbox::request_quit();
  return ldp_vldp_display_frame();
}

void ignore_progress(double) {}

// Moves the player clock to the due time the handler waits for, and only then: the handler is
// blocked until the clock gets there, so what an input does does not depend on this thread's pace.
// A paused handler waits period after period with nothing shown, so after a few moves in one
// handler it is ended as the picture callback ends the others. The lock keeps a request meant for
// one handler from reaching the next.
class clock_mover {
 public:
  clock_mover() : thread_([this] { run(); }) {}
  ~clock_mover() {
    stop_ = true;
    vldp_mailbox::announce();
    thread_.join();
  }
  // Called between handlers: the next one starts with the quit request down and a full budget.
  void next_handler(uint32_t moves) {
    std::lock_guard<std::mutex> hold(lock_);
    vldp_mailbox::reset_quit_request();
    moves_left_ = moves;
  }

 private:
  void run() {
    while (!stop_) {
      const uint32_t news = lr_vldp_news();
      {
        std::lock_guard<std::mutex> hold(lock_);
        const uint32_t waiting = vldp_wait_timer.load();
        const uint32_t due = vldp_next_due.load();
        if (waiting == host.timer_ms.load() && int32_t(due - waiting) > 0) {
          if (moves_left_ == 0) {
            vldp_mailbox::request_quit();
          } else {
            --moves_left_;
            host.timer_ms = due;
            vldp_clock_moved(due);
          }
        }
      }
      lr_vldp_wait_for_news(news, std::chrono::milliseconds(1));
    }
  }
  std::mutex lock_;
  uint32_t moves_left_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

clock_mover& mover() {
  static clock_mover the_mover;
  return the_mover;
}

void fill_file(vldp_mailbox::command_args& args, const void* data) {
  args.file = static_cast<const char*>(data);
  args.precached = 0;
}
void fill_precached(vldp_mailbox::command_args& args, const void* data) {
  args.file = static_cast<const char*>(data);
  args.precached = 1;
  args.precache_index = vldp_source::precached_count() - 1;
}
void fill_frame(vldp_mailbox::command_args& args, const void* data) {
  args.frame = *static_cast<const uint32_t*>(data);
  args.min_delay_ms = 0;
}
void fill_speed(vldp_mailbox::command_args& args, const void* data) {
  const uint32_t value = *static_cast<const uint32_t*>(data);
  args.skip = value & 3;
  args.hold = value >> 3;
}
void fill_timer(vldp_mailbox::command_args& args, const void*) { args.timer = host.timer_ms.load(); }

using fill_fn = void (*)(vldp_mailbox::command_args&, const void*);

// Posts a command and takes it, as the thread's idle loop would.
vldp_mailbox::taken_command command(uint8_t code, fill_fn fill = nullptr, const void* data = nullptr) {
  vldp_mailbox::post(code, host.timer_ms.load(), fill, data);
  return vldp_mailbox::take();
}

// Runs one handler with at most `pictures` shown, then clears what it left pending.
template <typename Handler>
void run_handler(uint32_t pictures, Handler handler) {
  shown = 0;
  show_limit = pictures;
  mover().next_handler(pictures + 2);
  handler();
  mover().next_handler(0);
  if (vldp_mailbox::pending()) vldp_mailbox::acknowledge(vldp_mailbox::pending_byte());
}

void play(uint32_t pictures, uint8_t waiting, fill_fn fill = nullptr, const uint32_t* value = nullptr) {
  run_handler(pictures, [&] {
    const vldp_mailbox::taken_command cmd = command(VLDP_CMD_PLAY, fill_timer);
    if (waiting) vldp_mailbox::post(waiting, host.timer_ms.load(), fill, value);
    vldp_thread::take_play(cmd);
  });
}

// One decoder for every input, reset by each open as the thread resets its own; the picture buffers
// also stay, and follow each input's size as they follow a disc's.
void setup() {
  static mpeg2dec_s* decoder = nullptr;
  if (!decoder) {
    ldp_vldp_install_callbacks(host);
    host.prepare_frame = prepare;
    host.prepare_lent_frame = nullptr;  // every picture goes through prepare, which reads it whole
    host.display_frame = display;
    host.report_parse_progress = ignore_progress;
    host.host_name = "fuzz";
    std::filesystem::create_directories(scratch() + "/cache");
    vldp_set_cache_dir((scratch() + "/cache").c_str());
    mpeg2_planes::install();
    decoder = mpeg2_init();
    std::atexit([] { video::yuv_free_if_allocated(); });
  }
  vldp_thread::state& s = vldp_thread::current();
  s = vldp_thread::state{};
  s.host = &host;
  s.info = &info;
  s.decoder = decoder;
  info.status = VLDP_STAT_ERROR;
  host.timer_ms = 0;
}

}  // namespace

int mpeg2_decode(const uint8_t* data, size_t size) {
  mpeg2_input in;
  if (!read_mpeg2_input(data, size, in)) return 0;
  const std::string path = write_file("decode.m2v", in.video, in.video_size);
  setup();
  run_handler(1, [&] { vldp_thread::open_handler(command(VLDP_CMD_OPEN, fill_file, path.c_str())); });
  for (int i = 0; i < in.count && vldp_source::is_open(); ++i) {
    const uint32_t value = in.ops[i] >> 3;
    switch (in.ops[i] & 7) {
      case 0: run_handler(2, [&] { vldp_thread::search_handler(command(VLDP_CMD_SEARCH, fill_frame, &value), false); }); break;
      case 1: run_handler(2, [&] { vldp_thread::search_handler(command(VLDP_CMD_SKIP, fill_frame, &value), true); }); break;
      case 2: play(value + 1, 0); break;
      case 3: play(value + 1, VLDP_CMD_PAUSE); break;
      case 4: play(value + 1, VLDP_CMD_STEPFORWARD); break;
      case 5: play(8, VLDP_CMD_SPEEDCHANGE, fill_speed, &value); break;
      case 6: run_handler(1, [&] { vldp_thread::open_handler(command(VLDP_CMD_OPEN, fill_file, path.c_str())); }); break;
      default:
        run_handler(1, [&] { vldp_thread::precache_handler(command(VLDP_CMD_PRECACHE, fill_file, path.c_str())); });
        if (vldp_source::precached_count() != 0)
          run_handler(1, [&] { vldp_thread::open_handler(command(VLDP_CMD_OPEN, fill_precached, path.c_str())); });
        break;
    }
  }
  vldp_source::close();
  vldp_source::free_precached();
  std::filesystem::remove(vldp_index::cache_name(path, in.video_size));
  drop_log_lines();
  return 0;
}

}  // namespace fuzz
