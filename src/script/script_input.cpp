/*
 * Records key, mouse and controller events in the engine's input state, dropping those whose index
 * has no slot, and passes mouse motion on to the script's onMouseMoved.
 */
#include "script/script_input.h"

#include <cmath>

#include "script/call_lua.h"
#include "script/script_engine.h"

namespace {

// A screen distance in overlay pixels, truncated.
int to_overlay(int screen, double factor) { return int(std::trunc(screen * factor)); }

}  // namespace

void qvx_key_event(script_engine& engine, Sint32 keycode, bool down) {
  const int scancode = SDL_GetScancodeFromKey(keycode, nullptr);
  if (scancode < 0 || scancode >= script_key_count) return;
  script_input& input = engine.input;
  // A key code that SDL cannot map gives scancode 0, so it is recorded in slot 0.
  input.keys_down[size_t(scancode)] = down;
  (down ? input.last_down : input.last_up) = scancode;
}

void qvx_mouse_moved(script_engine& engine, Uint16 x, Uint16 y, Sint16 xrel, Sint16 yrel, Sint8 mouse) {
  if (mouse < -1 || mouse >= script_mouse_count) return;
  script_input& input = engine.input;
  const overlay_geometry& g = engine.geometry;
  const int ox = to_overlay(x, g.draw_offset_x), oy = to_overlay(y, g.draw_offset_y);
  // Mouse -1 shares slot 0, yet the script is still told -1.
  input.mice[size_t(mouse < 0 ? 0 : mouse)] = {ox, oy};
  // One flag serves all mice, so only the run's first motion is kept from the script.
  if (!input.moved_before) {
    input.moved_before = true;
    return;
  }
  qvx_call_lua(engine, "onMouseMoved", "iiiii", ox, oy, to_overlay(xrel, g.draw_offset_x),
               to_overlay(yrel, g.draw_offset_y), int(mouse));
}

void qvx_controller_axis(script_engine& engine, Uint8 axis, Sint16 value, Uint8 controller) {
  if (axis >= script_axis_count || controller >= script_controller_count) return;
  engine.input.axes[controller][axis] = value;
}
