/*
 * Answers a script's questions about input and passes its input settings on. Keys, mouse positions
 * and axis values are read from the engine's input record, buttons come straight from SDL, and the
 * keyboard mode, quit key, joystick mouse and rumble go through the host table. Numbers that
 * select a mouse, key, axis, button or controller are range-checked before they index an array or
 * reach SDL. Bad arguments to the position, key, axis, button and rumble functions are fatal,
 * while the plain settings ignore them.
 */
#include "script/host_input.h"

#include "machine/controls.h"
#include "script/host_arguments.h"
#include "script/reporting.h"

namespace host_input {
namespace {

using host_args::int64_at;
using host_args::integer_at;
using host_args::numbers;
using host_args::one_boolean;

constexpr int64_t button_count = 26, framework_button_offset = 518;
constexpr int64_t rumble_least = 1, rumble_most = 4;

script_engine& engine_of(lua_State* L) { return script_engine::of(L); }

int push_number(lua_State* L, double n) {
  lua_pushnumber(L, n);
  return 1;
}

// The count itself is out of range: 25 passes for 26 buttons, 26 does not. Testing the 64-bit
// value keeps a huge number from being narrowed into a small valid index.
bool in_range(int64_t value, int64_t count) { return value >= 0 && value < count; }

// The open controller of a mapping row, none for a number no row has.
SDL_Gamepad* gamepad_of(int64_t controller) {
  return in_range(controller, script_controller_count) ? input_get_gamepad(int(controller)) : nullptr;
}

// A key code the script reads; reading either last key forgets both.
int take_last_key(lua_State* L, int script_input::*key) {
  // The value is copied before both codes are cleared. With 30 down last and 31 up last, the first
  // read returns 30 and the next read of either returns 0, unless the record was updated in
  // between.
  script_input& input = engine_of(L).input;
  const int value = input.*key;
  input.last_down = input.last_up = 0;
  return push_number(L, value);
}

void stop_rumble(script_engine& engine, int64_t controller) {
  // Strength and duration 0 lie outside the 1 to 4 a script may pass, which leaves them free to
  // mean stop.
  engine.host.do_rumble(engine.host.instance, 0, 0, Uint8(controller));
}

}  // namespace

int mouse_how_many(lua_State* L) {
  qvx_host_table& host = engine_of(L).host;
  // This count is the host's; mouse_how_many_real asks the input layer instead.
  return push_number(L, host.get_mouse_count(host.instance));
}

int mouse_how_many_real(lua_State* L) { return push_number(L, input_get_mice_count()); }

int mouse_get_position(lua_State* L) {
  script_engine& engine = engine_of(L);
  if (!numbers(L, 1)) {
    qvx_fatal(engine, "Failed on mouseGetPosition");
    // A malformed call still returns two numbers, whereas a mouse number out of range returns
    // nothing.
    lua_pushnumber(L, 0);
    lua_pushnumber(L, 0);
    return 2;
  }
  const int64_t mouse = int64_at(L, 1);
  if (!in_range(mouse, script_mouse_count)) {
    qvx_fatal(engine, "Invalid mouse specified");
    return 0;
  }
  const auto& [x, y] = engine.input.mice[size_t(mouse)];
  lua_pushnumber(L, x);
  lua_pushnumber(L, y);
  return 2;
}

int mouse_get_padding(lua_State* L) { return push_number(L, input_get_mouse_padding()); }

// The modifiers are SDL's state at the moment of the call, not part of the engine's input record.
int keyboard_get_modifiers(lua_State* L) { return push_number(L, Uint16(SDL_GetModState())); }
int keyboard_get_last_down(lua_State* L) { return take_last_key(L, &script_input::last_down); }
int keyboard_get_last_up(lua_State* L) { return take_last_key(L, &script_input::last_up); }

int keyboard_is_down(lua_State* L) {
  script_engine& engine = engine_of(L);
  if (!numbers(L, 1)) {
    qvx_trace(engine, L);
    qvx_fatal(engine, "Failed on keyboardIsDown");
    return 0;
  }
  const int64_t scancode = int64_at(L, 1);
  // The index below relies on this check: the accepted values are 0 up to, but not including,
  // script_key_count.
  if (!in_range(scancode, script_key_count)) {
    qvx_trace(engine, L);
    qvx_fatal(engine, "keyboardIsDown received invalid value");
    return 0;
  }
  lua_pushboolean(L, engine.input.keys_down[size_t(scancode)]);
  return 1;
}

int keyboard_catch_quit(lua_State* L) {
  if (!one_boolean(L)) return 0;
  qvx_host_table& host = engine_of(L).host;
  host.set_quit_key(host.instance, lua_toboolean(L, 1));
  return 0;
}

// [controller,] axis
int controller_get_axis(lua_State* L) {
  script_engine& engine = engine_of(L);
  const int arguments = lua_gettop(L);
  if ((arguments != 1 && arguments != 2) || !lua_isnumber(L, 1)) {
    qvx_fatal(engine, "Failed on controllerGetAxis");
    return push_number(L, 0);
  }
  // Two numbers mean controller and axis; otherwise the first argument is the axis of controller
  // 0. So (1, 3) reads axis 3 of controller 1, and (3) reads axis 3 of controller 0.
  const bool both = arguments == 2 && lua_isnumber(L, 2);
  const int64_t controller = both ? int64_at(L, 1) : 0, axis = int64_at(L, both ? 2 : 1);
  // The value comes from the engine's record, not the gamepad, but gamepad_of is still needed: it
  // proves the controller is open and bounds the number that indexes the axes.
  if (!in_range(axis, script_axis_count) || !gamepad_of(controller)) {
    qvx_fatal(engine, "Invalid controller axis specified");
    return 0;
  }
  return push_number(L, engine.input.axes[size_t(controller)][size_t(axis)]);
}

// [controller,] button [, adjust]: with adjust true the button is numbered as the framework
// numbers it, 518 above the controller's own.
int controller_get_button(lua_State* L) {
  script_engine& engine = engine_of(L);
  const int arguments = lua_gettop(L);
  if (arguments < 1 || arguments > 3 || !lua_isnumber(L, 1)) {
    qvx_fatal(engine, "Failed on controllerGetButton");
    lua_pushboolean(L, false);
    return 1;
  }
  const bool both = arguments >= 2 && lua_isnumber(L, 2);
  const int64_t controller = both ? int64_at(L, 1) : 0;
  int64_t button = int64_at(L, both ? 2 : 1);
  // The adjustment needs all three arguments: in (button, true) the boolean is neither a button
  // number nor an adjust request, and the button is taken unadjusted.
  if (arguments == 3 && both && host_args::is_boolean(L, 3) && lua_toboolean(L, 3)) {
    if (engine.qvx_flags & QVX_TRACE)
      QVX_LOG(plog::warning, "Framework adjustment will be made to (%d)", int(button));
    // 518 becomes 0 and 543 becomes 25. A number below 518 turns negative and is refused by the
    // range check that follows.
    button -= framework_button_offset;
  }
  if (!in_range(button, button_count)) {
    qvx_fatal(engine, "Invalid controller button specified");
    return 0;
  }
  SDL_Gamepad* gamepad = gamepad_of(controller);
  if (!gamepad) qvx_fatal(engine, "Failed on controllerGetButton");
  // A controller that is not open still yields false after the fatal report, and the null pointer
  // never reaches SDL.
  lua_pushboolean(L, gamepad && SDL_GetGamepadButton(gamepad, SDL_GamepadButton(button)));
  return 1;
}

int controller_set_padding(lua_State* L) {
  if (one_boolean(L)) input_set_controller_padding(lua_toboolean(L, 1));
  return 0;
}

int controller_get_padding(lua_State* L) { return push_number(L, input_get_controller_padding()); }
int controller_how_many(lua_State* L) { return push_number(L, input_count_controllers()); }

// [controller,] strength, duration: strength and duration 1 to 4 (a quarter to all of the full
// strength; 150 to 1200 ms). A refused call stops the controller's rumble.
int controller_do_rumble(lua_State* L) {
  script_engine& engine = engine_of(L);
  const int arguments = lua_gettop(L);
  if ((arguments != 2 && arguments != 3) || !lua_isnumber(L, 1) || !lua_isnumber(L, 2)) {
    qvx_fatal(engine, "Failed on controllerDoRumble");
    // The arguments cannot be trusted to name a controller here, so controller 0 is the one
    // stopped.
    stop_rumble(engine, 0);
    return 0;
  }
  // With three numbers the first is the controller: (2, 4, 1) is strength 4, duration 1 on
  // controller 2, and (4, 1) asks the same of controller 0.
  const bool three = arguments == 3 && lua_isnumber(L, 3);
  const int64_t controller = three ? int64_at(L, 1) : 0;
  const int64_t strength = int64_at(L, three ? 2 : 1), duration = int64_at(L, three ? 3 : 2);
  const auto fits = [](int64_t v) { return v >= rumble_least && v <= rumble_most; };
  if (!gamepad_of(controller) || !fits(strength) || !fits(duration)) {
    qvx_fatal(engine, "Failed on controllerDoRumble");
    stop_rumble(engine, controller);
    return 0;
  }
  engine.host.do_rumble(engine.host.instance, Uint8(strength), Uint8(duration), Uint8(controller));
  return 0;
}

int controller_is_valid(lua_State* L) {
  // A wrong argument answers false without a fatal report, so a script can probe a controller here
  // before making calls that would end the run.
  lua_pushboolean(L, numbers(L, 1) && gamepad_of(int64_at(L, 1)));
  return 1;
}

int joy_mouse_enable(lua_State* L) {
  if (!one_boolean(L)) return 0;
  qvx_host_table& host = engine_of(L).host;
  host.set_joystick_mouse(host.instance, lua_toboolean(L, 1));
  return 0;
}

int keyboard_get_mode(lua_State* L) {
  qvx_host_table& host = engine_of(L).host;
  return push_number(L, host.get_keyboard_mode(host.instance));
}

int keyboard_set_mode(lua_State* L) {
  if (!numbers(L, 1)) return 0;
  qvx_host_table& host = engine_of(L).host;
  // Every number that does not truncate to 1 selects mode 0: 1.9 gives mode 1, 2 gives mode 0.
  host.set_keyboard_mode(host.instance, int64_at(L, 1) == 1 ? 1 : 0);
  return 0;
}

}  // namespace host_input
