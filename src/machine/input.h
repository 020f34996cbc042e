// Input switches: every button a game can see is a switch that is pressed (input_enable) or
// released (input_disable). Presses and releases go to the running game or to a system action;
// coin switches are released to the game at the board's pace through a queue timed in CPU-0
// cycles. The pump the run loops call (check_input) is in input_pump.h.
#pragma once
#include <cstdint>

enum input_switch : uint8_t {
  SWITCH_UP = 0,
  SWITCH_LEFT,
  SWITCH_DOWN,
  SWITCH_RIGHT,
  SWITCH_START1,
  SWITCH_START2,
  SWITCH_BUTTON1,
  SWITCH_BUTTON2,
  SWITCH_BUTTON3,
  SWITCH_COIN1,
  SWITCH_COIN2,
  SWITCH_SKILL1,
  SWITCH_SKILL2,
  SWITCH_SKILL3,
  SWITCH_SERVICE,
  SWITCH_TEST,
  SWITCH_RESET,
  SWITCH_SCREENSHOT,
  SWITCH_QUIT,
  SWITCH_PAUSE,
  SWITCH_CONSOLE,
  SWITCH_TILT,
  SWITCH_COUNT,
  // Mouse extras, sent to the game directly.
  SWITCH_WHEEL_UP = 23,
  SWITCH_WHEEL_DOWN = 24,
  SWITCH_MOUSE_X2 = 25,
};

// The switch's key name ("KEY_UP" ...), or null above SWITCH_TILT.
const char* input_switch_name(uint8_t sw);

void input_enable(uint8_t sw, int8_t mouse_id);
void input_disable(uint8_t sw, int8_t mouse_id);
// The pump's steps after the events: the idle exit (raises the quit flag) and the coin queue.
void input_quit_when_idle();
void input_release_due_coin();
bool input_game_start();
void input_note_activity();
void input_set_idleexit(uint32_t ms);
uint32_t input_get_idleexit();
// Held while the joystick or gamepad button mapped to coin 1 is down: start 1 then quits.
void input_set_coin_held_on_joystick(bool held);
// Puts the input state back to its load-time values (no coins queued, no idle exit).
void input_reset_state();
