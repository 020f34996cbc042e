/*
 * Turns SDL keyboard, mouse, joystick and gamepad events into switch presses and releases for the
 * active game. process_event is the entry: it picks the handler by event type and by the joystick
 * and gamepad modes, finds the device's slot by instance id, and looks up the switch in the maps
 * of that slot's row. Options, slots, maps and mouse position all live in one static state, which
 * input_reset_options puts back to its defaults. Games that handle their own keys get key events
 * before any switch mapping.
 */
#include "machine/controls.h"

#include <algorithm>
#include <cstdlib>

#include "machine/game.h"
#include "machine/input.h"
#include "machine/video_link.h"
#include "ground/log.h"
#include "ground/quit_flag.h"

namespace {

// The board whose own keyboard takes the host's key events (the Thayer's Quest typewriter).
constexpr Uint8 game_type_keyboard_board = 8;
constexpr int slot_count = 8;
// This order also gives the switch numbers, as drive_directions passes the direction index on as
// the switch.
constexpr int axis_directions = 4;  // up, left, down, right
constexpr int gamepad_axes = 6;
// Marks a button_map entry as a trigger axis instead of a button: axis 4 is stored as 10004.
constexpr int trigger_button_base = 10000;
// About three quarters of a stick's full travel of 32767.
constexpr int axis_press_threshold = 24575;
constexpr uint32_t rumble_base_ms = 75;

struct controller_slot {
  SDL_Gamepad* gamepad = nullptr;
  SDL_Joystick* joystick = nullptr;
  uint32_t instance_id = 0;
  // The row of the maps this device uses; -1 in an empty slot, which the lookups reject.
  int32_t mapping_row = -1;
  // Once cleared, rumble stays off for this device until the slot is emptied and filled again.
  bool rumble_usable = true;
  uint8_t hat = 0;
};

// Stored one up, so that a zeroed entry means no axis: axis 0 is kept as 1. The sign is -1 or 1
// for the half of the travel that counts.
struct axis_binding {
  int32_t axis_plus_one = 0;
  int32_t sign = 0;
};

// Buttons are stored one up as well, with 0 for unbound. The held flags remember what an axis has
// pressed, so that a resting stick or trigger sends no releases.
struct control_maps {
  int32_t button_map[slot_count][SWITCH_COUNT] = {};
  axis_binding axis_map[slot_count][axis_directions] = {};
  bool vertical_held[slot_count] = {};
  bool horizontal_held[slot_count] = {};
  bool trigger_held[slot_count][gamepad_axes] = {};
};

input_option_values default_options() {
  // Filled by position: a field added to or moved in input_option_values must be matched here.
  return {true, 0, 0, 0, false, false, false, true, false, "vaninput.ini", 32603, false, false};
}

struct controls_state {
  input_option_values options = default_options();
  bool keymap_named = false;
  controller_slot slots[slot_count];
  control_maps maps;
  bool mouse_captured = false;
  int screen_w = 0, screen_h = 0;
  int mouse_x = 0, mouse_y = 0;
};
controls_state cs;

// Indexed by switch number, so the rows must keep the order of the SWITCH_ values. A 0 means there
// is no second key.
const key_pair default_keymap[SWITCH_COUNT] = {
    {SDLK_UP, 0},          {SDLK_LEFT, 0},        {SDLK_DOWN, 0},        {SDLK_RIGHT, 0},
    {SDLK_1, 0},           {SDLK_2, 0},           {SDLK_SPACE, SDLK_LCTRL}, {SDLK_LALT, 0},
    {SDLK_LSHIFT, 0},      {SDLK_5, SDLK_c},      {SDLK_6, 0},           {SDLK_KP_DIVIDE, 0},
    {SDLK_KP_MULTIPLY, 0}, {SDLK_KP_MINUS, 0},    {SDLK_9, 0},           {SDLK_F2, 0},
    {SDLK_F3, 0},          {SDLK_F12, SDLK_F11},  {SDLK_ESCAPE, SDLK_q}, {SDLK_p, 0},
    {SDLK_BACKQUOTE, 0},   {SDLK_t, 0}};

// Indexed by SDL's button number; mouse_event checks for less than 6 before it looks here.
const uint8_t mouse_button_switch[6] = {SWITCH_BUTTON1, SWITCH_BUTTON3, SWITCH_BUTTON2,
                                        SWITCH_BUTTON1, SWITCH_BUTTON2, SWITCH_MOUSE_X2};


// The test for an open handle matters, because an empty slot holds instance id 0, which a real
// device can have too.
controller_slot* slot_of(SDL_JoystickID id) {
  for (controller_slot& slot : cs.slots)
    if ((slot.gamepad || slot.joystick) && slot.instance_id == uint32_t(id)) return &slot;
  return nullptr;
}

void rumble(controller_slot& slot, uint16_t strength, uint32_t ms) {
  if (!cs.options.haptics_on || !slot.gamepad || !slot.rumble_usable) return;
  if (!SDL_RumbleGamepad(slot.gamepad, strength, strength, ms)) slot.rumble_usable = false;
}

// Releases both directions, because the held flag is shared by the pair and does not tell which
// one was pressed.
void release_pair(bool vertical) {
  if (!active_game) return;
  active_game->input_disable(vertical ? SWITCH_UP : SWITCH_LEFT, -1);
  active_game->input_disable(vertical ? SWITCH_DOWN : SWITCH_RIGHT, -1);
}

// A stick axis through the slot's axis map: far enough presses its direction, back to the middle
// releases the pair.
void drive_directions(int row, int axis, int value) {
  if (row < 0 || row >= slot_count) return;
  // A centred stick counts as positive, so value 0 finds the down or right binding; the shared
  // held flag still releases an earlier up or left.
  int sign = value < 0 ? -1 : 1;
  for (int dir = 0; dir < axis_directions; ++dir) {
    const axis_binding& b = cs.maps.axis_map[row][dir];
    // Both the axis and the half of its travel must match: with up bound to axis 1 and sign -1,
    // the value -30000 on axis 1 presses up, while 30000 looks for another binding.
    if (b.axis_plus_one != axis + 1 || b.sign != sign) continue;
    bool vertical = dir == 0 || dir == 2;
    bool& held = vertical ? cs.maps.vertical_held[row] : cs.maps.horizontal_held[row];
    if (std::abs(value) > axis_press_threshold) {
      input_enable(uint8_t(dir), -1);
      held = true;
    } else if (held) {
      release_pair(vertical);
      held = false;
    }
    return;
  }
}

void process_gamepad_axis(controller_slot& slot, int axis, int value) {
  // The game sees the raw axis value first, whether or not the axis is bound to anything.
  if (active_game) active_game->ControllerAxisProxy(uint8_t(axis), int16_t(value), uint8_t(slot.mapping_row));
  if (axis >= 0 && axis < gamepad_axes) {
    for (int sw = 0; sw < SWITCH_COUNT; ++sw) {
      if (cs.maps.button_map[0][sw] != trigger_button_base + axis) continue;
      bool& held = cs.maps.trigger_held[std::max(slot.mapping_row, 0)][axis];
      if (std::abs(value) > cs.options.trigger_threshold) {
        // Motion events keep coming while a trigger is pulled; the flag makes one pull one press
        // and one rumble.
        if (!held) {
          input_enable(uint8_t(sw), -1);
          rumble(slot, cs.options.rumble_strength, cs.options.rumble_duration_ms);
          held = true;
        }
      } else if (held) {
        input_disable(uint8_t(sw), -1);
        held = false;
      }
      // An axis bound as a trigger ends here, so it does not drive a direction as well.
      return;
    }
  }
  drive_directions(slot.mapping_row, axis, value);
}

void process_joystick_hat(controller_slot& slot, uint8_t hat) {
  // Without openhat, only the device with instance id 0 may use its hat.
  if (!cs.options.openhat && slot.instance_id != 0) return;
  uint8_t changed = uint8_t(slot.hat ^ hat);
  slot.hat = hat;
  // Acts only when exactly one direction bit changed; clearing the lowest set bit must leave
  // nothing. From up (1) to up-right (3) the change is 2, so right is pressed and up stays as it
  // is.
  if (changed == 0 || (changed & (changed - 1)) != 0) return;
  uint8_t sw;
  switch (changed) {
    case SDL_HAT_UP: sw = cs.options.tiphat ? SWITCH_DOWN : SWITCH_UP; break;
    case SDL_HAT_RIGHT: sw = SWITCH_RIGHT; break;
    case SDL_HAT_DOWN: sw = cs.options.tiphat ? SWITCH_UP : SWITCH_DOWN; break;
    default: sw = SWITCH_LEFT; break;
  }
  // The changed bit is still set in the new value for a press and gone for a release.
  if (hat & changed)
    input_enable(sw, -1);
  else if (active_game)
    active_game->input_disable(sw, -1);
}

// Each mapped switch of the slot's row that a button drives.
template <typename Action>
void for_mapped_switches(const controller_slot& slot, int button, bool first_only, Action action) {
  if (slot.mapping_row < 0 || slot.mapping_row >= slot_count) return;
  for (int sw = 0; sw < SWITCH_COUNT; ++sw) {
    // Button 0 is looked up as 1, so an unbound entry of 0 matches no button.
    if (cs.maps.button_map[slot.mapping_row][sw] != button + 1) continue;
    action(uint8_t(sw));
    if (first_only) return;
  }
}

void gamepad_added(SDL_JoystickID id) {
  // Joystick mode and the reorder option both keep gamepads from being opened here.
  if (cs.options.joystick_mode || cs.options.gamepad_reorder || !SDL_IsGamepad(id)) return;
  for (int i = 0; i < slot_count; ++i) {
    controller_slot& slot = cs.slots[i];
    if (slot.gamepad || slot.joystick) continue;
    slot = controller_slot{};
    slot.gamepad = SDL_OpenGamepad(id);
    if (!slot.gamepad) return;
    // Later events name the device by its instance id, so that is read from the opened device
    // rather than taken from the id passed in.
    slot.instance_id = uint32_t(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(slot.gamepad)));
    // The lowest free slot sets the row, so a pad plugged in after another was removed can take
    // over the freed row and its mapping.
    slot.mapping_row = i;
    const char* name = SDL_GetGamepadName(slot.gamepad);
    LOGI("Gamepad #%d [%u]: %s", i, slot.instance_id, name ? name : "(null)");
    return;
  }
}

