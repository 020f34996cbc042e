/*
 * Turns keyboard, mouse, light gun and pad input into switch changes and pointer motion for the
 * game. lr_read_controls runs before the engine in each frame: it replays queued keys, moves the
 * pointer in pointer mode and compares buttons with their last state, so a held button is sent
 * once. In pointer mode switches and motion wait until lr_deliver_pending_input passes them on;
 * otherwise a switch acts at once. Only the key queue has a lock; the pad and pointer state must
 * stay on one thread.
 */
#include "frontend/input.h"

#include <algorithm>
#include <mutex>

#include <libretro.h>

#include "frontend/callbacks.h"
#include "machine/game.h"
#include "machine/controls.h"
#include "machine/input.h"
#include "platform/sdl3.h"
#include "ground/log.h"
#include "video/video_settings.h"

namespace {

bool lr_pad_state[retropad_rows] = {};
unsigned lr_port_device = RETRO_DEVICE_JOYPAD;
bool lr_service_buttons = false;
lr_pointer_state pointer;

std::mutex key_mutex;
std::vector<std::pair<int32_t, bool>> pending_keys;  // (SDL key code, pressed)

// The queue is swapped out under the lock and worked through after its release, so handling a key
// neither blocks the keyboard callback nor deadlocks if it queues another.
void deliver_keys() {
  std::vector<std::pair<int32_t, bool>> keys;
  {
    std::lock_guard lock(key_mutex);
    keys.swap(pending_keys);
  }
  for (const auto& [key, down] : keys) process_board_key(key, down);
}

void RETRO_CALLCONV keyboard_callback(bool down, unsigned keycode, uint32_t character, uint16_t modifiers) {
  lr_keyboard_event(down, keycode, character, modifiers);
}

int16_t read_input(unsigned device, unsigned id) {
  // Without a callback everything reads as zero, that is, released and at rest.
  return lr_cb.input_state ? lr_cb.input_state(0, device, 0, id) : 0;
}
bool pressed(unsigned device, unsigned id) { return read_input(device, id) != 0; }

}  // namespace

void lr_read_pointer(int w, int h) {
  // Without a screen size nothing is read or stored, so a button held meanwhile is noticed on the
  // first call that has one.
  if (w <= 0 || h <= 0) return;
  // A negative x marks a pointer not yet placed, which starts in the centre. The clamp below keeps
  // x at 0 or more, so this happens once until the pointer is reset.
  if (pointer.x < 0) {
    pointer.x = w / 2;
    pointer.y = h / 2;
  }
  const bool mouse = lr_port_device == RETRO_DEVICE_MOUSE;
  const bool gun = lr_port_device == RETRO_DEVICE_LIGHTGUN;
  int16_t gun_x = 0, gun_y = 0, off_screen = 0;
  // A port set to neither mouse nor gun reads both devices.
  if (!mouse) {
    gun_x = read_input(RETRO_DEVICE_LIGHTGUN, RETRO_DEVICE_ID_LIGHTGUN_SCREEN_X);
    gun_y = read_input(RETRO_DEVICE_LIGHTGUN, RETRO_DEVICE_ID_LIGHTGUN_SCREEN_Y);
    off_screen = read_input(RETRO_DEVICE_LIGHTGUN, RETRO_DEVICE_ID_LIGHTGUN_IS_OFFSCREEN);
  }
  int dx = 0, dy = 0;
  if (!gun) {
    dx = read_input(RETRO_DEVICE_MOUSE, RETRO_DEVICE_ID_MOUSE_X);
    dy = read_input(RETRO_DEVICE_MOUSE, RETRO_DEVICE_ID_MOUSE_Y);
  }
  int x = pointer.x, y = pointer.y;
  // The gun wins only when its reading has changed, so a gun at rest leaves the pointer to the
  // mouse. An off-screen reading does not move the pointer.
  if ((gun_x != pointer.gun_last_x || gun_y != pointer.gun_last_y) && off_screen == 0) {
    // Maps -32767..32767 onto 0..w: with w = 640, 0 gives 320 and 32767 gives 640, which the clamp
    // brings down to 639. The 64-bit product cannot overflow.
    x = int((int64_t(gun_x) + 32767) * w / 65534);
    y = int((int64_t(gun_y) + 32767) * h / 65534);
  } else if (dx != 0 || dy != 0) {
    x = pointer.x + dx;
    y = pointer.y + dy;
  }
  x = std::clamp(x, 0, w - 1);
  y = std::clamp(y, 0, h - 1);
  if (x != pointer.x || y != pointer.y) {
    // Motion is summed after clamping, so pushing against an edge adds nothing: from x = 630 a
    // move of 20 on a 640-wide screen counts as 9.
    pointer.dx += x - pointer.x;
    pointer.dy += y - pointer.y;
    pointer.moved = true;
    pointer.x = x;
    pointer.y = y;
  }
  // Stored even when the gun was off screen or the pointer did not move, so the next call compares
  // with the latest reading.
  pointer.gun_last_x = gun_x;
  pointer.gun_last_y = gun_y;

  static const unsigned gun_buttons[3] = {RETRO_DEVICE_ID_LIGHTGUN_TRIGGER, RETRO_DEVICE_ID_LIGHTGUN_RELOAD,
                                          RETRO_DEVICE_ID_LIGHTGUN_AUX_A};
  static const unsigned mouse_buttons[3] = {RETRO_DEVICE_ID_MOUSE_LEFT, RETRO_DEVICE_ID_MOUSE_RIGHT,
                                            RETRO_DEVICE_ID_MOUSE_MIDDLE};
  static const uint8_t switches[3] = {SWITCH_BUTTON1, SWITCH_BUTTON2, SWITCH_BUTTON3};
  for (int b = 0; b < 3; ++b) {
    // With both devices in use the switch stays down until the button is up on each of them.
    bool down = false;
    if (mouse)
      down = pressed(RETRO_DEVICE_MOUSE, mouse_buttons[b]);
    else if (gun)
      down = pressed(RETRO_DEVICE_LIGHTGUN, gun_buttons[b]);
    else
      down = pressed(RETRO_DEVICE_LIGHTGUN, gun_buttons[b]) || pressed(RETRO_DEVICE_MOUSE, mouse_buttons[b]);
    if (down != pointer.buttons[b]) {
      pointer.buttons[b] = down;
      lr_send_switch(switches[b], down);
    }
  }
}

