// The machine framework's view of the laserdisc player: the current player's tick, status, play,
// pause, screenshot and overlay lock. Without a player (before the factory made one, after the
// run) each does nothing.
#include "machine/player_link.h"

#include "ldp/ldp.h"

namespace player_link {
void tick_1ms() {
  if (active_player) active_player->pre_think();
}
int status() { return active_player ? active_player->get_status() : LDP_ERROR; }
void play() {
  if (active_player) active_player->pre_play();
}
void pause() {
  if (active_player) active_player->pre_pause();
}
void request_screenshot() {
  if (active_player) active_player->request_screenshot();
}
bool lock_overlay(uint32_t timeout_ms) { return !active_player || active_player->lock_overlay(timeout_ms); }
void unlock_overlay(uint32_t timeout_ms) {
  if (active_player) active_player->unlock_overlay(timeout_ms);
}
}  // namespace player_link