void gamepad_removed(SDL_JoystickID id) {
  controller_slot* slot = slot_of(id);
  if (!slot) return;
  // Read before the close, after which the handle and its name are no longer valid.
  const char* name = slot->gamepad ? SDL_GetGamepadName(slot->gamepad) : nullptr;
  LOGI("GamePad disconnected: %s", name ? name : "(null)");
  if (slot->gamepad) SDL_CloseGamepad(slot->gamepad);
  *slot = controller_slot{};
}

// Needs an active game; process_event checks that before it comes here.
void mouse_motion(const SDL_MouseMotionEvent& m) {
  if (cs.options.raw_mouse) {
    active_game->OnMouseMotion(uint16_t(m.x), uint16_t(m.y), int16_t(m.xrel), int16_t(m.yrel), -1);
    return;
  }
  if (!cs.mouse_captured) {
    // Set whether or not SDL grants relative mode, so capture is tried once and the screen size is
    // read once, until the options are reset.
    cs.mouse_captured = true;
    cs.screen_w = video_link::screen_width();
    cs.screen_h = video_link::screen_height();
    if (SDL_SetRelativeMouseMode(SDL_TRUE) == 0) LOGI("Relative mouse mode enabled, mouse is now captured.");
  }
  // The position is summed from relative steps and held to the screen, both ends included: 630
  // plus 20 on a 640 wide screen gives 640.
  cs.mouse_x = std::clamp(cs.mouse_x + m.xrel, 0, cs.screen_w);
  cs.mouse_y = std::clamp(cs.mouse_y + m.yrel, 0, cs.screen_h);
  active_game->OnMouseMotion(uint16_t(cs.mouse_x), uint16_t(cs.mouse_y), int16_t(m.xrel), int16_t(m.yrel), -1);
}

