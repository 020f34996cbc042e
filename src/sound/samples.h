// The sample player: 64 channels, each playing one sample from memory, mixed into the player
// chip's buffer when the front end pulls. A sample's owner may ask to hear when it ends; the call
// is queued by the mix and made later by run_finished_callbacks, never inside the mix.
#pragma once
#include "platform/sdl3.h"

namespace samples {

constexpr unsigned int channel_count = 64;

// Receives the ended sample's data pointer and its channel.
using finished_fn = void (*)(Uint8* data, unsigned int channel);

// Starts `length` bytes of 44100 Hz signed 16-bit little-endian audio of 1 or 2 interleaved
// channels on `channel` (0..63, whatever it is doing) or, for a negative channel, on the next free
// channel after the one last chosen. Returns the channel; -1 for a bad channel count or channel,
// -2 when every channel is busy. The data is not copied: its owner keeps it alive until the
// finished callback has run.
int play(Uint8* data, Uint32 length, unsigned int channels, int channel, finished_fn finished);
// Ends every playing channel at the next mix.
void stop_all();
// Ends the channel at the next mix.
bool end_early(unsigned int channel);
// Pauses (false) or resumes (true) the channel where it stands.
bool set_state(unsigned int channel, bool playing);
bool is_playing(unsigned int channel);
// Calls the queued finished callbacks, oldest first. Each callback may start sounds or free its
// sample.
void run_finished_callbacks();

// The player's chip callbacks.
int initialize(Uint32 hz);
void shutdown(int internal_id);
void stream(Uint8* dest, int bytes, int internal_id);
// Puts every channel, the channel search and the finished queue back to their load-time values.
void reset();

}  // namespace samples