// A row's position is also its index in lr_pad_state, so the table and that array must keep the
// same length.
const lr_pad_row lr_retropad_map[retropad_rows] = {
    {RETRO_DEVICE_ID_JOYPAD_UP, SWITCH_UP},         {RETRO_DEVICE_ID_JOYPAD_DOWN, SWITCH_DOWN},
    {RETRO_DEVICE_ID_JOYPAD_LEFT, SWITCH_LEFT},     {RETRO_DEVICE_ID_JOYPAD_RIGHT, SWITCH_RIGHT},
    {RETRO_DEVICE_ID_JOYPAD_B, SWITCH_BUTTON1},     {RETRO_DEVICE_ID_JOYPAD_A, SWITCH_BUTTON2},
    {RETRO_DEVICE_ID_JOYPAD_Y, SWITCH_BUTTON3},     {RETRO_DEVICE_ID_JOYPAD_X, SWITCH_SKILL1},
    {RETRO_DEVICE_ID_JOYPAD_L, SWITCH_SKILL2},      {RETRO_DEVICE_ID_JOYPAD_R, SWITCH_SKILL3},
    {RETRO_DEVICE_ID_JOYPAD_SELECT, SWITCH_COIN1},  {RETRO_DEVICE_ID_JOYPAD_START, SWITCH_START1},
    {RETRO_DEVICE_ID_JOYPAD_L2, SWITCH_COIN2},      {RETRO_DEVICE_ID_JOYPAD_R2, SWITCH_START2},
    {RETRO_DEVICE_ID_JOYPAD_L3, SWITCH_SERVICE},    {RETRO_DEVICE_ID_JOYPAD_R3, SWITCH_TEST},
};