void mouse_event(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      mouse_motion(e.motion);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button < 6) {
        uint8_t sw = mouse_button_switch[e.button.button];
        if (e.type == SDL_MOUSEBUTTONDOWN)
          active_game->input_enable(sw, -1);
        else
          active_game->input_disable(sw, -1);
      }
      break;
    case SDL_MOUSEWHEEL:
      active_game->input_disable(e.wheel.y > 0 ? SWITCH_WHEEL_UP : SWITCH_WHEEL_DOWN, -1);
      break;
  }
}

}  // namespace

void input_disable_haptic() { cs.options.haptics_on = false; }
void input_set_haptic(unsigned level) {
  // Level 4 is full strength (65535) and level 2 gives 32767; a level above 4 would not fit the 16
  // bits.
  cs.options.rumble_strength = uint16_t(level * 65535u / 4u);
  cs.options.rumble_duration_ms = 150;
}
void input_set_controller_padding(bool padded) { cs.options.controller_padding = padded ? 100 : 0; }
void input_set_relative_mice() { cs.options.relative_mice = true; }
void input_set_rawmouse(bool raw) { cs.options.raw_mouse = raw; }
void input_set_gamepad(bool gamepad) {
  cs.options.gamepad_mode = gamepad;
  cs.options.joystick_mode = !gamepad;
  // A key map named by the user wins, whether it was named before or after this call.
  if (gamepad && !cs.keymap_named) cs.options.keymap_file = "vaninput_gamepad.ini";
}
void input_set_joystick(bool joystick) { cs.options.joystick_mode = joystick; }
void input_set_gamepad_reorder() { cs.options.gamepad_reorder = true; }
void input_set_keymap_file(const char* name) {
  cs.options.keymap_file = name ? name : "";
  cs.keymap_named = true;
}
// Percent of the full axis travel, cut to a whole number: 50 gives 16383.
void input_set_trigger_threshold(double percent) { cs.options.trigger_threshold = int(percent / 100.0 * 32767.0); }
void input_set_tiphat() { cs.options.tiphat = true; }
void input_set_openhat() { cs.options.openhat = true; }

