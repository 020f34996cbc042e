// Per-phase wall times of the frame loop, summed when profiling is on.
#pragma once
#include <cstdint>
#include <string>

struct lr_frame_times {
  uint64_t engine = 0, decoder_wait = 0, compose = 0, audio = 0;
  uint64_t total() const { return engine + decoder_wait + compose + audio; }
};

// Adds one frame's times; reports a slow frame and keeps the slowest one.
void lr_profile_add_frame(uint64_t frame, const lr_frame_times& times);
// The summary lines at unload.
void lr_profile_report(uint64_t frames, uint64_t sent, uint64_t decoder_behind);
void lr_profile_reset();
// The summary's line on searches and skips: how many, and the median, 90th percentile and largest
// of the wall time until the target was decoded and of the game time until it was shown. Empty
// when there were none. The lists hold min(searches, vldp_seek_stats_kept) samples.
std::string lr_seek_stats_line(uint32_t searches, const float* decoded_ms, const float* shown_ms);
