// The engine's view of the keyboard, the mice and the controllers, which the game class feeds
// through three engine entries and the input host functions read: which keys are down (by
// scancode), the last key down and up, each mouse's position in overlay pixels, and each
// controller's axes. It belongs to one run of the engine, so a key held when a game ends is not
// still down in the next.
#pragma once
#include <array>
#include <bitset>
#include <utility>

#include "platform/sdl3.h"

class script_engine;

constexpr int script_key_count = 512;
constexpr int script_mouse_count = 16;
constexpr int script_controller_count = 8;
constexpr int script_axis_count = 6;

struct script_input {
  std::bitset<script_key_count> keys_down;
  int last_down = 0;
  int last_up = 0;
  std::array<std::pair<int, int>, script_mouse_count> mice{};
  // The first motion of a run is only recorded.
  bool moved_before = false;
  std::array<std::array<Sint16, script_axis_count>, script_controller_count> axes{};
};

// Engine entries: a key (its key code, no modifiers, becomes its scancode; one of 512 or more is
// ignored), a mouse motion in screen pixels (mouse -1 counts as mouse 0; only -1 to 15 have a
// place), a controller axis (an axis above 5 or a controller above 7 is ignored).
void qvx_key_event(script_engine& engine, Sint32 keycode, bool down);
void qvx_mouse_moved(script_engine& engine, Uint16 x, Uint16 y, Sint16 xrel, Sint16 yrel, Sint8 mouse);
void qvx_controller_axis(script_engine& engine, Uint8 axis, Sint16 value, Uint8 controller);
