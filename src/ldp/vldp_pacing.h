// What the frame loop asks of the disc player's decoder thread.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>

// A count the decoder thread moves whenever what lr_vldp_frame_ready reads may have changed (a
// picture shown, a due time or a wait published, a status change); take it before the test.
uint32_t lr_vldp_news();
// Sleeps until the count moves from `seen`, at most `timeout`; on more than one core it first spins
// for up to `spin` (the thread often answers within it, sooner than a wake-up comes).
void lr_vldp_wait_for_news(uint32_t seen, std::chrono::microseconds timeout, std::chrono::microseconds spin = {});
// True when the front end need not wait for the laserdisc picture of this frame: nothing is playing
// or being searched for, or the decoder thread has dealt with the player clock's present time.
bool lr_vldp_frame_ready();
// "vldp status=%d timer=%u wait=%u frame=%u" for the debug frame line.
void lr_vldp_status_text(char* buffer, std::size_t size);
// The host has moved its player clock (vldp_host_info::timer_ms) to `timer`: wakes the thread at
// once when the picture it waits for is now due, rather than at its next look at the clock.
void vldp_clock_moved(uint32_t timer);
// The frame loop has taken the decoder thread's last displayed picture.
void vldp_picture_taken();
