/*
 * Moves a virtual mouse from direction switches: press and release set a step and a held count per
 * axis, and step, called once per pass, applies them until an edge zeroes the count.
 */
#include "script/joystick_mouse.h"

#include "machine/input.h"

namespace {

// One axis: moves by the step and stops at 0 (a negative 16-bit result) or at the screen's edge.
void move(Uint16& position, Sint16 step, Sint16& direction, Uint16 edge) {
  position = Uint16(position + step);
  // Going below 0 wraps: 3 with a step of -5 gives 65534, which reads as -2 and becomes 0. Screen
  // edges must therefore stay below 32768.
  if (Sint16(position) < 0) {
    position = 0;
    direction = 0;
  } else if (position > edge) {
    position = edge;
    direction = 0;
  }
}

}  // namespace

void joystick_mouse::press(Uint8 input) {
  if (!enabled) return;
  const Sint16 step = Sint16(range);
  switch (input) {
    case SWITCH_UP:
      step_y_ = Sint16(-step);
      --dir_y_;
      break;
    case SWITCH_LEFT:
      step_x_ = Sint16(-step);
      --dir_x_;
      break;
    case SWITCH_DOWN:
      step_y_ = step;
      ++dir_y_;
      break;
    case SWITCH_RIGHT:
      step_x_ = step;
      ++dir_x_;
      break;
    default:
      break;
  }
}

void joystick_mouse::release(Uint8 input) {
  if (!enabled) return;
  if (input == SWITCH_UP || input == SWITCH_DOWN) step_y_ = dir_y_ = 0;
  if (input == SWITCH_LEFT || input == SWITCH_RIGHT) step_x_ = dir_x_ = 0;
}

bool joystick_mouse::step(Uint16 screen_width, Uint16 screen_height) {
  if (dir_x_ == 0 && dir_y_ == 0) return false;
  move(x_, step_x_, dir_x_, screen_width);
  move(y_, step_y_, dir_y_, screen_height);
  return true;
}
