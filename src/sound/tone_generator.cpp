/*
 * Mixes four square-wave voices into stereo frames. write_frequency turns Hz into the length of a
 * half cycle; stream counts that down frame by frame and flips the voice's sign when it runs out.
 * These two and reset share the voices under one mutex.
 */
#include "sound/tone_generator.h"

#include <mutex>

#include "sound/chip.h"
#include "sound/pcm.h"
#include "ground/log.h"

namespace tonegen {
namespace {

// Periods and counters are in quarter samples; a period of 4 or less does not count.
struct voice_s {
  int period = 0;
  int sign = 1;
  int counter = 4;
  Sint16 volume = 0x3FFF;
};

std::mutex tone_mutex;
voice_s voice[voices];
bool initialized = false;

void clear_voices() {
  for (voice_s& v : voice) v = voice_s{};
}

// A quarter of the volume is at most 4095, so two voices add up to 8190 at most and fit a Sint16.
int term(const voice_s& v) { return v.volume * v.sign / 4; }

}  // namespace

int initialize(Uint32) {
  const bool second = initialized;
  clear_voices();
  initialized = true;
  if (!second) return 0;
  LOGE("You can only initialize one 'chip'!");
  return sound::no_instance;
}

void write_frequency(Uint32 v, Uint32 hz, int) {
  std::lock_guard lock(tone_mutex);
  // With an output rate 100 times hz the period is 200, and at 4 per frame the sign flips every 50
  // frames.
  if (v < voices) voice[v].period = hz == 0 ? 0 : int(2 * (Uint32(sound::output_rate) / hz));
}

void stream(Uint8* dest, int bytes, int) {
  std::lock_guard lock(tone_mutex);
  const int frames = bytes / int(sound::bytes_per_frame);
  for (int f = 0; f < frames; ++f) {
    sound::put_frame(dest, f, Sint16(term(voice[2]) + term(voice[0])), Sint16(term(voice[3]) + term(voice[1])));
    for (voice_s& v : voice) {
      if (v.period > 4) v.counter -= 4;
      if (v.counter >= 1) continue;
      v.counter += v.period;
      v.sign = -v.sign;
    }
  }
}

void reset() {
  std::lock_guard lock(tone_mutex);
  clear_voices();
  initialized = false;
}

}  // namespace tonegen
