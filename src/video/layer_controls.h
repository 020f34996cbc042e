// The operations that move, scale and rotate the picture layers and toggle bezels, scanlines,
// linear scaling and the mouse grab, with the Alt + key handler that drives them. They change the
// video module's settings; the window, textures and bezel pictures they would adjust belong to a
// windowed presentation that this core never creates, so a fullscreen switch always fails and the
// bezel layers cannot be moved or scaled. Notices go to draw_osd.
#pragma once
#include <cstdint>
#include <span>

#include "platform/sdl3.h"
#include "video/layout.h"

namespace video {

// Asks the window to switch between fullscreen and windowed; without a window it logs the failure.
void vid_toggle_fullscreen();
// After a presentation has switched to fullscreen on `displays[current display]` (or back to a
// window): the layers laid out again and the statistics line logged. False, and nothing changed,
// when the list holds no such display.
bool apply_fullscreen_layout(std::span<const SDL_Rect> displays);
void apply_windowed_layout();

void set_layer_position(int value, bool y_axis, int8_t layer);
void set_layer_scale(int scale, int8_t layer, bool notify);
void set_aux_bezel_scale_keypad(int scale);
void toggle_bezel();
void toggle_scanlines();
void toggle_linear_scale();
void toggle_mouse_grab();
// Logs the layers' scales, positions and the rotation.
void notify_positions();
void handle_keypad(int key, int previous_key, bool thayers_keys);

SDL_Rect get_score_bezel_rect();
// 0 never adjusted by hand, 1 last adjusted in fullscreen, 2 in a window.
uint8_t get_layout_adjusted();
keypad_state get_keypad_state();

// Back to load-time values: layer 0, steps of 10, nothing adjusted, no score bezel.
void layer_controls_reset();

}  // namespace video
