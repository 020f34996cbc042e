// The "vldp" thread's life (start, idle loop, lock, quit) and the host's side of the command
// handshake: every operation of vldp_player_info posts one command and waits for its
// acknowledgement, and some then wait for the status they expect.
#include <pthread.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "ldp/libmpeg2.h"
#include "ldp/mpeg2_planes.h"
#include "ldp/picture_pool.h"
#include "ldp/vldp_settled.h"
#include "ldp/vldp_source.h"
#include "ldp/vldp_thread.h"
#include "machine/machine_clock.h"
#include "platform/thread_start.h"
#include "ground/log.h"
#include "ground/wall_clock.h"

std::atomic<uint32_t> vldp_next_due{0};
std::atomic<uint32_t> vldp_wait_timer{0xFFFFFFFFu};
std::atomic<int> vldp_shown_picture{-1};
std::atomic<int> vldp_presented_picture{-1};

namespace vldp_thread {
namespace {
using vldp_mailbox::code_of;
using vldp_mailbox::taken_command;

state thread_state;
vldp_player_info player_info;
std::thread worker;
std::atomic<bool> running{false};
// The host's copy of the acknowledge counter (host thread only).
uint32_t host_ack_copy = 0;

constexpr uint32_t wait_limit_ms = 7499;
constexpr uint32_t idle_nap_ms = 16;
// The longest a host wait goes between two looks at the thread's answer (and two turns handed to the
// front end); the thread's news wakes it at once. On more than one core it first spins briefly: the
// answer often comes within that, and a longer spin would only take a core from the busy thread
// on a loaded machine.
constexpr std::chrono::microseconds host_wait_step{1000};
constexpr std::chrono::microseconds host_wait_spin{40};

const char* const idle_warning = "VLDP WARNING : Idle handler received command which it is ignoring";
const char* const lock_warning = "WARNING : lock handler received a command %x that wasn't to unlock it";

uint32_t host_ticks() {
  vldp_host_info* host = thread_state.host;
  return host && host->get_ticks ? host->get_ticks() : wall_clock::now_ms();
}

void quit_sequence() {
  if (thread_state.host->render_blank_frame) thread_state.host->render_blank_frame();
  close_all();
  if (vldp_mailbox::pending()) {
    const taken_command cmd = vldp_mailbox::take();
    if (code_of(cmd.byte) == VLDP_CMD_QUIT) ack(cmd);
  }
}

// Handles one pending command in the idle loop; false when the thread is to end.
bool idle_dispatch() {
  const taken_command cmd = vldp_mailbox::take();
  switch (code_of(cmd.byte)) {
    case VLDP_CMD_OPEN: open_handler(cmd); break;
    case VLDP_CMD_SEARCH: search_handler(cmd, false); break;
    case VLDP_CMD_SKIP: search_handler(cmd, true); break;
    case VLDP_CMD_PLAY: take_play(cmd); break;
    case VLDP_CMD_PAUSE:
      ack(cmd);
      set_status(VLDP_STAT_ERROR);
      break;
    case VLDP_CMD_QUIT: return false;
    case VLDP_CMD_LOCK: lock_handler(cmd); break;
    case VLDP_CMD_PRECACHE: precache_handler(cmd); break;
    default: refuse(cmd.byte, idle_warning); return true;
  }
  return true;
}

void idle_handler() {
  pthread_setname_np(pthread_self(), "vldp");
  thread_start_hook(decoder_thread_role);
  thread_state.decoder = mpeg2_init();
  if (!thread_state.decoder) LOGE("VLDP ERROR : could not create the MPEG-2 decoder");
  for (;;) {
    if (vldp_mailbox::quit_requested()) break;
    bool refused = false;
    while (vldp_mailbox::pending() && !vldp_mailbox::quit_requested()) {
      const uint8_t before = vldp_mailbox::pending_byte();
      if (!thread_state.decoder && code_of(before) != VLDP_CMD_QUIT) {
        refuse(before, idle_warning);
        refused = true;
        break;
      }
      if (!idle_dispatch()) {
        quit_sequence();
        return;
      }
      // A refused command stays pending: wait for the host to post another.
      if (vldp_mailbox::pending() && vldp_mailbox::pending_byte() == before && thread_state.refused_byte == before) {
        refused = true;
        break;
      }
      // A command that cut the last one short (a search ending a render loop) is taken at once: a
      // yield here hands the core to a host that spins for its acknowledgement.
      if (!vldp_mailbox::pending()) std::this_thread::yield();
    }
    if (!refused && thread_state.host->render_blank_frame) thread_state.host->render_blank_frame();
    settle_until_command();
    nap(idle_nap_ms);
  }
  quit_sequence();
}

// Host side.

uint8_t post_command(uint8_t code, void (*fill)(vldp_mailbox::command_args&, const void*) = nullptr,
                     const void* data = nullptr) {
  vldp_mailbox::post(code, thread_state.host->timer_ms.load(), fill, data);
  return vldp_mailbox::command_byte();
}

// A command reaches the thread once it has done all that came before it: the pictures due by the
// host's clock and the commands posted earlier. It then finds the thread where the host's present
// says it is, however fast the thread runs.
int send_command(uint8_t code, void (*fill)(vldp_mailbox::command_args&, const void*) = nullptr,
                 const void* data = nullptr) {
  vldp_catch_up();
  const uint32_t start = host_ticks();
  const uint8_t byte = post_command(code, fill, data);
  while (host_ticks() - start <= wait_limit_ms) {
    const uint32_t news = vldp_mailbox::news_count();
    const uint32_t acks = vldp_mailbox::ack_count();
    if (acks != host_ack_copy) {
      host_ack_copy = acks;
      // A late acknowledgement of an earlier command that timed out is not ours.
      if (vldp_mailbox::last_seen() == byte) return 1;
    }
    machine_clock::delay(0);
    vldp_mailbox::wait_for_news(news, host_wait_step, host_wait_spin);
  }
  std::fputs("VLDP error!  Timed out waiting for internal thread to accept command!\n", stderr);
  return 0;
}

// `final_status`, when given, is one that can only follow the command's end (a PLAY of a file with
// nothing to show is STOPPED at once): it fails the wait at once rather than after the time limit.
int wait_for_status(int expected, int final_status = -1) {
  const uint32_t start = host_ticks();
  int result = 0;
  for (;;) {
    if (host_ticks() - start > wait_limit_ms) {
      result = 0;
      break;
    }
    const uint32_t news = vldp_mailbox::news_count();
    const int status = player_info.status.load(std::memory_order_acquire);
    machine_clock::delay(0);
    if (status == expected) {
      result = 1;
      break;
    }
    if (status == VLDP_STAT_ERROR || status == final_status) {
      result = 0;
      break;
    }
    vldp_mailbox::wait_for_news(news, host_wait_step, host_wait_spin);
  }
  if (player_info.status.load(std::memory_order_acquire) == VLDP_STAT_BUSY) return 2;
  if (host_ticks() - start > wait_limit_ms)
    std::fputs("VLDP ERROR!!!!  Timed out with getting our expected response!\n", stderr);
  return result;
}

bool is_running() { return running.load(std::memory_order_acquire); }

struct open_request {
  const char* file;
  uint32_t precached;
  uint32_t index;
};
void fill_open(vldp_mailbox::command_args& args, const void* data) {
  const open_request* request = static_cast<const open_request*>(data);
  args.file = request->file;
  args.precached = request->precached;
  args.precache_index = request->index;
}
struct pair_request {
  uint32_t first, second;
};
void fill_search(vldp_mailbox::command_args& args, const void* data) {
  const pair_request* request = static_cast<const pair_request*>(data);
  args.frame = request->first;
  args.min_delay_ms = request->second;
}
void fill_speed(vldp_mailbox::command_args& args, const void* data) {
  const pair_request* request = static_cast<const pair_request*>(data);
  args.skip = request->first;
  args.hold = request->second;
}
void fill_timer(vldp_mailbox::command_args& args, const void* data) {
  args.timer = *static_cast<const uint32_t*>(data);
}

void op_shutdown() {
  if (!is_running()) return;
  // The thread ends on QUIT, and every loop it may be in (rendering, pacing, locked, building an
  // index) also gives up on the quit request, so the join cannot hang on a command it refuses.
  post_command(VLDP_CMD_QUIT);
  vldp_mailbox::request_quit();
  if (worker.joinable()) worker.join();
  running.store(false, std::memory_order_release);
  vldp_mailbox::reset_quit_request();
}

int op_open(const char* file) {
  if (!is_running()) return 0;
  if (!file) {
    std::fprintf(stderr, "VLDP ERROR : can't open file %s\n", "(null)");
    return 0;
  }
  const open_request request{file, 0, 0};
  return send_command(VLDP_CMD_OPEN, fill_open, &request);
}

int op_open_and_block(const char* file) {
  if (!op_open(file)) return 0;
  int result;
  do {
    result = wait_for_status(VLDP_STAT_STOPPED);
    machine_clock::delay(1);
  } while (result == 2);
  return result;
}

int op_precache(const char* file) {
  if (!is_running() || !file) return 0;
  const open_request request{file, 0, 0};
  return send_command(VLDP_CMD_PRECACHE, fill_open, &request);
}

int op_open_precached(uint32_t index, const char* file) {
  if (!is_running() || !file) return 0;
  const open_request request{file, 1, index};
  return send_command(VLDP_CMD_OPEN, fill_open, &request);
}

int op_play(uint32_t timer) {
  if (!is_running()) return 0;
  if (!send_command(VLDP_CMD_PLAY, fill_timer, &timer)) return 0;
  // The thread is PLAYING before it acknowledges, so STOPPED now means the file played out.
  return wait_for_status(VLDP_STAT_PLAYING, VLDP_STAT_STOPPED);
}

int op_search(uint32_t frame, uint32_t min_delay_ms) {
  if (!is_running()) return 0;
  const pair_request request{frame, min_delay_ms};
  return send_command(VLDP_CMD_SEARCH, fill_search, &request);
}

int op_search_and_block(uint32_t frame, uint32_t min_delay_ms) {
  if (!op_search(frame, min_delay_ms)) return 0;
  return wait_for_status(VLDP_STAT_PAUSED);
}

int op_skip(uint32_t frame) {
  if (!is_running()) return 0;
  // Whether the file still plays is the thread's answer for the host's present.
  vldp_catch_up();
  if (player_info.status.load() != VLDP_STAT_PLAYING) return 0;
  const pair_request request{frame, 0};
  return send_command(VLDP_CMD_SKIP, fill_search, &request);
}

// The pause takes effect at the host's player clock as it posts it (the command's posted_at): the
// thread stops on the picture due by then, the frame the host's player stopped on.
int op_pause() { return is_running() ? send_command(VLDP_CMD_PAUSE) : 0; }
int op_step_forward() { return is_running() ? send_command(VLDP_CMD_STEPFORWARD) : 0; }
int op_no_op() { return 0; }

int op_speedchange(uint32_t skip, uint32_t hold) {
  if (!is_running()) return 0;
  const pair_request request{skip, hold};
  return send_command(VLDP_CMD_SPEEDCHANGE, fill_speed, &request);
}

int op_lock(uint32_t) { return is_running() ? send_command(VLDP_CMD_LOCK) : 0; }
int op_unlock(uint32_t) { return is_running() ? send_command(VLDP_CMD_UNLOCK) : 0; }
}  // namespace

state& current() { return thread_state; }

void ack(const taken_command& cmd) {
  thread_state.refused_byte = -1;
  vldp_mailbox::acknowledge(cmd.byte);
}

void refuse(uint8_t byte, const char* warning_format) {
  if (thread_state.refused_byte == byte) return;
  thread_state.refused_byte = byte;
  LOGW(warning_format, byte);
}

void settle_until_command() {
  const uint32_t posts = vldp_mailbox::posted_count();
  const bool refused = int(vldp_mailbox::pending_byte()) == thread_state.refused_byte;
  if (!vldp_mailbox::pending() || refused) vldp_settled::until_command(posts);
}

void nap(uint32_t ms) {
  // A command refused here stays pending and does not end the nap; any other command does, also
  // one posted before the nap began.
  const uint8_t pending_byte = vldp_mailbox::pending_byte();
  const bool refused = int(pending_byte) == thread_state.refused_byte;
  vldp_mailbox::wait(ms, refused ? pending_byte : vldp_mailbox::last_seen());
}

uint32_t timer_now() { return thread_state.host->timer_ms.load(); }

void lock_handler(const taken_command& cmd) {
  ack(cmd);
  for (;;) {
    // Locked, the thread does nothing but wait for its UNLOCK.
    settle_until_command();
    nap(1);
    // Shut-down ends the lock as well, so stopping the player can never hang on it.
    if (vldp_mailbox::quit_requested()) {
      thread_state.abort = true;
      return;
    }
    if (!vldp_mailbox::pending()) continue;
    const uint8_t byte = vldp_mailbox::pending_byte();
    if (code_of(byte) == VLDP_CMD_UNLOCK) {
      ack(vldp_mailbox::take());
      return;
    }
    if (code_of(byte) == VLDP_CMD_QUIT) {
      thread_state.abort = true;
      return;
    }
    refuse(byte, lock_warning);
  }
}

}  // namespace vldp_thread

