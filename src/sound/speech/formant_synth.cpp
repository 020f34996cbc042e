/*
 * Renders synthesis frames into 16-bit samples. A glottal pulse and a noise generator feed a nasal
 * zero and pole, then six resonators side by side and a direct bypass path, whose sum passes an
 * output low-pass. One static state holds everything, so only one utterance can be in progress,
 * and filter memories carry over between frames. synth_reset must run before the first frame,
 * because nothing else sets the glottal low-pass. Filters and noise gains change at the frame
 * start, while pitch, voicing, breathiness and open phase wait for the next pitch period.
 */
#include "sound/speech/formant_synth.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace tqsynth {
namespace {

// Amplitude x 1000 of each dB value 0..87: 6 dB doubles it.
constexpr Sint16 db_table[] = {
    0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     6,     7,
    8,     9,     10,    11,    13,    14,    16,    18,    20,    22,    25,    28,    32,    35,    40,
    45,    51,    57,    64,    71,    80,    90,    101,   114,   128,   142,   159,   179,   202,   227,
    256,   284,   318,   359,   405,   455,   512,   568,   638,   719,   811,   911,   1024,  1137,  1276,
    1438,  1622,  1823,  2048,  2273,  2552,  2875,  3244,  3645,  4096,  4547,  5104,  5751,  6488,  7291,
    8192,  9093,  10207, 11502, 12976, 14582, 16384, 18350, 20644, 23429, 26214, 29491, 32767};
// The length must match the clamp in amplitude_from_db. Entries 0 to 12 are zero, so levels below
// 13 dB are silent.
static_assert(std::size(db_table) == 88);

// The natural glottal pulse's slope decrement for open phases of 40 to 263 quarter samples.
constexpr Sint16 pulse_table[] = {
    1200, 1142, 1088, 1038, 991, 948, 907, 869, 833, 799, 768, 738, 710, 683, 658, 634, 612, 590, 570, 551, 533,
    515,  499,  483,  468,  454, 440, 427, 415, 403, 391, 380, 370, 360, 350, 341, 332, 323, 315, 307, 300, 292,
    285,  278,  272,  265,  259, 253, 247, 242, 237, 231, 226, 221, 217, 212, 208, 204, 199, 195, 192, 188, 184,
    180,  177,  174,  170,  167, 164, 161, 158, 155, 153, 150, 147, 145, 142, 140, 137, 135, 133, 131, 128, 126,
    124,  122,  120,  119,  117, 115, 113, 111, 110, 108, 106, 105, 103, 102, 100, 99,  97,  96,  95,  93,  92,
    91,   90,   88,   87,   86,  85,  84,  83,  82,  80,  79,  78,  77,  76,  75,  75,  74,  73,  72,  71,  70,
    69,   68,   68,   67,   66,  65,  64,  64,  63,  62,  61,  61,  60,  59,  59,  58,  57,  57,  56,  56,  55,
    55,   54,   54,   53,   53,  52,  52,  51,  51,  50,  50,  49,  49,  48,  48,  47,  47,  46,  46,  45,  45,
    44,   44,   43,   43,   42,  42,  41,  41,  41,  41,  40,  40,  39,  39,  38,  38,  38,  38,  37,  37,  36,
    36,   36,   36,   35,   35,  35,  35,  34,  34,  33,  33,  33,  33,  32,  32,  32,  32,  31,  31,  31,  31,
    30,   30,   30,   30,   29,  29,  29,  29,  28,  28,  28,  28,  27,  27};
// Entries fall as the inverse square of the open phase, which keeps the pulse about equally deep
// at closure: 1200 x 40 x 40 and 192 x 100 x 100 are both 1920000.
static_assert(std::size(pulse_table) == 224);
constexpr int min_open_phase = 40;

constexpr int sub_steps = 4;  // the glottal source runs at four times the sample rate

struct synth_state {
  resonator glottal_lowpass, nasal_pole, formant[6], output_lowpass;
  anti_resonator nasal_zero;
  int pitch_counter = 0, period = 0;  // quarter samples
  int open_phase_q = 0;
  int noise_half_point = 0;
  float pulse_a = 0, pulse_b = 0, pulse_accumulator = 0;
  float voicing_gain = 0, aspiration_gain = 0, frication_gain = 0, bypass_gain = 0, breathiness_gain = 0;
  float decay = 0, one_minus_decay = 0, tilt_memory = 0;
  float previous_nasal = 0;
  int skew_limit = 0, skew_sign = 1;
  float noise_memory = 0;
  Uint32 noise_state = 5;
  // Of the frame being rendered.
  Sint32 frame_pitch = 0, frame_voicing = 0, frame_breathiness = 0, frame_open_phase = 0, frame_tilt = 0;
};

synth_state s;

void set_tilt() {
  // The two smoothing weights add up to 1, so slow signals keep their level: a tilt of 10 gives
  // 0.33 and 0.67.
  s.decay = 0.033f * float(s.frame_tilt);
  s.one_minus_decay = s.decay > 0 ? 1 - s.decay : 1;
}

// A new pitch period: its length, the voicing and breathiness gains and the pulse's shape.
void period_reset(bool first_sample) {
  if (s.frame_pitch > 0) {
    // 40 is four sub-steps per sample times ten tenths per Hz: a pitch of 1000 (100 Hz) gives
    // internal_rate / 25 quarter samples.
    s.period = 40 * internal_rate / s.frame_pitch;
    s.voicing_gain = amplitude_from_db(s.frame_voicing);
    // Past this count synth_sample halves the noise, so voiced noise pulses with the pitch.
    s.noise_half_point = s.frame_voicing < 1 ? s.period : s.period / 2;
    s.breathiness_gain = amplitude_from_db(s.frame_breathiness) * 0.1f;
    s.open_phase_q = 4 * s.frame_open_phase;
    if (s.open_phase_q >= s.period - 1) s.open_phase_q = s.period - 2;
    // The floor follows the cap and wins if they conflict, since the table has no entry below 40.
    s.open_phase_q = std::max(s.open_phase_q, min_open_phase);
    const int index = std::clamp(s.open_phase_q - min_open_phase, 0, int(std::size(pulse_table)) - 1);
    s.pulse_b = pulse_table[index];
    // The slope starts at a third of its total fall, so the accumulated pulse rises, crosses zero
    // about two thirds of the way through and ends at its negative peak. For 40 sub-steps it
    // starts at 15984 and loses 1200 each time.
    s.pulse_a = s.pulse_b * float(s.open_phase_q) * 0.333f;
    s.skew_limit = std::min(s.skew_limit, s.period - s.open_phase_q);
    // The sign alternates, so a skew of 8 makes periods 8 quarter samples longer and shorter in
    // turn; the limit keeps the shorter one from cutting into the open phase.
    s.period += s.skew_sign * s.skew_limit;
    s.skew_sign = -s.skew_sign;
  } else {
    s.period = 4;
    s.voicing_gain = 0;
    s.noise_half_point = 4;
    s.breathiness_gain = 0;
    s.pulse_a = s.pulse_b = 0;
  }
  // Unpitched periods last one sample, so their tilt is refreshed only at the frame's first
  // sample.
  if (s.period != 4 || first_sample) set_tilt();
}

// One glottal sub-step of the natural source.
float glottal_sub_step(bool first_sample) {
  float pulse = 0;
  if (s.pitch_counter < s.open_phase_q) {
    s.pulse_a -= s.pulse_b;
    s.pulse_accumulator += s.pulse_a;
    pulse = s.pulse_accumulator * 0.028f;
  } else {
    s.pulse_accumulator = 0;
  }
  // The counter is raised below before the next test, so it runs from 1 to period and a period
  // lasts exactly that many sub-steps.
  if (s.pitch_counter >= s.period) {
    s.pitch_counter = 0;
    period_reset(first_sample);
  }
  const float voice = s.glottal_lowpass.step(pulse);
  ++s.pitch_counter;
  return voice;
}

// Integers from the noise generator; 32-bit wrap-around is the sequence's own arithmetic.
int next_noise() {
  s.noise_state = s.noise_state * 1664525u + 1u;
  // The top 14 bits, sign included: -8192 to 8191.
  return Sint32(s.noise_state) >> 18;
}

Sint16 to_sample(float out) {
  // Clamping would let NaN through, and converting it to an integer is undefined.
  if (std::isnan(out)) return 0;
  return Sint16(std::clamp(out, -32767.0f, 32767.0f));
}

Sint16 synth_sample(bool first_sample) {
  const int n = next_noise();
  float noise = float(n) + 0.75f * s.noise_memory;
  s.noise_memory = noise;
  if (s.pitch_counter > s.noise_half_point) noise *= 0.5f;
  const float frication = s.frication_gain * noise;

  float voice = 0;
  // Only the fourth result is kept; the low-pass has run on all four.
  for (int k = 0; k < sub_steps; ++k) voice = glottal_sub_step(first_sample);
  voice = voice * s.one_minus_decay + s.tilt_memory * s.decay;
  s.tilt_memory = voice;
  // Breath noise joins after the tilt smoothing, and only while the glottis is open.
  if (s.pitch_counter < s.open_phase_q) voice += s.breathiness_gain * float(n);

  const float glottal = s.voicing_gain * voice + s.aspiration_gain * noise;
  const float nasal = s.nasal_pole.step(s.nasal_zero.step(glottal));
  float out = s.formant[0].step(nasal);
  // The upper formants and the bypass take the voice's sample-to-sample difference plus frication;
  // formant[0] has taken the voice undifferenced and gets no frication.
  const float source = frication + nasal - s.previous_nasal;
  s.previous_nasal = nasal;
  // Each subtraction flips the sum so far, so neighbours end with opposite signs: +0 -1 +2 -3 +4
  // -5, plus the bypass.
  for (int i = 5; i >= 1; --i) out = s.formant[i].step(source) - out;
  out = s.bypass_gain * source - out;
  return to_sample(s.output_lowpass.step(out));
}

void set_up_frame(const frame& f) {
  s.frame_pitch = f.f0_tenths;
  // A voicing of 62 dB becomes 55, a gain of 0.811.
  s.frame_voicing = std::max(f.voicing_db - 7, 0);
  s.frame_breathiness = f.breathiness_db;
  s.frame_open_phase = f.open_phase;
  s.frame_tilt = f.tilt_db;
  s.aspiration_gain = amplitude_from_db(f.aspiration_db) * 0.05f;
  s.frication_gain = amplitude_from_db(f.frication_db) * 0.25f;
  s.bypass_gain = amplitude_from_db(f.bypass_db) * 0.05f;
  s.skew_limit = f.skew;
  s.nasal_zero.set(f.nasal_zero_hz, f.nasal_zero_bw);
  s.nasal_pole.set(f.nasal_pole_hz, f.nasal_pole_bw, 1);
  const struct {
    Sint32 hz, bandwidth, db;
    float scale;
  } parallel[6] = {{f.f1_hz, f.b1p_hz, f.a1_db, 0.4f},   {f.f2_hz, f.b2p_hz, f.a2_db, 0.15f},
                   {f.f3_hz, f.b3p_hz, f.a3_db, 0.06f},  {f.f4_hz, f.b4p_hz, f.a4_db, 0.04f},
                   {f.f5_hz, f.b5p_hz, f.a5_db, 0.022f}, {f.f6_hz, f.b6p_hz, f.a6_db, 0.03f}};
  // A silent level only zeroes the resonator's input gain; its memory still rings out.
  for (int i = 0; i < 6; ++i)
    s.formant[i].set(parallel[i].hz, parallel[i].bandwidth, amplitude_from_db(parallel[i].db) * parallel[i].scale);
  // Gains up to 3 fall back to a factor of 1.024, the same as a gain of 60.
  s.output_lowpass.set(0, internal_rate, f.gain_db <= 3 ? amplitude_from_db(57) : amplitude_from_db(f.gain_db - 3));
}

}  // namespace

