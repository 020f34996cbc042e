// Joins the chips' buffers into the front end's stereo stream, with the chips' volumes, and keeps
// what a pull did not consume for the next one.
#pragma once
#include "platform/sdl3.h"

namespace sound {

// Writes `bytes` bytes (whole stereo frames, at most 8192) to `dest`, taking frame f of every chip
// from byte 4f of its buffer.
using mixer_fn = void (*)(void* dest, int bytes);

void mix_silence(void* dest, int bytes);
// The head chip's buffer as it is; chosen only when one chip plays at full volume.
void mix_copy_single(void* dest, int bytes);
// The chips added with saturation; chosen when every volume is full.
void mix_sum(void* dest, int bytes);
// Each chip's samples scaled by its effective volume / 64, then added with saturation.
void mix_scaled(void* dest, int bytes);

// Recomputes every chip's effective volume from its own and its class's master volume and picks
// the cheapest mixer that gives the right result.
void select_mixer();
// The silence mixer while muted, else select_mixer.
void reselect_mixer();
mixer_fn current_mixer();

// Master volumes (0..64) of the disc soundtrack and of every other chip; false when out of range
// (logged, nothing changes).
bool set_vldp_master(unsigned int volume);
bool set_nonvldp_master(unsigned int volume);
unsigned int vldp_master();
unsigned int nonvldp_master();
void set_muted(bool muted);
bool muted();

// From shut-down until the next start every pull is silent.
void stop_stream();
void start_stream();

// Fills `frames` stereo frames: the chips are topped up to the request, mixed, and what each holds
// beyond it moves to the start of its buffer. At most 2048 frames are mixed; any further frames
// are zero, and so is everything while `running` is false or the stream is stopped.
void pull(Sint16* dest, unsigned int frames, bool running);

// Puts the mixer back to its load-time values.
void reset_mixer();

}  // namespace sound