using namespace vldp_thread;

vldp_player_info* vldp_init(vldp_host_info* host) {
  if (!host) return nullptr;
  if (is_running()) op_shutdown();
  running.store(false);
  player_info.shutdown = op_shutdown;
  player_info.open = op_open;
  player_info.open_and_block = op_open_and_block;
  player_info.precache = op_precache;
  player_info.open_precached = op_open_precached;
  player_info.play = op_play;
  player_info.search = op_search;
  player_info.search_and_block = op_search_and_block;
  player_info.skip = op_skip;
  player_info.pause = op_pause;
  player_info.step_forward = op_step_forward;
  player_info.no_op = op_no_op;
  player_info.speedchange = op_speedchange;
  player_info.lock = op_lock;
  player_info.unlock = op_unlock;
  // A new thread publishes nothing of the last one's file.
  player_info.fpks = 0;
  player_info.late_ms = 0;
  player_info.uses_fields = 0;
  player_info.width = 0;
  player_info.height = 0;
  player_info.status = VLDP_STAT_ERROR;
  // A new player starts on no frame, whatever the last one showed.
  player_info.current_frame = 0;
  player_info.last_precached_index = 0;
  thread_state = state{};
  thread_state.host = host;
  thread_state.info = &player_info;
  // Before the thread's first mpeg2_init, so every frame buffer is one the thread can check.
  mpeg2_planes::install();
  host_ack_copy = vldp_mailbox::ack_count();
  vldp_mailbox::reset_quit_request();
  // A thread that has not run yet does nothing the host can see before its first command (the
  // blank of its first idle pass finds no picture buffers: the first open makes them), so the
  // first command need not wait for it to start.
  vldp_settled::reset();
  vldp_settled::until_command(vldp_mailbox::posted_count());
  try {
    worker = std::thread(idle_handler);
  } catch (const std::system_error&) {
    LOGE("VLDP ERROR : could not start the decoder thread");
    return nullptr;
  }
  running.store(true, std::memory_order_release);
  return &player_info;
}

void vldp_reset() {
  if (is_running()) op_shutdown();
  // What the player published about the last load's file goes back to its load-time values.
  player_info.fpks.store(0);
  player_info.late_ms.store(0);
  player_info.uses_fields.store(0);
  player_info.width.store(0);
  player_info.height.store(0);
  player_info.status.store(VLDP_STAT_ERROR);
  player_info.current_frame.store(0);
  player_info.last_precached_index.store(0);
  vldp_next_due.store(0);
  vldp_wait_timer.store(0xFFFFFFFFu);
  vldp_shown_picture.store(-1);
  vldp_presented_picture.store(-1);
  vldp_settled::reset();
  vldp_set_framerate_override(0);
  vldp_index::reset();
  vldp_reset_seek_stats();
  picture_pool::release_all();
}

vldp_player_info* vldp_running_player() { return is_running() ? &player_info : nullptr; }
const vldp_host_info* vldp_running_host() { return is_running() ? thread_state.host : nullptr; }