float amplitude_from_db(int db) { return float(db_table[std::clamp(db, 0, 87)]) * 0.001f; }

void resonator::set(double hz, double bandwidth, double gain, double rate) {
  const double r = std::exp(-std::numbers::pi * bandwidth / rate);
  c = float(-r * r);
  b = float(2 * r * std::cos(2 * std::numbers::pi * hz / rate));
  // Makes the response at 0 Hz equal to the requested gain.
  a = float(gain * (1 - double(b) - double(c)));
}

float resonator::step(float x) {
  const float y = a * x + b * y1 + c * y2;
  y2 = y1;
  y1 = y;
  return y;
}

// The exact inverse of a resonator of gain 1, so a zero and a pole with equal frequency and
// bandwidth cancel.
void anti_resonator::set(double hz, double bandwidth, double rate) {
  const double r = std::exp(-std::numbers::pi * bandwidth / rate);
  const double cc = -r * r, bb = 2 * r * std::cos(2 * std::numbers::pi * hz / rate);
  const double a0 = 1 - bb - cc;
  // A zero at 0 Hz with no bandwidth would divide by zero; it passes the signal through.
  if (a0 == 0) {
    a = 1;
    b = c = 0;
    return;
  }
  a = float(1 / a0);
  b = float(-bb / a0);
  c = float(-cc / a0);
}

float anti_resonator::step(float x) {
  const float y = a * x + b * x1 + c * x2;
  x2 = x1;
  x1 = x;
  return y;
}

// Zero counter and period make the first sub-step open a new pitch period. The noise sequence runs
// on.
void synth_reset() {
  s.glottal_lowpass.set(internal_rate * 950 / 10000, internal_rate * 630 / 10000, 1);
  s.glottal_lowpass.clear();
  s.nasal_zero.clear();
  s.nasal_pole.clear();
  for (resonator& r : s.formant) r.clear();
  s.pitch_counter = 0;
  s.period = 0;
  s.tilt_memory = 0;
  s.noise_memory = 0;
  s.previous_nasal = 0;
}

void synth_frame(const frame& f, Sint16* out) {
  set_up_frame(f);
  for (int i = 0; i < samples_per_frame; ++i) out[i] = synth_sample(i == 0);
}

// Also restarts the noise and drops the glottal low-pass's coefficients, so synth_reset must
// follow before the next frame.
void reset_synth_state() { s = synth_state{}; }

}  // namespace tqsynth
