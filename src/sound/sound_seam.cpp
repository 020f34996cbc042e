// Stand-in for the sound module until it lands: silence.
#include <cstring>

#include "sound/sound.h"

namespace {
bool enabled = true;
}

namespace sound {
bool init() { return true; }
void shutdown() {}
bool is_enabled() { return enabled; }
void set_enabled(bool e) { enabled = e; }
void lr_pull_audio(int16_t* buffer, unsigned int frames) { std::memset(buffer, 0, std::size_t(frames) * 4); }
void step_chips_1ms() {}
void set_mute(bool) {}
}  // namespace sound
