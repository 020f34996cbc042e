/*
 * Forwards each call through replaceable function pointers that start out as harmless defaults, so
 * calls made before installation need no null test.
 */
#include "machine/player_link.h"

namespace player_link {
namespace {

constexpr int status_error = 0;

void nothing() {}
int no_status() { return status_error; }
bool lock_free(uint32_t) { return true; }
void no_unlock(uint32_t) {}

// Filled by position in the field order of player_operations; several fields share one type, so a
// swapped pair would still compile.
player_operations player = {nothing, no_status, nothing, nothing, nothing, lock_free, no_unlock};
void (*interpreters_reset)() = nothing;

}  // namespace

void tick_1ms() { player.tick_1ms(); }
int status() { return player.status(); }
void play() { player.play(); }
void pause() { player.pause(); }
void request_screenshot() { player.request_screenshot(); }
bool lock_overlay(uint32_t timeout_ms) { return player.lock_overlay(timeout_ms); }
void unlock_overlay(uint32_t timeout_ms) { player.unlock_overlay(timeout_ms); }
void reset_interpreters() { interpreters_reset(); }

void install_player(const player_operations& operations) { player = operations; }
// Null puts the no-op back, which lets reset_interpreters call without a test.
void install_interpreters(void (*reset)()) { interpreters_reset = reset ? reset : nothing; }

}  // namespace player_link
