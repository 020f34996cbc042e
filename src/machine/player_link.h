// What the machine framework asks of the laserdisc player (active_player) and of the player
// interpreters. One adapter, so the scheduler, the game and input reach the player one way.
#pragma once
#include <cstdint>

namespace player_link {
// The player's one-millisecond tick (its frame clock and vblank).
void tick_1ms();
// The player's status: error 0, searching 1, stopped 2, playing 3, paused 4.
int status();
void play();
void pause();
void request_screenshot();
bool lock_overlay(uint32_t timeout_ms);
void unlock_overlay(uint32_t timeout_ms);
// Converts the interpreters' delays into CPU-0 cycles once the CPUs are set up. The interpreters
// live in a layer above this one, so their reset arrives as a hook: the engine's reset sequence
// installs it at every load; without one nothing is reset.
void set_interpreter_reset(void (*reset)());
void reset_interpreters();
}  // namespace player_link
