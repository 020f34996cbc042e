// What the host asks of the "vldp" thread: whether it has caught up with the host's present (before
// a frame shows its picture, before the engine reads or tells the thread anything), the debug
// status line, and the hand-over of the last shown picture.
#include "ldp/vldp_pacing.h"

#include <cstdio>

#include "ldp/vldp.h"
#include "ldp/vldp_mailbox.h"
#include "ldp/vldp_settled.h"

uint32_t lr_vldp_news() { return vldp_mailbox::news_count(); }
void lr_vldp_wait_for_news(uint32_t seen, std::chrono::microseconds timeout, std::chrono::microseconds spin) {
  vldp_mailbox::wait_for_news(seen, timeout, spin);
}

bool lr_vldp_frame_ready() {
  const vldp_host_info* host = vldp_running_host();
  return !host || vldp_settled::at(host->timer_ms.load());
}

bool lr_vldp_wait_for_picture(uint64_t limit_ns) { return vldp_catch_up(limit_ns); }

bool vldp_catch_up(uint64_t limit_ns) {
  const vldp_host_info* host = vldp_running_host();
  return !host || vldp_settled::wait(*host, limit_ns);
}

void lr_vldp_status_text(char* buffer, std::size_t size) {
  const vldp_player_info* player = vldp_running_player();
  const vldp_host_info* host = vldp_running_host();
  std::snprintf(buffer, size, "vldp status=%d timer=%u wait=%u frame=%u", player ? player->status.load() : -1,
                host ? host->timer_ms.load() : 0u, vldp_wait_timer.load(), player ? player->current_frame.load() : 0u);
}

void vldp_clock_moved(uint32_t timer) {
  // The clock was stored before this load and the thread publishes the due time before it reads
  // the clock (both sequentially consistent): either the thread sees the new time or this sees
  // the due time it waits for.
  const uint32_t next_due = vldp_next_due.load();
  if (next_due != 0 && static_cast<int32_t>(timer - next_due) >= 0) vldp_mailbox::wake_for_clock();
}

void vldp_picture_taken() { vldp_presented_picture.exchange(vldp_shown_picture.load()); }
