// The scripted game's input: switches (with the joystick mouse), mouse and controller motion, and
// keys from the emulator's event dispatcher, forwarded to the engine and the script.
#include <cstdlib>

#include "ground/log.h"
#include "ground/quit_flag.h"
#include "machine/controls.h"
#include "machine/input.h"
#include "machine/video_link.h"
#include "script/flarn.h"
#include "video/yuv_buffers.h"

namespace {

constexpr Sint32 left_alt = 0x400000E2, right_alt = 0x400000E6;
constexpr Sint32 first_navigation_key = 0x4000003A, last_navigation_key = 0x4000006A;
constexpr Sint32 first_modifier_key = 0x400000E0, last_modifier_key = 0x40000101;
constexpr int pause_row = SWITCH_PAUSE, screenshot_row = SWITCH_SCREENSHOT;

// Keys that reach the script as their whole key code in keyboard mode 1: Backspace, Tab, Return,
// Space, the quote, comma to 9, semicolon, equals, the brackets and backslash, a to z, Delete.
bool is_text_key(Sint32 key) {
  return key == 8 || key == 9 || key == 13 || key == 32 || key == 39 || (key >= 44 && key <= 57) || key == 59 ||
         key == 61 || (key >= 91 && key <= 93) || (key >= 97 && key <= 122) || key == 127;
}
bool is_navigation_key(Sint32 key) { return key >= first_navigation_key && key <= last_navigation_key; }
bool is_modifier_key(Sint32 key) { return key >= first_modifier_key && key <= last_modifier_key; }

bool row_matches(int row, Sint32 key) { return key_matches(input_key_map()[row], key); }

}  // namespace

void flarn::input_enable(Uint8 input, Sint8 device) {
  joystick_.press(input);
  if (qvx_engine_table* e = engine.get()) e->call_lua(e, "onInputPressed", "ii", int(input), int(device));
}

void flarn::input_disable(Uint8 input, Sint8 device) {
  joystick_.release(input);
  if (qvx_engine_table* e = engine.get()) e->call_lua(e, "onInputReleased", "ii", int(input), int(device));
}

void flarn::joystick_mouse_step() {
  if (!joystick_.step(screen_width, screen_height)) return;
  qvx_engine_table* e = engine.get();
  if (e && e->mouse_moved) e->mouse_moved(e, joystick_.x(), joystick_.y(), joystick_.dir_x(), joystick_.dir_y(), -1);
}

void flarn::OnMouseMotion(Uint16 x, Uint16 y, Sint16 xrel, Sint16 yrel, Sint8 mouse) {
  qvx_engine_table* e = engine.get();
  if (e && e->mouse_moved) e->mouse_moved(e, x, y, xrel, yrel, mouse);
}

void flarn::ControllerAxisProxy(Uint8 axis, Sint16 value, Uint8 controller) {
  qvx_engine_table* e = engine.get();
  if (running && e->controller_axis) e->controller_axis(e, axis, value, controller);
}

void flarn::process_keydown(Sint32 key) {
  qvx_engine_table* e = engine.get();
  if (running && e->key_event) e->key_event(e, key, true);
  if (keyboard_mode == 1) {
    handle_mode1_key(key, true);
  } else {
    for (int row = 0; row < SWITCH_COUNT; ++row)
      if (row != pause_row && row_matches(row, key)) input_enable(Uint8(row), -1);
  }
  if (get_alt_held()) {
    video_link::handle_keypad(key, Sint32(get_alt_last_key()));
    set_alt_last_key(Uint32(key));
  }
  if (key == left_alt || key == right_alt) set_alt_held(true);
}

void flarn::process_keyup(Sint32 key) {
  qvx_engine_table* e = engine.get();
  if (running && e->key_event) e->key_event(e, key, false);
  if (keyboard_mode == 1) {
    if (key == quit_key) {
      if (running) quit_flag_set();
    } else {
      handle_mode1_key(key, false);
    }
  } else {
    handle_switch_keyup(key);
  }
  if (key == left_alt || key == right_alt)
    set_alt_held(false);
  else if (get_alt_held())
    set_alt_last_key(0);
}

// Keyboard mode 1: keys go to the script as key codes (navigation and keypad keys as their low
// byte); modifiers and the keys after them act as switches.
void flarn::handle_mode1_key(Sint32 key, bool down) {
  const char* callback = down ? "onInputPressed" : "onInputReleased";
  qvx_engine_table* e = engine.get();
  if (is_text_key(key)) {
    e->call_lua(e, callback, "ii", int(key), -1);
  } else if (is_navigation_key(key)) {
    e->call_lua(e, callback, "ii", int(key & 0xFF), -1);
  } else if (is_modifier_key(key)) {
    if (down)
      input_enable(Uint8(key & 0xFF), -1);
    else
      input_disable(Uint8(key & 0xFF), -1);
  }
}

// Keyboard mode 0: the pause key, the quit switch's key and the screenshot key first, each ending
// the handling; otherwise every matching switch is released.
void flarn::handle_switch_keyup(Sint32 key) {
  if (row_matches(pause_row, key)) {
    toggle_pause();
    input_disable(Uint8(pause_row), -1);
    return;
  }
  if (row_matches(quit_switch, key)) {
    if (running) quit_flag_set();
    return;
  }
  if (key != 0 && input_key_map()[screenshot_row].first == key) {
    printline("Screenshot requested!");
    video::set_screenshot_request(true);
    return;
  }
  for (int row = 0; row < SWITCH_COUNT; ++row)
    if (row_matches(row, key)) input_disable(Uint8(row), -1);
}
