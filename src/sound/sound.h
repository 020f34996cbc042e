// The sound system as the frame loop, the engine and the scheduler see it.
#pragma once
#include <cstdint>

namespace sound {
bool init();
void shutdown();
bool is_enabled();
void set_enabled(bool enabled);
// Fills `frames` interleaved stereo frames for the front end (zero while sound is not running).
void lr_pull_audio(int16_t* buffer, unsigned int frames);
void step_chips_1ms();
// Silences the mixer (true) or restores it (false).
void set_mute(bool muted);
}  // namespace sound
