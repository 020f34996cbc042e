// Soundtracks whose sound tells the time, so a test can read from a stretch of decoded (or mixed)
// audio where in the soundtrack it came from, and which channel it came from.
//
//   left:  a quiet 440 Hz tone, with a loud 3 kHz burst of `burst_frames` starting at every
//          multiple of `left_period` frames (100 ms);
//   right: a quiet 660 Hz tone, with a loud burst starting at every multiple of `right_period`
//          frames (1 s) plus `right_offset` (50 ms), so that no right burst meets a left one.
//
// Encoded with Debian's ffmpeg (libvorbis) from PCM made here; cached below the build tree.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace test_media {

constexpr int marked_rate = 44100;
constexpr int left_period = 4410;
constexpr int right_period = 44100;
constexpr int right_offset = 2205;
constexpr int burst_frames = 88;
constexpr int quiet_level = 3000;
constexpr int burst_level = 24000;
// A sample louder than this belongs to a burst.
constexpr int burst_threshold = 14000;

// The stereo 44.1 kHz PCM of the soundtrack, interleaved.
std::vector<int16_t> marked_pcm(double seconds);
// An Ogg Vorbis file of the marked soundtrack at `rate` Hz with `channels` (1 keeps the left).
bool make_marked_soundtrack(const std::string& path, double seconds, int rate, int channels,
                            const std::string& log_path, std::string& error);
// The file from the media cache, made once.
std::optional<std::string> marked_soundtrack_in_cache(double seconds, int rate, int channels, std::string& error);

// Stereo frame indexes within `pcm` (interleaved) where a burst starts on `side` (0 left, 1 right):
// the first loud sample after at least `burst_frames` quiet ones (or at the very start).
std::vector<int> burst_starts(const std::vector<int16_t>& pcm, int side);
// The soundtrack frame at which `pcm` begins, read from its first whole right burst (taking the
// second nearest `expected`, so the answer is exact for errors below half a second) and checked
// against its left bursts: nullopt when the audio holds no readable, consistent marks.
std::optional<int64_t> soundtrack_position(const std::vector<int16_t>& pcm, int64_t expected);

}  // namespace test_media
