// What the machine framework asks of the laserdisc player (active_player) and of the player
// interpreters. One adapter, so the scheduler, the game and input reach the player one way. Both
// live in layers above the machine, so the engine installs their answers when it starts; until it
// has, there is no player: its tick does nothing, its status is error, the overlay lock is free.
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
// Converts the interpreters' delays into CPU-0 cycles once the CPUs are set up.
void reset_interpreters();

// The laserdisc player's answers to the calls above.
struct player_operations {
  void (*tick_1ms)();
  int (*status)();
  void (*play)();
  void (*pause)();
  void (*request_screenshot)();
  bool (*lock_overlay)(uint32_t timeout_ms);
  void (*unlock_overlay)(uint32_t timeout_ms);
};
void install_player(const player_operations& operations);
// The player interpreters' answer to reset_interpreters.
void install_interpreters(void (*reset)());
}  // namespace player_link
