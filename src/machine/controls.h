// The controller layer: joystick, gamepad, rumble and mouse options the command line sets, the
// queries the script API makes, and the SDL event path that turns keyboard, mouse, joystick and
// gamepad events into switch presses and releases. The front end owns every input device, so no
// SDL event source is ever started and the event path only runs when something feeds it events.
#pragma once
#include <cstdint>
#include <string>

#include "platform/sdl3.h"

// Option setters.
void input_disable_haptic();
void input_set_haptic(unsigned level);
void input_set_controller_padding(bool padded);
void input_set_relative_mice();
void input_set_rawmouse(bool raw);
void input_set_gamepad(bool gamepad);
void input_set_joystick(bool joystick);
void input_set_gamepad_reorder();
void input_set_keymap_file(const char* name);
void input_set_trigger_threshold(double percent);
void input_set_tiphat();
void input_set_openhat();

// Queries.
int input_get_mouse_padding();
int input_get_mice_count();
int input_get_controller_padding();
int input_count_controllers();
SDL_Gamepad* input_get_gamepad(int row);
void input_do_rumble(uint8_t strength, uint8_t duration_shift, uint8_t row);
void input_close_controllers();

// What the options hold, for the option parser's checks and for tests.
struct input_option_values {
  bool haptics_on;
  uint16_t rumble_strength;
  uint16_t rumble_duration_ms;
  int controller_padding;
  bool relative_mice;
  bool raw_mouse;
  bool gamepad_mode;
  bool joystick_mode;
  bool gamepad_reorder;
  std::string keymap_file;
  int trigger_threshold;
  bool tiphat;
  bool openhat;
};
input_option_values input_get_options();
// Puts the options and the controller slots back to their load-time values.
void input_reset_options();

// The key map: one row of two key codes (0 for none) per input switch, SWITCH_COUNT rows.
struct key_pair {
  SDL_Keycode first, second;
};
const key_pair* input_key_map();
bool key_matches(const key_pair& keys, SDL_Keycode key);

// The event path.
void process_event(SDL_Event* event);
void process_keydown(SDL_Keycode key);
void process_keyup(SDL_Keycode key);
// A host key event for a board with a keyboard of its own (the front end's keyboard callback);
// dropped while the running game has none, whose keys come in as pad buttons instead.
void process_board_key(SDL_Keycode key, bool down);