int input_get_mouse_padding() { return cs.options.relative_mice ? 16 : 0; }
// Gives 0 with relative mice and -1 without.
int input_get_mice_count() { return (cs.options.relative_mice ? 1 : 0) - 1; }
int input_get_controller_padding() { return cs.options.controller_padding; }

// Counts open gamepads only; a slot that holds just a joystick is left out.
int input_count_controllers() {
  return int(std::count_if(std::begin(cs.slots), std::end(cs.slots), [](const controller_slot& s) { return s.gamepad != nullptr; }));
}

SDL_Gamepad* input_get_gamepad(int row) {
  for (const controller_slot& slot : cs.slots)
    if (slot.mapping_row == row && slot.gamepad) return slot.gamepad;
  return nullptr;
}

void input_do_rumble(uint8_t strength, uint8_t duration_shift, uint8_t row) {
  if (!cs.options.haptics_on) return;
  for (controller_slot& slot : cs.slots) {
    if (!slot.gamepad || !slot.rumble_usable || slot.mapping_row != row) continue;
    // Strength runs from 0 to 4, and each shift step doubles the 75 ms: strength 2 with shift 1
    // gives 32767 for 150 ms. The mask keeps the shift below the width of the type.
    rumble(slot, uint16_t(strength * 65535u / 4u), rumble_base_ms << (duration_shift & 15));
    return;
  }
}

void input_close_controllers() {
  for (controller_slot& slot : cs.slots) {
    if (slot.gamepad) SDL_CloseGamepad(slot.gamepad);
    if (slot.joystick) SDL_JoystickClose(slot.joystick);
    slot = controller_slot{};
  }
}

input_option_values input_get_options() { return cs.options; }

void input_reset_options() {
  // Must come before the state is overwritten, or the open device handles would be lost without
  // being closed.
  input_close_controllers();
  cs = controls_state{};
}

bool keyboard_board_running() { return active_game && active_game->get_game_type() == game_type_keyboard_board; }

// The scripted game maps its keys itself (with the key map), also for the quit key and Alt.
bool own_keys_running() {
  // True only with an active game, which is why the key handlers below call it without a check of
  // their own.
  return keyboard_board_running() || (active_game && active_game->get_game_type() == GAME_TYPE_SCRIPTED);
}

void process_board_key(SDL_Keycode key, bool down) {
  if (!keyboard_board_running()) return;
  if (down)
    active_game->process_keydown(key);
  else
    active_game->process_keyup(key);
}

void process_keydown(SDL_Keycode key) {
  if (own_keys_running()) {
    active_game->process_keydown(key);
    return;
  }
  // No early exit: a key listed for several switches presses them all.
  for (int sw = 0; sw < SWITCH_COUNT; ++sw)
    if (key_matches(default_keymap[sw], key)) input_enable(uint8_t(sw), -1);
  if (!active_game) return;
  // While Alt is held, each key goes out together with the one pressed before it, then takes its
  // place as the last key.
  if (active_game->get_alt_held()) {
    video_link::handle_keypad(key, int32_t(active_game->get_alt_last_key()));
    active_game->set_alt_last_key(uint32_t(key));
  }
  // Marked after the keypad step, so the press that starts Alt is not itself taken as a keypad
  // key.
  if (key == SDLK_LALT || key == SDLK_RALT) active_game->set_alt_held(true);
}

