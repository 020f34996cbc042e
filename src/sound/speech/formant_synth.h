// The frame synthesizer: a formant synthesizer of the cascade/parallel kind run in its
// all-parallel configuration with a natural glottal source. Each frame of 40 parameters becomes
// 110 samples (10 ms) at 11025 Hz: a glottal pulse generator at four times the sample rate, a
// noise generator, second-order resonators and an anti-resonator, a final low-pass and gain.
#pragma once
#include "platform/sdl3.h"

namespace tqsynth {

constexpr int internal_rate = 11025;
constexpr int samples_per_frame = 110;

// One frame of synthesis parameters: frequencies and bandwidths in Hz, amplitudes in dB.
struct frame {
  Sint32 f0_tenths;  // pitch in tenths of Hz; 0 is unvoiced
  Sint32 voicing_db;
  Sint32 f1_hz, b1_hz, f2_hz, b2_hz, f3_hz, b3_hz, f4_hz, b4_hz, f5_hz, b5_hz, f6_hz, b6_hz;
  Sint32 nasal_zero_hz, nasal_zero_bw, nasal_pole_hz, nasal_pole_bw;
  Sint32 aspiration_db;
  Sint32 open_phase;  // glottal open phase, samples
  Sint32 breathiness_db;
  Sint32 tilt_db;
  Sint32 frication_db;
  Sint32 skew;  // alternate-period skew, quarter samples
  Sint32 a1_db, b1p_hz, a2_db, b2p_hz, a3_db, b3p_hz, a4_db, b4p_hz, a5_db, b5p_hz, a6_db, b6p_hz;
  Sint32 nasal_amp_db;
  Sint32 bypass_db;
  Sint32 par_voicing_db;
  Sint32 gain_db;
};

constexpr frame default_frame = {1330, 60, 500, 60, 1500, 90, 2800, 150, 3250, 200, 3700, 200, 4990, 500,
                                 270,  100, 270, 100, 0,  30, 0,   10,  0,    0,   0,    80,  0,    200,
                                 0,    350, 0,   500, 0,  600, 0,  800, 0,    0,   0,    62};

// A dB value as a linear amplitude: the table's value for x held to 0..87, times 0.001.
float amplitude_from_db(int db);

// Second-order resonator: y = a x + b y1 + c y2.
struct resonator {
  float a = 0, b = 0, c = 0, y1 = 0, y2 = 0;
  void set(double hz, double bandwidth, double gain, double rate = internal_rate);
  float step(float x);
  void clear() { y1 = y2 = 0; }
};

// Anti-resonator over the input history: y = a x + b x1 + c x2.
struct anti_resonator {
  float a = 0, b = 0, c = 0, x1 = 0, x2 = 0;
  void set(double hz, double bandwidth, double rate = internal_rate);
  float step(float x);
  void clear() { x1 = x2 = 0; }
};

// Once per phrase: the glottal low-pass and cleared filter, pitch, tilt and noise memories. The
// output low-pass, the pulse shaper, the open phase, the skew and the noise sequence go on from
// the previous phrase.
void synth_reset();
// Renders one frame into 110 samples.
void synth_frame(const frame& f, Sint16* out);
// Back to load-time values, the noise sequence included.
void reset_synth_state();

}  // namespace tqsynth
