/*
 * Adds up the wall time of each phase of the frame loop and logs a summary. Frame times arrive one
 * frame at a time, feeding the running sums and the record of the slowest frame; the report
 * divides the sums by the frame count and adds the disc player's seek figures. The sums are shared
 * by all these functions and keep growing until the reset.
 */
#include "frontend/profiling.h"

#include <algorithm>
#include <vector>

#include "ldp/vldp.h"
#include "ground/log.h"

namespace {

// CPU-time figures are not measured in this core; the lines carry them as 0.
lr_frame_times totals;
lr_frame_times slowest;
// Stays 0, with all times 0, when no frame from slowest_from_frame on was added.
uint64_t slowest_frame = 0;

// One sixtieth of a second in nanoseconds.
constexpr uint64_t slow_frame_ns = 16'666'667;
// The first frames carry start-up costs; they never count as the slowest.
constexpr uint64_t slowest_from_frame = 31;

double ms(uint64_t ns) { return double(ns) / 1e6; }

struct spread {
  float median, p90, max;
};
// `samples` sorted: the median, the 90th percentile and the largest.
spread spread_of(std::vector<float> samples) {
  std::sort(samples.begin(), samples.end());
  const size_t n = samples.size();
  return {samples[std::min(n - 1, size_t(double(n) * 0.5))], samples[std::min(n - 1, size_t(double(n) * 0.9))],
          samples.back()};
}

}  // namespace

void lr_profile_add_frame(uint64_t frame, const lr_frame_times& t) {
  totals.engine += t.engine;
  totals.decoder_wait += t.decoder_wait;
  totals.compose += t.compose;
  totals.audio += t.audio;
  // Strictly greater, so the earlier of two equally slow frames is kept.
  if (frame >= slowest_from_frame && t.total() > slowest.total()) {
    slowest = t;
    slowest_frame = frame;
  }
  if (t.total() > slow_frame_ns && frame >= 2)
    LOGI("Slow frame %llu: %.0f ms (engine %.0f, decoder wait %.0f, compose %.0f, audio %.0f; waiting for a CPU "
         "core %.0f)",
         (unsigned long long)frame, ms(t.total()), ms(t.engine), ms(t.decoder_wait), ms(t.compose), ms(t.audio), 0.0);
}

void lr_profile_report(uint64_t frames, uint64_t sent, uint64_t decoder_behind) {
  // With no frames there is nothing to divide by.
  if (frames == 0) return;
  // Nanoseconds summed over the run become milliseconds per frame: 500,000,000 ns over 100 frames
  // gives 5.00.
  auto per = [frames](uint64_t ns) { return double(ns) / 1e6 / double(frames); };
  LOGI("Per-frame time over %llu frames (%llu sent, %llu repeated), wall/CPU ms: engine %.2f/%.2f, decoder wait "
       "%.2f/%.2f, compose %.2f/%.2f, audio %.2f/%.2f",
       (unsigned long long)frames, (unsigned long long)sent, (unsigned long long)(frames - sent), per(totals.engine),
       0.0, per(totals.decoder_wait), 0.0, per(totals.compose), 0.0, per(totals.audio), 0.0);
  LOGI("Waiting for a CPU core per frame: %.2f ms", 0.0);
  // The engine never gives a frame back (its frames follow emulated time alone): the count stays 0.
  LOGI("Frames shown with the decoder behind: %llu; frames the engine gave back: %llu",
       (unsigned long long)decoder_behind, 0ull);
  float* decoded = nullptr;
  float* shown = nullptr;
  const uint32_t searches = vldp_get_seek_stats(&decoded, &shown);
  const std::string seeks = lr_seek_stats_line(searches, decoded, shown);
  if (!seeks.empty()) LOGI("%s", seeks.c_str());
  LOGI("Helper thread CPU per frame: MPEG decoder %.2f ms, compose workers %.2f ms", 0.0, 0.0);
  LOGI("Slowest frame %llu: %.2f ms, wall/CPU ms: engine %.2f/%.2f, decoder wait %.2f/%.2f, compose %.2f/%.2f, "
       "audio %.2f/%.2f; waiting for a CPU core %.2f ms",
       (unsigned long long)slowest_frame, ms(slowest.total()), ms(slowest.engine), 0.0, ms(slowest.decoder_wait), 0.0,
       ms(slowest.compose), 0.0, ms(slowest.audio), 0.0, 0.0);
}

std::string lr_seek_stats_line(uint32_t searches, const float* decoded_ms, const float* shown_ms) {
  if (searches == 0 || !decoded_ms || !shown_ms) return {};
  // `searches` may be larger than the number of samples held, so the figures cover only the kept
  // ones while the line still names the full count.
  const size_t kept = std::min(searches, vldp_seek_stats_kept);
  const spread d = spread_of(std::vector<float>(decoded_ms, decoded_ms + kept));
  const spread s = spread_of(std::vector<float>(shown_ms, shown_ms + kept));
  return string_printf("Searches and skips: %u; target decoded after median %.1f, p90 %.1f, max %.1f ms; shown after "
                       "median %.0f, p90 %.0f, max %.0f ms of game time",
                       searches, double(d.median), double(d.p90), double(d.max), double(s.median), double(s.p90),
                       double(s.max));
}

void lr_profile_reset() {
  totals = {};
  slowest = {};
  slowest_frame = 0;
}
