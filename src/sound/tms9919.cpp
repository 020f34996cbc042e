#include "sound/tms9919.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "sound/chip.h"

namespace {

constexpr int rate = sound::output_rate;
constexpr int noise_channel = 3;
// Output level by attenuation, in units of 256 (the high byte of a sample).
constexpr int amplitude_table[16] = {32, 25, 20, 16, 12, 10, 8, 6, 5, 4, 3, 2, 2, 1, 1, 0};

// Adds `amplitude` to the high byte of `frames` frames from `first`, saturating: four voices at
// full level reach 128, which a byte cannot hold. Both sides stay equal; the low bytes stay 0.
void add_run(Uint8* dest, int first, int frames, int amplitude) {
  for (int f = first; f < first + frames; ++f) {
    Uint8* frame = dest + f * int(sound::bytes_per_frame);
    const int high = std::clamp(int(Sint8(frame[1])) + amplitude, -128, 127);
    frame[1] = frame[3] = Uint8(Sint8(high));
  }
}

}  // namespace

void cTMS9919::set_noise(int feedback, int rate_code) {
  noise_feedback = feedback;
  noise_rate = rate_code;
  frequency[noise_channel] = rate_code == 3 ? frequency[2] : int(clock_hz >> (9 + rate_code));
}

void cTMS9919::set_frequency(int channel, int hz) { frequency[channel] = hz; }

void cTMS9919::set_attenuation(int channel, int value) { attenuation[channel] = value; }

void cTMS9919::write(Uint8 byte) {
  if (latch & 0xFF00) {
    const unsigned divider = ((unsigned(byte) << 4) & 0x3F0) | (unsigned(latch) & 0x0F);
    if (divider != 0) set_frequency((latch >> 5) & 3, int(clock_hz / (divider * 32)));
    latch = 0;
  } else if (byte & 0x10) {
    set_attenuation((byte >> 5) & 3, byte & 0x0F);
  } else if (((byte >> 5) & 3) == noise_channel) {
    set_noise((byte >> 2) & 1, byte & 3);
  } else {
    latch = byte | 0xFF00;
  }
}

void cTMS9919::set_clock(Uint32 hz) { clock_hz = hz; }

// The wave keeps its sign when its level changes.
void cSdlTMS9919::refresh_amplitude(int channel) {
  const int level = amplitude_table[attenuation[channel]];
  voice[channel].amplitude = voice[channel].amplitude <= 0 ? -level : level;
}

void cSdlTMS9919::update_noise_voice() {
  voice_s& noise = voice[noise_channel];
  if (frequency[noise_channel] == 0) {
    noise.half_period = 0;
    return;
  }
  refresh_amplitude(noise_channel);
  noise.half_period = float(rate) / float(frequency[noise_channel]);
}

// A new setting counts as unchanged only when it leaves the shift frequency as it was too: the
// first noise byte after the clock is set must start the noise even when it repeats the
// power-on feedback and rate.
void cSdlTMS9919::set_noise(int feedback, int rate_code) {
  const int old_feedback = noise_feedback, old_rate = noise_rate, old_hz = frequency[noise_channel];
  cTMS9919::set_noise(feedback, rate_code);
  if (feedback == old_feedback && rate_code == old_rate && frequency[noise_channel] == old_hz) return;
  if (feedback != old_feedback) lfsr = initial_lfsr;
  feedback_mask = feedback == 1 ? white_mask : periodic_mask;
  update_noise_voice();
}

void cSdlTMS9919::set_frequency(int channel, int hz) {
  if (hz == frequency[channel]) return;
  cTMS9919::set_frequency(channel, hz);
  if (hz > 0 && hz < rate / 2) {
    refresh_amplitude(channel);
    voice[channel].half_period = float(rate / hz) * 0.5f;
  } else {
    voice[channel].half_period = 0;
  }
  if (channel == 2 && noise_rate == 3) {
    frequency[noise_channel] = frequency[2];
    update_noise_voice();
  }
}

void cSdlTMS9919::set_attenuation(int channel, int value) {
  if (value == attenuation[channel]) return;
  cTMS9919::set_attenuation(channel, value);
  refresh_amplitude(channel);
}

void cSdlTMS9919::shift_noise() {
  if (lfsr & 1) {
    voice[noise_channel].amplitude = -voice[noise_channel].amplitude;
    lfsr = lfsr == feedback_mask ? 1946 : (lfsr ^ feedback_mask) >> 1;
  } else {
    lfsr >>= 1;
  }
}

// Each voice adds its level to whole runs of frames between two flips, so the cost is frames plus
// flips; fractional periods carry over from run to run and from call to call.
void cSdlTMS9919::generate(Uint8* dest, int bytes) {
  std::memset(dest, 0, std::size_t(bytes));
  const int frames = bytes / int(sound::bytes_per_frame);
  for (int v = 0; v < 4; ++v) {
    voice_s& vc = voice[v];
    if (attenuation[v] == 15 || vc.half_period < 1) continue;
    int left = frames, position = 0;
    for (;;) {
      if (vc.remaining < 1) {
        if (v == noise_channel)
          shift_noise();
        else
          vc.amplitude = -vc.amplitude;
        vc.remaining += vc.half_period;
      }
      if (left < 1) break;
      const int run = std::min(int(vc.remaining), left);
      add_run(dest, position, run, vc.amplitude);
      vc.remaining -= float(run);
      left -= run;
      position += run;
    }
  }
}

namespace {

constexpr int max_tms9919 = 2;
std::mutex tms_mutex;
std::unique_ptr<cSdlTMS9919> instances[max_tms9919];
int created = 0;

cSdlTMS9919* find(int id) { return id >= 0 && id < max_tms9919 ? instances[id].get() : nullptr; }

}  // namespace

int tms9919_chip_init(Uint32 hz) {
  if (created >= max_tms9919) return sound::no_instance;
  instances[created] = std::make_unique<cSdlTMS9919>();
  instances[created]->set_clock(hz);
  return created++;
}

void tms9919_chip_write(Uint8 byte, int internal_id) {
  std::lock_guard lock(tms_mutex);
  if (cSdlTMS9919* chip = find(internal_id)) chip->write(byte);
}

void tms9919_chip_stream(Uint8* dest, int bytes, int internal_id) {
  std::lock_guard lock(tms_mutex);
  if (cSdlTMS9919* chip = find(internal_id))
    chip->generate(dest, bytes);
  else
    std::memset(dest, 0, std::size_t(bytes));
}

void tms9919_chip_shutdown(int internal_id) {
  if (internal_id >= 0 && internal_id < max_tms9919) instances[internal_id].reset();
}

void tms9919_chip_reset() {
  std::lock_guard lock(tms_mutex);
  for (auto& chip : instances) chip.reset();
  created = 0;
}
