// Switching the disc soundtrack's channels of the one player object.
#pragma once
#include "ldp/ldp.h"

namespace players {

// Channel 0 is the left (audio 1), channel 1 the right (audio 2).
inline void set_audio_channel(int channel, bool on) {
  if (channel == 0) {
    if (on) active_player->enable_audio1();
    else active_player->disable_audio1();
  } else {
    if (on) active_player->enable_audio2();
    else active_player->disable_audio2();
  }
}

}  // namespace players
