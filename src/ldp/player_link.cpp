/*
 * Forwards the machine framework's player calls to the laserdisc player, testing active_player
 * anew on each call, so the one constant table serves with or without a player.
 */
#include "ldp/player_link.h"

#include "ldp/ldp.h"

namespace {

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
// With no player there is nothing to lock, so this reports success.
bool lock_overlay(uint32_t timeout_ms) { return !active_player || active_player->lock_overlay(timeout_ms); }
void unlock_overlay(uint32_t timeout_ms) {
  if (active_player) active_player->unlock_overlay(timeout_ms);
}

// Filled by position: tick_1ms, play, pause and request_screenshot share a signature, so swapping
// them would still compile.
const player_link::player_operations current_player = {
    tick_1ms, status, play, pause, request_screenshot, lock_overlay, unlock_overlay,
};

}  // namespace

const player_link::player_operations& ldp_player_operations() { return current_player; }
