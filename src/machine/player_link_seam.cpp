// Stand-in until the laserdisc player and its interpreters land: no player, nothing to tick.
#include "machine/player_link.h"

namespace player_link {
void tick_1ms() {}
int status() { return 0; }
void play() {}
void pause() {}
void request_screenshot() {}
bool lock_overlay(uint32_t) { return true; }
void unlock_overlay(uint32_t) {}
void reset_interpreters() {}
}  // namespace player_link
