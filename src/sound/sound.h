// The sound system as the rest of the core sees it: start and stop, options, the chip list that
// drivers and the laserdisc player add their chips to, writes and volumes, the per-millisecond
// step the CPU scheduler calls, the game's samples and the per-frame pull of the front end.
//
// Everything here runs on the front-end thread (inside the engine coroutine or in the frame
// call), so none of it takes a lock; each chip kind locks its own callbacks.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sdl3.h"
#include "sound/chip.h"
#include "sound/chip_kinds.h"
#include "sound/sample_files.h"

namespace sound {

// Start of a run, after the game object (and with it the driver's chips) exists: fills the
// output format, loads the game's samples, mutes when starting silent, adds the sample player and
// initialises every chip in the list. With sound disabled it does nothing and succeeds. False
// when a sample could not be loaded.
bool init();
// End of a run: shuts every chip down and frees it, frees the samples; from then on every pull
// is silent until the next init.
void shutdown();
bool is_initialised();
// Puts the whole sound system back to its load-time state (options, volumes, mute, chips,
// samples, channels); chip ids go on counting. Shuts down first when still running.
void reset();

// Options, set before init ("-nosound", "-startsilent").
void set_enabled(bool enabled);
bool is_enabled();
void set_start_silent(bool start_silent);
bool get_start_silent();
// Mutes or unmutes the output; the chips go on running either way.
void set_mute(bool muted);

// Adds a chip of the candidate's type and clock (nothing else of it is read) and returns its id;
// ids count up from 0 for the life of the process. An unknown type logs, raises the quit flag and
// stays in the list without callbacks. The chip's instance is created by init; later chips
// need no init (the disc soundtrack).
Uint32 add_chip(const chip* candidate);
// Shuts down and frees the chip; false when no chip has that id.
bool delete_chip(Uint32 id);
// The chip with that id, or null.
const chip* find_chip(Uint32 id);

// After every emulated millisecond: renders 176 bytes into each per-millisecond chip with room.
void step_chips_1ms();
// Writes to the chips whose id matches in its low 8 bits; nothing before init.
void write_chip_register(Uint32 a, Uint32 b, Uint8 id);
void write_chip_byte(Uint8 id, Uint8 value);

// A chip's own volume per side (0 left, 1 right), 0..64; a bad channel or volume logs and raises
// the quit flag.
void set_chip_volume(chip* c, unsigned int channel, unsigned int volume);
void set_chip_volume_by_id(Uint8 id, unsigned int channel, unsigned int volume);
// Master volumes, 0..64, of the disc soundtrack and of every other chip; above 64 logs a warning
// and is ignored.
void set_chip_vldp_volume(unsigned int volume);
void set_chip_nonvldp_volume(unsigned int volume);
unsigned int get_chip_vldp_volume();
unsigned int get_chip_nonvldp_volume();

// The output format (signed 16-bit little-endian, 2 channels, 44100 Hz) once init has run; all
// zero before and with sound disabled.
SDL_AudioSpec* get_audio_spec();

// Plays the game's sample `index` on any free channel; false with sound disabled or an index of
// 50 or more. A sample that finds no free channel is dropped.
bool play_sample(unsigned int index);
// Plays "sound/grumble.wav" as stereo on any free channel; false with sound disabled.
bool play_grumble();

// Fills `frames` interleaved stereo frames for the front end: the first 2048 mixed, the rest
// zero; all zero while sound is not running.
void lr_pull_audio(int16_t* buffer, unsigned int frames);

}  // namespace sound