int32_t lr_sdl_keycode(unsigned k) {
  // Letters, digits, Escape, Return, Space and Backspace share their codes.
  if (k < 128) return int32_t(k);
  // Both key sets number F1 to F12 in sequence, so the offset carries over: RETROK_F3 is 2 past F1
  // and gives SDLK_F3.
  if (k >= RETROK_F1 && k <= RETROK_F12) return SDLK_F1 + int32_t(k - RETROK_F1);
  switch (k) {
    case RETROK_HOME: return SDLK_HOME;
    case RETROK_PAGEUP: return SDLK_PAGEUP;
    case RETROK_PAGEDOWN: return SDLK_PAGEDOWN;
    case RETROK_LALT: return SDLK_LALT;
    case RETROK_RALT: return SDLK_RALT;
    case RETROK_LSHIFT: return SDLK_LSHIFT;
    case RETROK_RSHIFT: return SDLK_RSHIFT;
    // 0 stands for a key with no counterpart, which lr_keyboard_event drops.
    default: return 0;
  }
}

void lr_keyboard_event(bool down, unsigned keycode, uint32_t, uint16_t) {
  const int32_t key = lr_sdl_keycode(keycode);
  if (key == 0) return;
  std::lock_guard lock(key_mutex);
  pending_keys.emplace_back(key, down);
}

void lr_register_keyboard() {
  retro_keyboard_callback callback{keyboard_callback};
  lr_environment(RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK, &callback);
}

void lr_read_controls(uint64_t frames_done, bool debug_log) {
  deliver_keys();
  if (pointer.mode) lr_read_pointer(video::get_screen_width(), video::get_screen_height());
  for (int row = 0; row < retropad_rows; ++row) {
    const uint8_t input = lr_retropad_map[row].input;
    // While service buttons are off these rows are passed over before the comparison, so their
    // stored state stays as it was.
    if ((input == SWITCH_SERVICE || input == SWITCH_TEST) && !lr_service_buttons) continue;
    const bool down = pressed(RETRO_DEVICE_JOYPAD, lr_retropad_map[row].button);
    if (down == lr_pad_state[row]) continue;
    lr_pad_state[row] = down;
    if (debug_log)
      lr_log(LR_LOG_DEBUG, "frame %llu switch %d %s", (unsigned long long)frames_done, int(input),
             down ? "down" : "up");
    lr_send_switch(input, down);
  }
}

void lr_send_switch(uint8_t input, bool down) {
  // Queued switches keep their order and wait for the engine's input pump, which delivers them
  // after the pointer motion.
  if (pointer.mode) {
    pointer.pending.emplace_back(input, down);
    return;
  }
  if (down)
    input_enable(input, -1);
  else
    input_disable(input, -1);
}

void lr_deliver_pending_input() {
  // Without a game the queue and the summed motion are kept for a later call.
  if (!active_game) return;
  // The motion summed since the last delivery goes first, so a click lands where it was aimed.
  if (pointer.moved) {
    pointer.moved = false;
    active_game->OnMouseMotion(uint16_t(pointer.x), uint16_t(pointer.y), int16_t(pointer.dx), int16_t(pointer.dy), -1);
    // The sums start again from zero, or the next delivery would report the same motion twice.
    pointer.dx = 0;
    pointer.dy = 0;
  }
  // Each change is replayed in order, so a press and release that both fell between two deliveries
  // still reach the game.
  for (const auto& [input, down] : pointer.pending) {
    if (down)
      input_enable(input, -1);
    else
      input_disable(input, -1);
  }
  pointer.pending.clear();
}

void lr_input_reset_for_load() {
  // This also turns pointer mode off, so lr_set_pointer_mode has to come after it. The pad state
  // is left alone: a button held across the load is not reported again until it is released.
  pointer = lr_pointer_state{};
  std::lock_guard lock(key_mutex);
  pending_keys.clear();
}
void lr_set_pointer_mode(bool on) { pointer.mode = on; }
void lr_set_service_buttons(bool on) { lr_service_buttons = on; }

void lr_input_clear_pad_state() { std::fill(std::begin(lr_pad_state), std::end(lr_pad_state), false); }

void lr_set_port_device(unsigned device) { lr_port_device = device; }
unsigned lr_get_port_device() { return lr_port_device; }
const lr_pointer_state& lr_pointer() { return pointer; }

void lr_input_reset() {
  // This call takes the key lock itself, and the mutex is not recursive, so the caller must not
  // hold it.
  lr_input_reset_for_load();
  lr_input_clear_pad_state();
  lr_service_buttons = false;
  lr_port_device = RETRO_DEVICE_JOYPAD;
}
