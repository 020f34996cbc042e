/*
 * Register writes set steps, levels and mixer switches, and the stream turns them into samples by
 * running counters down. Steps and counters are in quarters of an output sample, so each frame
 * takes 4 off every counter, and one that reaches 0 or less triggers its event and is refilled by
 * its step. write_register, stream and reset hold psg_mutex; the helpers that change a chip's
 * state rely on their caller for that.
 */
#include "sound/gi_psg.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

#include "sound/chip.h"
#include "sound/pcm.h"
#include "ground/log.h"

namespace gisound {
namespace {

// Amplitude of each 4-bit level: 3 dB apart, as on the chip.
constexpr Sint16 volume_table[16] = {0,    256,  310,  512,  621,  1024,  1241,  2048,
                                     2482, 4096, 4964, 8192, 9929, 16384, 23170, 32767};
// A step never goes below one output sample; a huge period on a slow clock is held to a count the
// counters can add without overflowing.
constexpr Sint32 min_step = 4;
constexpr double max_step = double(1 << 30);

std::mutex psg_mutex;
std::unique_ptr<psg_state> psgs[max_psgs];
// The highest number handed out. A shutdown empties its slot without lowering this, so numbers are
// not reused until reset.
int last_psg = -1;

// Clamped while still a double, so the cast to Sint32 cannot overflow.
Sint32 to_step(double quarter_samples) {
  return Sint32(std::clamp(std::trunc(quarter_samples), double(min_step), max_step));
}

// A tone or noise half period of `period` chip units: 16 clock cycles each.
Sint32 tone_step(Uint32 period, Uint32 clock_hz) {
  // With a 1764000 Hz clock (40 cycles per sample) and period 100 this gives 80 quarters: the sign
  // flips every 20 samples, a wave of 40.
  return to_step(period * 16.0 * double(sound::output_rate) / clock_hz * 2 + 0.5);
}

// One of the envelope's 16 steps lasts 16 x period clock cycles (11289600 = 256 x 44100).
Sint32 envelope_step(Uint32 period, Uint32 clock_hz) { return to_step(period * 11289600.0 / clock_hz * 0.25 + 0.5); }

// A new step keeps the elapsed part of the current half period.
void change_step(Sint32& step, Sint32& counter, Sint32 new_step) {
  // With step 80 and counter 30, 50 quarters have passed; a new step of 60 leaves 10. A result of
  // 0 or less makes the next frame flip the sign.
  counter += new_step - step;
  step = new_step;
}

psg_state* find(int id) { return id >= 0 && id < max_psgs ? psgs[id].get() : nullptr; }

// A 0 bit enables. The array runs from the top bit down, so channel c's tone (bit c) is entry 7 -
// c and its noise (bit 3 + c) is entry 4 - c.
void write_mixer(psg_state& p, Uint8 value) {
  // Read before the loop overwrites it. Only when channel 0's tone was off do the tones now
  // enabled restart together, in phase; otherwise their phases run on.
  const bool tone_a_was_off = !p.mixer_enable[7];
  for (int i = 0; i < 8; ++i) p.mixer_enable[i] = !(value & (1 << (7 - i)));
  if (!tone_a_was_off) return;
  for (int c = 0; c < 3; ++c) {
    if (!p.mixer_enable[7 - c]) continue;
    p.sign[c] = 1;
    p.tone_counter[c] = p.tone_step[c];
  }
}

void write_to(psg_state& p, Uint32 reg, Uint8 value) {
  // Stored first, because the period cases below combine both bytes from `regs`: 44 in the low one
  // and 1 in the high one make 300.
  p.regs[reg] = value;
  switch (reg) {
    case 0: case 1: case 2: case 3: case 4: case 5: {
      const int c = int(reg / 2);
      const Uint32 period = p.regs[2 * c] + 256u * p.regs[2 * c + 1];
      change_step(p.tone_step[c], p.tone_counter[c], tone_step(period, p.clock_hz));
      break;
    }
    case 6:
      p.noise_period = value & 0x1F;
      change_step(p.noise_step, p.noise_counter, tone_step(p.noise_period, p.clock_hz));
      p.noise_sign = 1;
      break;
    case 7:
      write_mixer(p, value);
      break;
    case 8: case 9: case 10: {
      const int c = int(reg - 8);
      p.envelope_mode[c] = value & 0x10;
      // A fixed level applies at once; in envelope mode the old amplitude stays until the next
      // envelope step.
      if (!p.envelope_mode[c]) p.amplitude[c] = value & 0x0F;
      break;
    }
    // A write to either byte restarts the envelope at the beginning of its first cycle.
    case 11: case 12:
      p.envelope_step = envelope_step(p.regs[11] + 256u * p.regs[12], p.clock_hz);
      p.envelope_counter = p.envelope_step;
      p.envelope_position = 0;
      p.envelope_cycle_done = false;
      break;
    case 13:
      p.envelope_hold = value & 1;
      p.envelope_alternate = value & 2;
      p.envelope_attack = value & 4;
      p.envelope_continue = value & 8;
      break;
    case 14: p.port_a = value; break;
    case 15: p.port_b = value; break;
  }
}

// The level for step p of the current cycle: the first cycle after a restart always ramps; later
// cycles repeat, reverse, hold or fall silent as the shape bits say.
Uint8 envelope_level_at(const psg_state& p, Uint8 position) {
  const Uint8 forward = p.envelope_attack ? position : Uint8(15 - position);
  const Uint8 reverse = Uint8(15 - forward);
  if (!p.envelope_cycle_done) return forward;
  if (!p.envelope_continue) return 0;
  // Holding without alternation keeps the last level of the ramp: 15 after an attack, 0 after a
  // decay.
  if (p.envelope_hold) return p.envelope_alternate ? (p.envelope_attack ? 0 : 15) : p.envelope_level;
  return p.envelope_alternate ? reverse : forward;
}

void step_envelope(psg_state& p) {
  p.envelope_level = envelope_level_at(p, p.envelope_position);
  for (int c = 0; c < 3; ++c)
    if (p.envelope_mode[c]) p.amplitude[c] = p.envelope_level;
  p.envelope_counter += p.envelope_step;
  if (++p.envelope_position <= 15) return;
  p.envelope_position = 0;
  const bool reverses = p.envelope_alternate && p.envelope_continue && !p.envelope_hold;
  // For a reversing shape the flag toggles, so forward and reversed ramps take turns as a
  // triangle. For other shapes it stays true after the first cycle.
  p.envelope_cycle_done = !(p.envelope_cycle_done && reverses);
}

// The inverted feedback lets a register of 0 start itself: the first shift brings a 1 in at bit
// 16. The sign flips when the new bit 0 is 1 rather than copying that bit.
void shift_noise(psg_state& p) {
  p.noise_counter += p.noise_step;
  // 17 bits fed with the inverted exclusive-or of bits 0 and 3.
  p.noise_lfsr = ((~(p.noise_lfsr ^ (p.noise_lfsr >> 3)) & 1u) << 16) | (p.noise_lfsr >> 1);
  if (p.noise_lfsr & 1) p.noise_sign = -p.noise_sign;
}

Sint16 render_frame(psg_state& p) {
  int sum = 0;
  for (int c = 0; c < 3; ++c) {
    // A disabled source counts as a constant 1, so a channel with both off puts out its level
    // steadily. With both on, the two signs give plus the level, 0 or minus the level.
    const int tone = p.mixer_enable[7 - c] ? p.sign[c] : 1;
    const int noise = p.mixer_enable[4 - c] ? p.noise_sign : 1;
    sum += volume_table[p.amplitude[c]] * (tone + noise) / 2;
  }
  // Counters run for disabled sources too, so their phase moves on while they are muted.
  for (int c = 0; c < 3; ++c) p.tone_counter[c] -= 4;
  p.noise_counter -= 4;
  p.envelope_counter -= 4;
  for (int c = 0; c < 3; ++c) {
    if (p.tone_counter[c] > 0) continue;
    p.sign[c] = -p.sign[c];
    // Adding the step, not assigning it, carries the overshoot: a step of 10 flips after 3
    // samples, then 2, averaging 2.5.
    p.tone_counter[c] += p.tone_step[c];
  }
  if (p.noise_counter <= 0) shift_noise(p);
  if (p.envelope_counter <= 0) step_envelope(p);
  // Three channels at full level sum to 98301, beyond 16 bits; the division brings that back to
  // 32767.
  return Sint16(sum / 3);
}

}  // namespace

int initialize(Uint32 clock_hz) {
  if (last_psg + 1 >= max_psgs) {
    LOGW("GI Sound: no room for another chip (at most %d)", max_psgs);
    return sound::no_instance;
  }
  if (clock_hz == 0) {
    LOGW("GI Sound: a chip needs a clock rate");
    return sound::no_instance;
  }
  auto p = std::make_unique<psg_state>();
  p->clock_hz = clock_hz;
  // The same step that a period of 0 gives.
  for (Sint32& step : p->tone_step) step = min_step;
  p->noise_step = min_step;
  p->envelope_step = min_step;
  psgs[++last_psg] = std::move(p);
  LOGD("GI Sound chip initialized at %d Hz", int(clock_hz));
  return last_psg;
}

void shutdown(int internal_id) {
  if (internal_id >= 0 && internal_id < max_psgs) psgs[internal_id].reset();
}

void write_register(Uint32 reg, Uint32 value, int internal_id) {
  std::lock_guard lock(psg_mutex);
  psg_state* p = find(internal_id);
  if (p && reg < 16) write_to(*p, reg, Uint8(value));
}

void stream(Uint8* dest, int bytes, int internal_id) {
  std::lock_guard lock(psg_mutex);
  psg_state* p = find(internal_id);
  const int frames = bytes / int(sound::bytes_per_frame);
  for (int f = 0; f < frames; ++f) {
    // A missing instance renders silence, so the requested frames are still filled.
    const Sint16 sample = p ? render_frame(*p) : Sint16(0);
    sound::put_frame(dest, f, sample, sample);
  }
}

// Numbering starts again at 0, so instance numbers from before the reset must no longer be used.
void reset() {
  std::lock_guard lock(psg_mutex);
  for (auto& p : psgs) p.reset();
  last_psg = -1;
}

const psg_state* instance(int internal_id) { return find(internal_id); }

}  // namespace gisound