void process_keyup(SDL_Keycode key) {
  if (own_keys_running()) {
    active_game->process_keyup(key);
    return;
  }
  for (int sw = 0; sw < SWITCH_COUNT; ++sw)
    if (key_matches(default_keymap[sw], key)) input_disable(uint8_t(sw), -1);
  if (!active_game) return;
  if (key == SDLK_LALT || key == SDLK_RALT)
    active_game->set_alt_held(false);
  else if (active_game->get_alt_held())
    active_game->set_alt_last_key(0);
}

void process_event(SDL_Event* event) {
  const SDL_Event& e = *event;
  switch (e.type) {
    case SDL_KEYDOWN:
      input_note_activity();
      process_keydown(e.key.keysym.sym);
      break;
    case SDL_KEYUP:
      process_keyup(e.key.keysym.sym);
      break;
    case SDL_QUIT:
      quit_flag_set();
      break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
      if (!cs.options.gamepad_mode) {
        controller_slot* slot = slot_of(e.jbutton.which);
        if (!slot) break;
        input_note_activity();
        bool down = e.type == SDL_JOYBUTTONDOWN;
        // Any button release clears the coin mark, whichever switch that button drives.
        if (!down) input_set_coin_held_on_joystick(false);
        // A joystick button drives only the first switch mapped to it, while a gamepad button
        // below drives every one.
        for_mapped_switches(*slot, e.jbutton.button, true, [down](uint8_t sw) {
          if (down && sw == SWITCH_COIN1) input_set_coin_held_on_joystick(true);
          if (down)
            input_enable(sw, -1);
          else
            input_disable(sw, -1);
        });
      }
      break;
    case SDL_JOYAXISMOTION:
      if (!cs.options.gamepad_mode) {
        controller_slot* slot = slot_of(e.jaxis.which);
        if (slot) drive_directions(slot->mapping_row, e.jaxis.axis, e.jaxis.value);
      }
      break;
    case SDL_JOYHATMOTION:
      // A slot remembers a single hat value, so only a device's first hat is followed.
      if (!cs.options.gamepad_mode && e.jhat.hat == 0) {
        controller_slot* slot = slot_of(e.jhat.which);
        if (!slot) break;
        input_note_activity();
        process_joystick_hat(*slot, e.jhat.value);
      }
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (!cs.options.joystick_mode) {
        controller_slot* slot = slot_of(e.caxis.which);
        if (slot) process_gamepad_axis(*slot, e.caxis.axis, e.caxis.value);
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (!cs.options.joystick_mode) {
        controller_slot* slot = slot_of(e.cbutton.which);
        if (!slot) break;
        input_note_activity();
        bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        if (!down) input_set_coin_held_on_joystick(false);
        for_mapped_switches(*slot, e.cbutton.button, false, [down, slot](uint8_t sw) {
          if (down) {
            if (sw == SWITCH_COIN1) input_set_coin_held_on_joystick(true);
            input_enable(sw, -1);
            rumble(*slot, cs.options.rumble_strength, cs.options.rumble_duration_ms);
          } else {
            input_disable(sw, -1);
          }
        });
      }
      break;
    case SDL_CONTROLLERDEVICEADDED:
      gamepad_added(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      // In joystick mode gamepad_added opens nothing, so there is no slot to free.
      if (!cs.options.joystick_mode) gamepad_removed(e.cdevice.which);
      break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
      // The mouse handlers use the active game unchecked and rely on this test.
      if (active_game && active_game->get_mouse_enabled()) mouse_event(e);
      break;
  }
}

// The table is static with SWITCH_COUNT rows, so the pointer stays valid and the caller must not
// free it.
const key_pair* input_key_map() { return default_keymap; }

bool key_matches(const key_pair& keys, SDL_Keycode key) {
  // Key 0 is refused because 0 fills the empty second places of the table; without this an unknown
  // key would match nearly every switch.
  return key != 0 && (keys.first == key || keys.second == key);
}
