// The parameter tracker: turns an element sequence (element index, frames, stress; three bytes
// per element) into synthesis frames by interpolating each parameter between neighbouring
// elements by their ranks and transition durations, with a pitch contour from the stress levels,
// and renders them.
#pragma once
#include "platform/sdl3.h"

namespace tqsynth {

// Renders every frame of the sequence (110 samples each) into `out`, which has room for them;
// returns the number of samples written.
int render_elements(Uint32 bytes, const Uint8* elements, Sint16* out);

// The pitch the contour is built around, in tenths of Hz (the default frame's pitch).
void set_base_pitch(Sint32 f0_tenths);
// The default frame's spectral tilt in dB.
void set_tilt(Sint32 tilt_db);
// Back to the default frame.
void reset_tracker();

}  // namespace tqsynth
