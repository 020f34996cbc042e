#include "sound/dac.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "sound/chip.h"
#include "sound/pcm.h"
#include "ground/log.h"

namespace dac {
namespace {

struct dac_state {
  Uint16 level_table[256] = {};  // level x 128
  Uint8 level = 0;               // the converter's current output
  Uint8 queue[queue_capacity] = {};  // levels of the samples not yet streamed, oldest first
  Uint32 queue_len = 0;
  double samples_per_cycle = 0;
  Uint32 cycles_per_ms = 0;
  Uint32 elapsed_cycles = 0;     // since the last stream call
  Uint32 samples_written = 0;    // queued since the last stream call
};

std::mutex dac_mutex;
dac_state state;

}  // namespace

int initialize(Uint32 hz) {
  if (hz == 0) {
    LOGW("DAC: a clock rate of 0 has no cycles to count");
    return sound::no_instance;
  }
  for (int i = 0; i < 256; ++i) state.level_table[i] = Uint16(i * 128);
  state.cycles_per_ms = hz / 1000;
  state.samples_per_cycle = double(sound::output_rate) / hz;
  return 0;
}

// The previous level lasts until the output sample at which the new one takes effect. A write a
// millisecond or more after the previous one only changes the level: the gap is not counted.
void write(Uint32 cycles, Uint32 level, int) {
  std::lock_guard lock(dac_mutex);
  if (cycles < state.cycles_per_ms) {
    state.elapsed_cycles += cycles;
    const Uint32 target = Uint32(std::trunc(state.elapsed_cycles * state.samples_per_cycle + 0.5));
    if (target >= state.samples_written && state.queue_len < queue_capacity) {
      const Uint32 n = std::min(target - state.samples_written, queue_capacity - state.queue_len);
      std::memset(state.queue + state.queue_len, state.level, n);
      state.queue_len += n;
      state.samples_written += n;
    }
  }
  state.level = Uint8(level);
}

void stream(Uint8* dest, int bytes, int) {
  std::lock_guard lock(dac_mutex);
  const Uint32 frames = Uint32(bytes) / sound::bytes_per_frame;
  for (Uint32 f = 0; f < frames; ++f) {
    const Sint16 value = Sint16(state.level_table[f < state.queue_len ? state.queue[f] : state.level]);
    sound::put_frame(dest, int(f), value, value);
  }
  const Uint32 consumed = std::min(frames, state.queue_len);
  std::memmove(state.queue, state.queue + consumed, state.queue_len - consumed);
  state.queue_len -= consumed;
  state.elapsed_cycles = 0;
  state.samples_written = 0;
}

void reset() {
  std::lock_guard lock(dac_mutex);
  state = dac_state{};
}

}  // namespace dac
