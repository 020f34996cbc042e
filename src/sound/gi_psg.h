// The General Instrument programmable sound generator: three square-wave tone channels, one noise
// generator they share, one 16-step envelope and sixteen 8-bit registers. It renders straight at
// the output rate, so all of its timing is counted in output samples scaled from its clock; the
// three channels are mixed into one signal heard on both sides.
//
// Chip type 4. Drivers write the register their board latched and the byte of the data port with
// sound::write_chip_register(register, value, id).
#pragma once
#include "platform/sdl3.h"

namespace gisound {

// At most four PSGs at once; no board has more than two.
constexpr int max_psgs = 4;

// One PSG. Steps and counters are in quarter samples: 4 units are one output sample.
struct psg_state {
  Uint32 clock_hz = 0;
  Uint8 regs[16] = {};
  Sint32 tone_step[3] = {};     // half period of A, B, C; at least 4
  Sint32 tone_counter[3] = {};  // left in the current half period
  Uint8 noise_period = 0;       // register 6, 5 bits
  Sint32 noise_step = 0;        // between two noise shifts; at least 4
  Sint32 noise_counter = 0;
  Sint32 noise_sign = 1;
  // Register 7 decoded: element i is set when bit 7 - i is clear. [0] port B, [1] port A
  // directions, [2..4] noise C, B, A, [5..7] tone C, B, A enabled.
  bool mixer_enable[8] = {};
  Uint8 amplitude[3] = {};       // 0..15, fixed or the envelope's level
  Sint32 sign[3] = {1, 1, 1};    // square output of A, B, C
  bool envelope_mode[3] = {};    // the channel follows the envelope
  Sint32 envelope_step = 0;      // per envelope step; at least 4
  bool envelope_cycle_done = false;
  Uint8 envelope_level = 0;
  Sint32 envelope_counter = 0;
  Uint8 envelope_position = 0;   // step within the current 16-step cycle
  bool envelope_continue = false, envelope_attack = false, envelope_alternate = false, envelope_hold = false;
  Uint8 port_a = 0, port_b = 0;  // registers 14 and 15, kept but silent
  Uint32 noise_lfsr = 0;         // 17 bits
};

// The chip callbacks. initialize returns the new PSG's number, or -1 when all four are in use
// or the clock is 0.
int initialize(Uint32 clock_hz);
void shutdown(int internal_id);
void write_register(Uint32 reg, Uint32 value, int internal_id);
void stream(Uint8* dest, int bytes, int internal_id);
// Frees every PSG; numbering starts at 0 again.
void reset();

// The PSG with that number, or null; for inspection.
const psg_state* instance(int internal_id);

}  // namespace gisound
