// The scripted game's joystick mouse: the direction switches move a virtual mouse by a step of
// `range` pixels per pass, within the screen (0 to its width and height inclusive). Held directions
// are counted, so up and down held together stand still.
#pragma once
#include "platform/sdl3.h"

class joystick_mouse {
 public:
  // The step in pixels per pass ("-js_range") and whether the directions move the mouse at all.
  Uint8 range = 5;
  bool enabled = true;

  // A direction switch (up, left, down, right) pressed or released; others do nothing.
  void press(Uint8 input);
  void release(Uint8 input);
  // One pass of the game's loop: false when no direction is held; otherwise moves (stopping a
  // direction at an edge) and answers true.
  bool step(Uint16 screen_width, Uint16 screen_height);

  Uint16 x() const { return x_; }
  Uint16 y() const { return y_; }
  // The held-direction counts, after any stop at an edge: the motion the script is told of.
  Sint16 dir_x() const { return dir_x_; }
  Sint16 dir_y() const { return dir_y_; }

 private:
  Sint16 step_x_ = 0, step_y_ = 0;
  Sint16 dir_x_ = 0, dir_y_ = 0;
  Uint16 x_ = 320, y_ = 240;
};
