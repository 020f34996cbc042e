// What a host asks of the disc player's decoder thread: the frame loop, and the hosts of its own
// that tests and benchmarks drive.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>

// A count the decoder thread moves whenever what the host waits for may have changed (a picture
// shown, a due time or a wait published, a status change); take it before the test.
uint32_t lr_vldp_news();
// Sleeps until the count moves from `seen`, at most `timeout`; on more than one core it first spins
// for up to `spin` (the thread often answers within it, sooner than a wake-up comes).
void lr_vldp_wait_for_news(uint32_t seen, std::chrono::microseconds timeout, std::chrono::microseconds spin = {});
// True when the front end may take the laserdisc picture of this frame: no thread runs, or the
// thread has done all that is due by the player clock's present time and all that the commands
// posted ask, and will do nothing more before the clock moves on (or is busy with long work, such as
// building a frame index, that the frames do not wait for).
bool lr_vldp_frame_ready();
// Waits until lr_vldp_frame_ready, for at most `limit_ns` of wall time; false when the thread did
// not get there in time (the frame then shows what it has, late).
bool lr_vldp_wait_for_picture(uint64_t limit_ns);
// "vldp status=%d timer=%u wait=%u frame=%u" for the debug frame line.
void lr_vldp_status_text(char* buffer, std::size_t size);
// The host has moved its player clock (vldp_host_info::timer_ms) to `timer`: wakes the thread at
// once when the picture it waits for is now due, rather than at its next look at the clock.
void vldp_clock_moved(uint32_t timer);
// The frame loop has taken the decoder thread's last displayed picture.
void vldp_picture_taken();
