#include "sound/samples.h"

#include <algorithm>
#include <deque>
#include <mutex>

#include "ground/log.h"

namespace samples {
namespace {

struct channel_s {
  Uint8* data = nullptr;
  Uint32 length = 0;
  Uint32 channels = 0;
  Uint32 position = 0;  // byte offset of the next frame
  bool playing = false;
  bool end_early = false;
  finished_fn finished = nullptr;  // cleared once queued: a play announces its end only once
};

struct finished_event {
  finished_fn callback;
  Uint8* data;
  Uint32 channel;
};

std::mutex player_mutex;
channel_s channels[channel_count];
std::deque<finished_event> finished_queue;
unsigned int next_channel = 0;

int read_sample(const Uint8* bytes) { return Sint16(Uint16(bytes[0] | (bytes[1] << 8))); }
void add_saturated(Uint8* bytes, int value) {
  const int sum = std::clamp(read_sample(bytes) + value, -32768, 32767);
  bytes[0] = Uint8(sum);
  bytes[1] = Uint8(sum >> 8);
}

void finish(channel_s& ch, unsigned int number) {
  ch.playing = false;
  if (ch.finished) finished_queue.push_back({ch.finished, ch.data, number});
  ch.finished = nullptr;
}

// Adds the channel's frames to `frames` output frames. A frame is read only when all of it lies
// inside the sample, so a length that is not a whole number of frames ends before its partial
// frame.
void mix_channel(channel_s& ch, unsigned int number, Uint8* dest, Uint32 frames) {
  if (ch.end_early) {
    ch.position = ch.length;
    finish(ch, number);
    return;
  }
  const Uint32 frame_bytes = ch.channels * 2;
  for (Uint32 f = 0; f < frames; ++f) {
    if (ch.position >= ch.length || ch.length - ch.position < frame_bytes) {
      finish(ch, number);
      return;
    }
    const Uint8* in = ch.data + ch.position;
    Uint8* out = dest + f * 4;
    add_saturated(out, read_sample(in));
    add_saturated(out + 2, read_sample(ch.channels == 2 ? in + 2 : in));
    ch.position += frame_bytes;
  }
}

int find_free_channel() {
  for (unsigned int i = 0; i < channel_count; ++i) {
    const unsigned int c = (next_channel + i) % channel_count;
    if (!channels[c].playing) return int(c);
  }
  return -2;
}

}  // namespace

// Logged from the operation itself, so that the record names it.
#define REFUSE_OUT_OF_RANGE(channel)                        \
  if ((channel) >= channel_count) {                         \
    LOGE("was called with an out-of-range parameter");      \
    return false;                                           \
  }

int play(Uint8* data, Uint32 length, unsigned int count, int channel, finished_fn finished) {
  if (count != 1 && count != 2) return -1;
  if (channel >= int(channel_count)) return -1;
  if (channel < 0) {
    channel = find_free_channel();
    if (channel < 0) return channel;
    next_channel = (unsigned(channel) + 1) % channel_count;
  }
  channels[channel] = {data, length, count, 0, true, false, finished};
  return channel;
}

void stop_all() {
  for (channel_s& ch : channels)
    if (ch.playing) ch.end_early = true;
}

bool end_early(unsigned int channel) {
  REFUSE_OUT_OF_RANGE(channel)
  channels[channel].end_early = true;
  return true;
}

bool set_state(unsigned int channel, bool playing) {
  REFUSE_OUT_OF_RANGE(channel)
  channels[channel].playing = playing;
  return true;
}

bool is_playing(unsigned int channel) {
  REFUSE_OUT_OF_RANGE(channel)
  return channels[channel].playing;
}

void run_finished_callbacks() {
  // Each entry leaves the queue before its callback runs, so a callback that drains the queue
  // itself can never see its own entry again.
  while (!finished_queue.empty()) {
    const finished_event event = finished_queue.front();
    finished_queue.pop_front();
    event.callback(event.data, event.channel);
  }
}

int initialize(Uint32) {
  for (channel_s& ch : channels) ch = channel_s{};
  next_channel = 0;
  return 0;
}

void shutdown(int) {}

void stream(Uint8* dest, int bytes, int) {
  std::lock_guard lock(player_mutex);
  std::fill_n(dest, bytes, Uint8(0));
  const Uint32 frames = Uint32(bytes) / 4;
  if (frames == 0) return;
  for (unsigned int n = 0; n < channel_count; ++n)
    if (channels[n].playing) mix_channel(channels[n], n, dest, frames);
}

void reset() {
  std::lock_guard lock(player_mutex);
  initialize(0);
  finished_queue.clear();
}

}  // namespace samples
