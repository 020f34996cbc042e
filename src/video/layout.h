// The arithmetic of the three picture layers (0 the video with its overlay, 1 the score bezel, 2 the
// auxiliary bezel) as pure functions: the fullscreen and windowed layouts, the keypad's Alt + key
// table and the scanline cycle. A presentation that shows the layers (a windowed front end, a
// picture path that draws bezels) calls them; layer_controls.h applies them to the video module.
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "platform/sdl3.h"

namespace video {

// What a layout reads of the video settings.
struct layout_inputs {
  uint64_t flags = 0;                          // video_flags
  int display_width = 640, display_height = 480;  // the window's client size
  int aspect_x100 = 0;                         // the disc picture's aspect ratio times 100
  int video_scale = 100, shift_x = 100, shift_y = 100;
  int score_bezel_scale = 14, score_bezel_x = 0, score_bezel_y = 0;
  int current_display = 0;
  bool bezel_file = false;  // a "-bezel" picture is named
};

struct layer_layout {
  SDL_Rect output = {0, 0, 0, 0};       // the output area
  SDL_Rect viewport = {0, 0, 0, 0};     // the video layer in it
  SDL_Rect score_bezel = {0, 0, 0, 0};  // the score bezel layer (fullscreen with the score display)
  int bezel_base_width = 0;             // the unscaled video width under the score display
  int shift_y = 100;                    // the on-screen keyboard lifts the video: 0 then
  uint64_t flags = 0;                   // the input flags with the layout's changes
};

// The display the fullscreen layout fills; none when the list does not hold it (an empty list
// included).
std::optional<SDL_Rect> display_bounds(std::span<const SDL_Rect> displays, int index);
// Fullscreen on a display of those bounds.
layer_layout fullscreen_layout(const layout_inputs& in, const SDL_Rect& display);
// The window at the display size, the video scaled and shifted in it.
layer_layout windowed_layout(const layout_inputs& in);
// Width of a bezel layer at a scale step over a base width: base / (9 - 0.2 step). The step is kept
// to 1..25, the options' range, so the divisor stays above 0.
int bezel_width(int base_width, int scale);

// The keypad's Alt + key table.
enum class keypad_op {
  none,
  next_layer,       // the layer the keys move and scale: 0, 1, 2, 0 ...
  toggle_stepping,  // bezel layers move 10 or 1 pixels per key
  bezel_priority,
  bezel,
  positions,        // log the layer positions
  scale,            // scale `value` of `layer`
  aux_scale,        // the on-screen keyboard's own scaling of layer 2
  move,             // position `value` of `layer` on the x or y axis
  centre,           // the video back to the middle
  rotate,           // to `angle`
  scanlines,
  fullscreen,
  linear_scale,
  mouse_grab,
};

struct keypad_state {
  int8_t layer = 0;
  int8_t step = 10;
};

// The chosen layer's scale and position (layer 0: the shifts, 0..200).
struct layer_values {
  int scale = 100, x = 100, y = 100;
};

struct keypad_command {
  keypad_op op = keypad_op::none;
  int8_t layer = 0;
  int value = 0;
  bool y_axis = false;
  float angle = 0.0f;
};

// What an Alt + key press does. Some keys act only when they differ from the previous Alt key.
// `output` is the output area (it bounds the bezel layers' moves).
keypad_command keypad_command_for(int key, int previous_key, bool thayers_keys, const keypad_state& state,
                                  const layer_values& values, float angle, const SDL_Rect& output);

// One press of the scanline toggle: on with the current spacing, then wider by one up to 10, then
// off with the spacing back at 2.
struct scanline_step {
  bool on = false;
  uint8_t shunt = 2;
  char notice[16] = {};
};
scanline_step next_scanline_step(bool on, uint8_t shunt);

}  // namespace video
