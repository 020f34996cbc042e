// What the frame loop asks of the "vldp" thread: whether this frame's picture is ready, the debug
// status line, and the hand-over of the last shown picture.
#include "ldp/vldp_pacing.h"

#include <cstdio>

#include "ldp/vldp.h"
#include "ldp/vldp_mailbox.h"

uint32_t lr_vldp_news() { return vldp_mailbox::news_count(); }
void lr_vldp_wait_for_news(uint32_t seen, std::chrono::microseconds timeout, std::chrono::microseconds spin) {
  vldp_mailbox::wait_for_news(seen, timeout, spin);
}

bool lr_vldp_frame_ready() {
  const vldp_player_info* player = vldp_running_player();
  const vldp_host_info* host = vldp_running_host();
  if (!player || !host) return true;
  // While playing, the picture due now; while a search decodes its way to the searched picture or a
  // file opens, the outcome the game is about to ask for (or, held inside its command, waits for):
  // on a busy machine the frames would otherwise run on while the thread waits for a turn on a
  // core. Neither is waited for once the thread only waits for the clock (a seek delay): it has
  // then done all it can for this frame.
  const int status = player->status.load();
  const bool working = status == VLDP_STAT_BUSY && vldp_decoder_underway.load();
  if (status != VLDP_STAT_PLAYING && !working) return true;
  const uint32_t timer = host->timer_ms.load();
  // The thread has dealt with this millisecond of the player clock.
  if (vldp_wait_timer.load() == timer) return true;
  // The next picture falls due later than now.
  const uint32_t next_due = vldp_next_due.load();
  return next_due != 0 && static_cast<int32_t>(timer - next_due) < 0;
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
