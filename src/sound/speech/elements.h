// The synthesis elements: each a set of 19 acoustic parameter targets with the transition rules
// that join it to its neighbours. A phone stands for a short sequence of elements.
#pragma once
#include "platform/sdl3.h"

namespace tqsynth {

// The parameters, in table order (units as in the synthesis frame).
enum track_id : int {
  nasal_zero_track,  // Hz
  f1_track, f2_track, f3_track,  // formant frequencies, Hz
  b1_track, b2_track, b3_track,  // formant bandwidths, Hz
  nasal_amp_track,   // dB; not rendered
  a1_track, a2_track, a3_track, a4_track, a5_track, a6_track,  // parallel formant amplitudes, dB
  bypass_track, voicing_track, breathiness_track, aspiration_track, frication_track,  // dB
  track_count
};

// A parameter's target inside the element and its value at a boundary: fixed + proportion x (the
// neighbour's steady) / 100, reached over `external_duration` frames when the element dominates
// from outside and `internal_duration` when it dominates from inside (0: the boundary value is
// the neighbour's steady).
struct track {
  float steady = 0;
  float fixed = 0;
  Sint8 proportion = 0;
  Sint8 external_duration = 0;
  Sint8 internal_duration = 0;
};

constexpr Uint32 feature_vowel = 0x10000000;

struct element {
  const char* name = "";
  Sint8 rank = 0;  // the element with the higher rank shapes the transition between two
  Sint8 duration = 0;
  Sint8 duration_alt = 0;
  Uint32 features = 0;
  track tracks[track_count] = {};

  bool is_vowel() const { return features & feature_vowel; }
  // Frames the element lasts in a phrase.
  int frames() const { return (duration + duration_alt) / 2; }
};

constexpr int g_element_count = 69;
extern const element g_elements[g_element_count];
// Element 0 is END: the neighbour before the first and after the last element of a phrase.
constexpr Uint8 end_element = 0;

// The element of that exact name, or null.
const element* find_element(const char* name);

}  // namespace tqsynth
