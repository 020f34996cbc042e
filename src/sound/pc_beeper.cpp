#include "sound/pc_beeper.h"

#include <cstring>
#include <mutex>

#include "sound/chip.h"
#include "sound/pcm.h"

namespace beeper {
namespace {

constexpr Uint32 timer_hz = 1193189;
constexpr Sint16 level = 0x4000;

struct beeper_state {
  int enable = 0;              // port 0x61 bits 0-1; sounds while not 0
  bool divisor_armed = false;  // the next port-0x42 byte is the divisor's low byte
  Uint32 divisor = 0;
  Uint32 half_period = 0;      // output samples per half period
  Uint32 counter = 0;
  Sint16 amplitude = level;
  bool initialized = false;
};

std::mutex beeper_mutex;
beeper_state state;

// As on the 8253, a divisor of 0 counts 65536 clocks.
Uint32 effective_divisor(Uint32 divisor) { return divisor == 0 ? 0x10000 : divisor; }

void latch_high_byte(Uint32 value) {
  state.divisor = (value << 8) | state.divisor;
  const Uint32 hz = timer_hz / effective_divisor(state.divisor);
  state.half_period = (Uint32(sound::output_rate) / hz) >> 1;
}

}  // namespace

int initialize(Uint32) {
  if (state.initialized) return sound::no_instance;
  state.initialized = true;
  return 0;
}

void write_port(Uint32 port, Uint32 value, int) {
  std::lock_guard lock(beeper_mutex);
  value &= 0xFF;
  switch (port) {
    case 0x43:
      if (value == 0xB6) state.divisor_armed = true;
      break;
    case 0x42:
      if (state.divisor_armed) {
        state.divisor = value;
        state.divisor_armed = false;
      } else {
        latch_high_byte(value);
      }
      break;
    case 0x61:
      state.enable = int(value & 3);
      break;
  }
}

void stream(Uint8* dest, int bytes, int) {
  std::lock_guard lock(beeper_mutex);
  if (state.enable == 0) {
    std::memset(dest, 0, std::size_t(bytes));
    return;
  }
  const int frames = bytes / int(sound::bytes_per_frame);
  for (int f = 0; f < frames; ++f) {
    sound::put_frame(dest, f, state.amplitude, state.amplitude);
    if (++state.counter <= state.half_period) continue;
    state.amplitude = Sint16(-state.amplitude);
    // With no half period (no divisor yet, or a tone above 22050 Hz) the level flips every frame;
    // the count starts again so that a later divisor takes effect at once.
    state.counter = state.half_period == 0 ? 0 : state.counter - state.half_period;
  }
}

void reset() {
  std::lock_guard lock(beeper_mutex);
  state = beeper_state{};
}

}  // namespace beeper
