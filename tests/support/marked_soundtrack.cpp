/*
 * Generates stereo sound with timed bursts, has ffmpeg encode it, and finds the bursts again in
 * decoded audio. The generator and the detector share the periods, offset and levels from the
 * header, so changing one of these changes both. To locate a stretch, soundtrack_position takes
 * the burst starts of both sides: the right ones fix the place within a second, the caller's
 * estimate picks the second, and the left ones confirm it.
 */
#include "support/marked_soundtrack.h"

#include <cmath>
#include <sstream>

#include "support/media_cache.h"
#include "support/process.h"

namespace test_media {

namespace {

bool in_burst(int64_t frame, int64_t period, int64_t offset) {
  // Keeps the remainder below from going negative, which would pass as a burst before the first
  // one is due.
  if (frame < offset) return false;
  return (frame - offset) % period < burst_frames;
}

int16_t sample(int64_t frame, double tone_hz, int64_t period, int64_t offset) {
  const double t = double(frame) / marked_rate;
  // 88 frames at 3 kHz are about six full waves, so a burst has several peaks above the threshold.
  if (in_burst(frame, period, offset)) return int16_t(burst_level * std::sin(2 * M_PI * 3000.0 * t));
  return int16_t(quiet_level * std::sin(2 * M_PI * tone_hz * t));
}

}  // namespace

std::vector<int16_t> marked_pcm(double seconds) {
  const int64_t frames = int64_t(seconds * marked_rate);
  std::vector<int16_t> pcm(size_t(frames) * 2);
  for (int64_t f = 0; f < frames; ++f) {
    pcm[size_t(f) * 2] = sample(f, 440.0, left_period, 0);
    pcm[size_t(f) * 2 + 1] = sample(f, 660.0, right_period, right_offset);
  }
  return pcm;
}

bool make_marked_soundtrack(const std::string& path, double seconds, int rate, int channels,
                            const std::string& log_path, std::string& error) {
  const std::vector<int16_t> pcm = marked_pcm(seconds);
  std::vector<std::string> argv = {"ffmpeg",    "-hide_banner",
                                   "-loglevel", "error",
                                   "-nostdin",  "-y",
                                   "-f",        "s16le",
                                   "-ar",       std::to_string(marked_rate),
                                   "-ac",       "2",
                                   "-i",        "pipe:0"};
  // Picks the left channel alone; an ordinary downmix would blend in the right side's bursts.
  if (channels == 1) argv.insert(argv.end(), {"-af", "pan=mono|c0=c0"});
  argv.insert(argv.end(), {"-ac", std::to_string(channels), "-ar", std::to_string(rate), "-c:a", "libvorbis", "-q:a",
                           "6", "-f", "ogg", path});
  // The PCM goes to ffmpeg's standard input, two bytes a sample, matching the s16le input options.
  const int status = run_process(argv, log_path, [&](int fd) { return write_all(fd, pcm.data(), pcm.size() * 2); });
  if (status != 0) {
    error = "ffmpeg could not make " + path + " (see " + log_path + ")";
    return false;
  }
  return true;
}

std::optional<std::string> marked_soundtrack_in_cache(double seconds, int rate, int channels, std::string& error) {
  std::ostringstream name;
  // Every parameter that shapes the sound is in the name, so different requests never share a
  // cached file.
  name << "marked-" << rate << "hz-" << channels << "ch-" << seconds << "s.ogg";
  return file_in_cache("soundtracks", name.str(),
                       [&](const std::string& path, const std::string& log_path, std::string& why) {
                         return make_marked_soundtrack(path, seconds, rate, channels, log_path, why);
                       },
                       error);
}

std::vector<int> burst_starts(const std::vector<int16_t>& pcm, int side) {
  std::vector<int> starts;
  const int frames = int(pcm.size() / 2);
  int quiet_run = burst_frames;  // the very start counts as after a quiet stretch
  for (int f = 0; f < frames; ++f) {
    if (std::abs(int(pcm[size_t(f) * 2 + size_t(side)])) > burst_threshold) {
      // A burst's wave passes through quiet samples at each zero crossing, but these runs are far
      // shorter than burst_frames, so they do not count as new starts.
      if (quiet_run >= burst_frames) starts.push_back(f);
      quiet_run = 0;
    } else {
      ++quiet_run;
    }
  }
  return starts;
}

std::optional<int64_t> soundtrack_position(const std::vector<int16_t>& pcm, int64_t expected) {
  std::vector<int> right = burst_starts(pcm, 1);
  std::vector<int> left = burst_starts(pcm, 0);
  // A burst cut by the start of the stretch does not mark its start.
  if (!right.empty() && right[0] == 0) right.erase(right.begin());
  if (!left.empty() && left[0] == 0) left.erase(left.begin());
  if (right.empty() || left.empty()) return std::nullopt;
  // The right burst at index r is soundtrack frame s * 44100 + right_offset for some second s:
  // take the s that puts the start nearest the expected position.
  const int64_t base = right_offset - right[0];
  const int64_t s = int64_t(std::llround(double(expected - base) / right_period));
  const int64_t position = base + s * right_period;
  // The left bursts must agree: each lies on a multiple of left_period.
  const int64_t left_phase = (position + left[0]) % left_period;
  // The distance is measured to the nearer multiple, so a phase of 4400 counts as 10 frames early.
  // In the example a left burst at 1000 lands on 88200, a multiple of 4410, and agrees.
  if (std::min(left_phase, left_period - left_phase) > 64) return std::nullopt;
  return position;
}

}  // namespace test_media
