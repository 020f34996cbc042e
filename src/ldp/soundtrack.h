// The disc soundtrack player: one open soundtrack at a time (the companion Ogg Vorbis file of the
// video file the player has open, or an MP4 file's own audio through the MP4 ring), decoded on
// demand into the disc-soundtrack sound chip's buffer, through the channel filter, in step with
// the player's clock. The laserdisc back end owns the policy: it opens, seeks, starts and stops
// the stream as the disc is searched, played, paused and skipped.
//
// Every operation takes the stream mutex (recursive); the chip's stream callback takes the
// callback mutex first. The engine and the mixer both run on the front-end thread; the locks keep
// the state sound if that ever changes.
#pragma once
#include <string>

#include "platform/sdl3.h"
#include "sound/chip.h"

// Start of a player: makes the stream usable and installs the disc-soundtrack chip kind, so that
// a chip of that type added to the sound system plays the soundtrack. True when it is.
bool soundtrack_init();
// Opens `name`, relative to `folder` (which ends in "/"), after closing the current soundtrack. An
// MP4-type name plays the file's own audio through the MP4 ring; any other name is an Ogg Vorbis
// file that must be stereo at 44100 Hz, taken from the prefetch when it holds it. True when a
// soundtrack is open; it stays silent until soundtrack_play.
bool soundtrack_open(const std::string& folder, const std::string& name);
// Positions the open soundtrack at a stereo sample and silences it until the next
// soundtrack_play. False with sound disabled or a soundtrack that cannot seek.
bool soundtrack_seek(Uint64 sample);
// Starts delivery; `start_ms` is the player's time since play at which it starts.
void soundtrack_play(Uint32 start_ms);
void soundtrack_stop();
// Closes the current soundtrack (the Ogg decoder or the MP4 worker).
void soundtrack_close_stream();
// End of a player: closes the soundtrack, stops the prefetch and retires the stream mutex.
void soundtrack_shutdown();

// Disc audio channel 1 (left) and 2 (right) on or off; the filter follows both at once.
void soundtrack_set_channel_off(int channel, bool off);
void soundtrack_update_filter();

// The chip's stream callback: fills exactly `len` bytes of stereo PCM, or silence; when the mixer
// has been given less than the player's time since start calls for, drops audio to catch up.
void ldp_vldp_audio_callback(Uint8* stream, int len, int chip_id);
// The disc-soundtrack chip kind, with ldp_vldp_audio_callback as its stream.
sound::chip_kind soundtrack_chip_kind();

// The player's time since play in ms, read by the callback; the player installs it.
using soundtrack_clock_fn = Uint32 (*)();
void soundtrack_set_clock(soundtrack_clock_fn clock);

// Set once per process when a scripted game's player falls behind the clock: catching up then
// waits for the second seek that follows.
bool soundtrack_get_think_mode();
void soundtrack_set_think_mode(bool on);

// Observers of the stream's state.
bool soundtrack_is_open();
bool soundtrack_is_playing();
Uint32 soundtrack_bytes_played();
int soundtrack_leftover_bytes();

// Load-time state: nothing open, not playing, both channels on, no clock, the prefetch and the MP4
// worker stopped. The think mode is process-wide and survives.
void soundtrack_reset();
