// Pacing: each decoded picture is shown when it falls due on the host's player clock, held and
// shown again while paused or slowed, and the commands that arrive between pictures are taken.
#include "ldp/vldp_seek_stats.h"
#include "ldp/vldp_settled.h"
#include "ldp/vldp_thread.h"
#include "ground/log.h"
#include "video/yuv_buffers.h"

namespace vldp_thread {
namespace {
using vldp_mailbox::code_of;
using vldp_mailbox::taken_command;

constexpr uint32_t all_ones = 0xFFFFFFFFu;
constexpr std::chrono::microseconds first_look_spin{40};

uint32_t period_due(uint32_t count) {
  // fpks is never 0: every rate the thread sets is at least 1000.
  return static_cast<uint32_t>(uint64_t(count) * 1000000u / current().info->fpks.load());
}

void take_speedchange(const taken_command& cmd) {
  ack(cmd);
  current().speed_skip = cmd.args.skip;
  current().speed_hold = cmd.args.hold;
}

// A PAUSE while playing holds the frame the host's player was on when it posted it: the pictures
// due by the clock it carries are still shown (however late), the first one due after it is not.
void take_pause(const taken_command& cmd) {
  ack(cmd);
  state& s = current();
  s.pause_pending = true;
  s.pause_at = cmd.args.posted_at;
}

// A step while playing stops the player at the moment it was posted.
void take_step(const taken_command& cmd) {
  ack(cmd);
  state& s = current();
  if (!s.paused) s.pause_time = cmd.args.posted_at;
  s.step_pending = true;
  s.paused = true;
}

// Signed distance of a host clock value from the time base.
int64_t from_base(uint32_t timer) { return static_cast<int32_t>(timer - current().time_base); }

// True when the pending pause comes before a picture due at `due`: the player then stops there.
bool pause_comes_before(int64_t due) {
  const state& s = current();
  return s.pause_pending && due > from_base(s.pause_at);
}

// The player stops on the picture on screen; `first_showing`: the picture in hand has not been
// shown yet and stays unshown.
void stop_for_pause(bool first_showing) {
  state& s = current();
  s.pause_pending = false;
  s.paused = true;
  s.pause_time = s.pause_at;
  if (first_showing) s.unshown = true;
}

// Between pictures while playing.
void play_handler() {
  state& s = current();
  if (vldp_mailbox::quit_requested()) s.abort = true;
  if (!vldp_mailbox::pending()) return;
  const taken_command cmd = vldp_mailbox::take();
  switch (code_of(cmd.byte)) {
    case VLDP_CMD_OPEN:
    case VLDP_CMD_SEARCH:
    case VLDP_CMD_QUIT:
    case VLDP_CMD_SKIP: s.abort = true; break;
    case VLDP_CMD_PAUSE: take_pause(cmd); break;
    case VLDP_CMD_STEPFORWARD: take_step(cmd); break;
    case VLDP_CMD_SPEEDCHANGE: take_speedchange(cmd); break;
    case VLDP_CMD_LOCK: lock_handler(cmd); break;
    default: ack(cmd); LOGW("WARNING : play handler received command which it is ignoring");
  }
}

void paused_handler() {
  state& s = current();
  if (s.info->status.load() != VLDP_STAT_PAUSED) {
    set_status(VLDP_STAT_PAUSED);
    s.presented = 1;
    s.time_base = s.pause_time;
    // Until the held picture's next showing, a period away, the thread only prepares it again:
    // the host need not wait for that copy.
    const uint32_t next_showing = s.time_base + period_due(s.presented);
    vldp_next_due.store(next_showing);
    settle_until_clock(next_showing);
    // The thread steps aside (until a command, or for a millisecond) before that copy: a host
    // woken onto this core by the news sees the pause (a search's end) at once.
    nap(1);
  }
  if (vldp_mailbox::quit_requested()) s.abort = true;
  if (!vldp_mailbox::pending()) return;
  const taken_command cmd = vldp_mailbox::take();
  switch (code_of(cmd.byte)) {
    case VLDP_CMD_STEPFORWARD:
      ack(cmd);
      s.step_pending = true;
      break;
    case VLDP_CMD_PLAY:
      start_playing(cmd.args.timer);
      ack(cmd);
      break;
    case VLDP_CMD_OPEN:
    case VLDP_CMD_SEARCH:
    case VLDP_CMD_QUIT: s.abort = true; break;
    case VLDP_CMD_LOCK: lock_handler(cmd); break;
    default: ack(cmd); LOGW("WARNING : pause handler received command %x that it is ignoring", cmd.byte);
  }
}

// The host's answer to the picture (0: refused): lent to it when it can borrow the planes.
int prepare(const picture& pic) {
  const vldp_host_info& host = *current().host;
  if (pic.uv) {
    const vldp_prepare_nv12_fn prepare_nv12 = host.prepare_frame_nv12.load();
    return prepare_nv12 ? prepare_nv12(pic.y, int(pic.y_pitch), pic.uv, int(pic.chroma_pitch)) : 0;
  }
  const vldp_prepare_lent_fn prepare_lent = host.prepare_lent_frame.load();
  if (pic.holds && prepare_lent) {
    const video::lent_picture lent = {pic.y,          pic.u,          pic.v,           int(pic.y_pitch),
                                      int(pic.chroma_pitch), int(pic.width), int(pic.height), pic.holds};
    return prepare_lent(lent);
  }
  const vldp_prepare_fn prepare_planar = host.prepare_frame.load();
  if (!prepare_planar) return 0;
  return prepare_planar(pic.y, pic.u, pic.v, int(pic.y_pitch), int(pic.chroma_pitch), int(pic.chroma_pitch));
}

// Signed distance on the player clock.
int64_t since_base() { return from_base(timer_now()); }
}  // namespace

void settle_until_clock(uint32_t due) {
  const uint32_t posts = vldp_mailbox::posted_count();
  if (!vldp_mailbox::pending()) vldp_settled::until_clock(posts, due);
}

void set_status(int status) {
  current().info->status.store(status, std::memory_order_release);
  vldp_mailbox::announce();
}

void start_playing(uint32_t timer) {
  state& s = current();
  s.presented = 1;
  s.time_base = timer;
  s.paused = false;
  s.hide = s.hide_counted = 0;
  // The due time published so far counts from the old time base (a paused picture's next showing,
  // often far from the new clock): a frame that read it while playing would take a picture not yet
  // shown for one not yet due, run on unpaced, and leave the first pictures of play behind as late.
  // The first picture of play falls due one period after the new base, decoded or not.
  vldp_next_due.store(timer + period_due(1));
  set_status(VLDP_STAT_PLAYING);
}

void present_frame(const picture& pic) {
  state& s = current();
  uint32_t hold = 0;
  // The first showing of this picture (later turns show it again while paused or held).
  bool first_showing = true;
  for (;;) {
    // Set when a command cut this showing short: the picture is then neither shown nor counted.
    bool aborted = false;
    const int64_t due = int64_t(s.extra_delay) + period_due(s.presented);
    s.extra_delay = 0;
    if (pause_comes_before(due)) stop_for_pause(first_showing);
    // A search's target is what the search is for, and the pictures due before a pause lead to the
    // frame it holds: neither is given up as late.
    const bool must_show = s.target_pending || s.pause_pending;
    int64_t elapsed = since_base();
    if (must_show || elapsed < due + s.info->late_ms.load()) {
      // Paused before this picture was shown: the screen keeps the one before it.
      bool keep_screen = s.paused && s.unshown;
      // A repeat has nothing to prepare or display: it only takes its period.
      const int accepted = keep_screen || pic.repeat ? 1 : prepare(pic);
      // A refused picture costs its period and nothing else.
      if (accepted) {
        if (!keep_screen && !pic.repeat) vldp_seek_stats::picture_prepared();
        elapsed = since_base();
        // The first look at the clock spins briefly: a host that keeps just ahead of the pictures
        // moves it within microseconds.
        std::chrono::microseconds spin = s.paused ? std::chrono::microseconds{} : first_look_spin;
        while (elapsed < due) {
          // Published while waiting too, so a host that watches it knows which time it waits for
          // (and wakes this thread when its clock gets there: see vldp_clock_moved).
          const uint32_t due_at = s.time_base + uint32_t(due);
          vldp_next_due.store(due_at);
          // Only a clock value seen to come before the due time says "dealt with": one that reached
          // it would let the host go on before this picture is shown.
          const uint32_t posts = vldp_mailbox::posted_count();
          const uint32_t now = timer_now();
          if (from_base(now) < due && !vldp_mailbox::pending()) {
            vldp_settled::until_clock(posts, due_at);
            vldp_wait_timer.store(now, std::memory_order_release);
            const uint32_t wakes = vldp_mailbox::clock_wakes();
            if (since_base() < due) vldp_mailbox::wait_for_clock(wakes, 1, spin);
            spin = {};
          }
          if (vldp_mailbox::quit_requested()) s.abort = true;
          if (s.abort) {
            aborted = true;
            break;
          }
          if (vldp_mailbox::pending()) {
            const taken_command cmd = vldp_mailbox::take();
            const uint8_t code = code_of(cmd.byte);
            if (code == VLDP_CMD_PAUSE && !s.paused) {
              take_pause(cmd);
              if (pause_comes_before(due)) {
                stop_for_pause(first_showing);
                keep_screen = true;
                break;
              }
            } else if (code == VLDP_CMD_PAUSE) {
              ack(cmd);  // paused already
            } else if (code == VLDP_CMD_STEPFORWARD) {
              take_step(cmd);
            } else if (code == VLDP_CMD_SPEEDCHANGE) {
              take_speedchange(cmd);
            } else {
              aborted = true;
              break;
            }
          }
          elapsed = since_base();
        }
        vldp_wait_timer.store(all_ones, std::memory_order_release);
        if (!aborted && !keep_screen) {
          vldp_shown_picture.store(s.picture_counter, std::memory_order_release);
          if (!pic.repeat && s.host->display_frame) s.host->display_frame();
          s.unshown = false;
          vldp_seek_stats::picture_shown(timer_now());
        }
      }
    }
    s.target_pending = false;
    first_showing = false;
    if (!aborted) {
      ++s.presented;
      vldp_next_due.store(s.time_base + period_due(s.presented), std::memory_order_release);
      vldp_mailbox::announce();
    }

    if (s.paused) {
      paused_handler();
      // A picture the pause kept off the screen is the next one: play or a step shows it first.
      if (s.unshown && !s.abort && (!s.paused || s.step_pending)) {
        // Still paused, a step shows it now; play shows it when it falls due.
        if (s.step_pending) s.unshown = false;
        s.step_pending = false;
        continue;
      }
      if (!s.paused && hold == 0) break;
      if (s.abort || s.step_pending) break;
      continue;
    }
    play_handler();
    if (s.paused) {
      if (s.abort || s.step_pending) break;
      continue;
    }
    if (hold > 0) {
      --hold;
      if (hold == 0 || s.abort || s.step_pending) break;
      continue;
    }
    if (s.pending_frame != 0) {
      s.info->current_frame = s.pending_frame;
      s.pending_frame = 0;
      break;
    }
    if (aborted) break;
    s.info->current_frame.fetch_add(1);
    hold = s.speed_hold;
    if (s.speed_skip != 0) s.hide = s.hide_counted = s.speed_skip;
    if (hold == 0 || s.abort || s.step_pending) break;
  }
  s.step_pending = false;
}

}  // namespace vldp_thread
