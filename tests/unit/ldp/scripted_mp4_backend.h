// An MP4 back end that plays a script instead of a file: pictures with the time stamps the test
// lists (a key picture every so many), audio blocks as the test lays them out, and a record of every
// call made to it, in order. One script for the process; the worker's thread reads it too, so every
// access goes through its lock.
#pragma once
#include <cstdint>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ldp/mp4_backend.h"

namespace mp4_test {

struct audio_block {
  int64_t pts = 0;
  int rate = 44100;
  int channels = 2;
  std::vector<int16_t> samples;  // interleaved
};

struct script {
  std::mutex lock;
  // Video.
  bool video_opens = true;
  mp4::stream_info info{16, 16, 1, 1, 29970, 600};
  int64_t first = 0;
  std::vector<int64_t> pictures;  // time stamps in the order they are decoded
  size_t key_interval = 12;       // pictures 0, 12, 24 ... are key pictures
  size_t next_picture = 0;
  // Audio.
  bool audio_opens = true;
  std::vector<audio_block> blocks;
  size_t next_block = 0;
  int reads_to_fail = 0;  // the next reads give nothing (negative)
  // Reads give nothing (after a millisecond) while this many blocks have been read: the test holds
  // the worker back until it lets the next block go.
  size_t blocks_allowed = SIZE_MAX;
  // Every call: "video_open", "video_seek 33366700", "audio_read" ...
  std::vector<std::string> calls;
};

// Back to an empty script.
script& fresh_script();
script& current_script();
std::vector<std::string> calls();

// Time stamps of `count` pictures at `fps` from `first_us`, rounded to µs.
std::vector<int64_t> picture_times(int count, double fps, int64_t first_us = 0);
// A block of `frames` frames whose samples count up from `first_value` (the same on every channel).
audio_block counting_block(int64_t pts, int frames, int rate, int channels, int first_value = 0);

std::unique_ptr<mp4_backend> make_scripted_backend();

}  // namespace mp4_test
