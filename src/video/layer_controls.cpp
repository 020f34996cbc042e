/*
 * Turns keypad presses and layout requests into changes of the video settings. handle_keypad has
 * each key translated into a command, using the selected layer's current values, and passes it to
 * the matching control, which changes a setting and in most cases shows a short notice. The layout
 * functions instead gather the settings into one input, have a layout computed and store the
 * result through apply. Both paths share `layers`, which holds the keypad's state, the score
 * bezel's place and the mode of the last manual adjustment.
 */
#include "video/layer_controls.h"

#include <cstdarg>
#include <cstdio>

#include "ground/log.h"
#include "video/game_link.h"
#include "video/overlay.h"
#include "video/text_drawing.h"
#include "video/video_flags.h"
#include "video/video_settings.h"
#include "video/yuv_buffers.h"

namespace video {
namespace {

struct layer_state {
  SDL_Rect score_bezel = {0, 0, 0, 0};
  int bezel_base_width = 0;
  uint8_t layout_adjusted = 0;
  keypad_state keypad;
};
layer_state layers;

enum : uint8_t { ADJUSTED_FULLSCREEN = 1, ADJUSTED_WINDOWED = 2 };
// Nothing chooses another display than the first.
constexpr int kCurrentDisplay = 0;
// Buffer sizes with the terminator counted, so KEYPAD_NOTICE leaves 13 characters; longer text is
// cut. None may exceed NOTICE, the size of the array in notice().
enum notice_size : std::size_t { NOTICE = 32, SHORT_NOTICE = 16, KEYPAD_NOTICE = 14 };

void notice(std::size_t size, const char* format, ...) __attribute__((format(printf, 2, 3)));
void notice(std::size_t size, const char* format, ...) {
  char text[NOTICE];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, size, format, args);
  va_end(args);
  draw_osd(text, true, true);
}

// Assigned, not combined: only the mode of the latest adjustment is kept.
void note_adjusted() { layers.layout_adjusted = video_flag(VF_FULLSCREEN) ? ADJUSTED_FULLSCREEN : ADJUSTED_WINDOWED; }

layout_inputs current_inputs() {
  layout_inputs in;
  in.flags = video_flags();
  in.display_width = get_display_width();
  in.display_height = get_display_height();
  in.aspect_x100 = get_aspect_ratio();
  in.video_scale = get_scale();
  in.shift_x = get_shiftx();
  in.shift_y = get_shifty();
  in.score_bezel_scale = get_score_bezel_scale();
  in.score_bezel_x = get_score_bezel_x();
  in.score_bezel_y = get_score_bezel_y();
  in.bezel_file = !get_bezel_file().empty();
  return in;
}

// Stores a computed layout. Later readers get the viewport, output rectangle and vertical shift
// from the settings, not from the layout itself.
void apply(const layer_layout& l) {
  set_viewport_rect(l.viewport);
  set_output_rect(l.output);
  set_shifty(l.shift_y);
  // Only these three flags are taken over; any other difference in the layout's flags is dropped.
  for (uint64_t mask : {VF_FULLSCREEN, VF_OVERLAY_ON_TOP, VF_BEZEL_SHOWN}) set_video_flag(mask, (l.flags & mask) != 0);
  // Without the score display the earlier bezel rectangle and base width stay as they were.
  if (l.flags & VF_SCORE_DISPLAY) {
    layers.score_bezel = l.score_bezel;
    layers.bezel_base_width = l.bezel_base_width;
  }
  const SDL_Surface* overlay = overlay_surface();
  notify_stats(overlay ? overlay->w : 0, overlay ? overlay->h : 0, "u");
}

int border_size() {
  const game_link* game = current_game_link();
  return game ? game->border_size() : 0;
}

// Any layer other than 1 or 2 means the picture. The keypad command is worked out from these
// values, so they must belong to the selected layer.
layer_values values_of(int8_t layer) {
  if (layer == 1) return {get_score_bezel_scale(), layers.score_bezel.x, layers.score_bezel.y};
  if (layer == 2) return {get_aux_bezel_scale(), get_aux_bezel_position().x, get_aux_bezel_position().y};
  return {get_scale(), get_shiftx(), get_shifty()};
}

}  // namespace

// Leaves VF_FULLSCREEN alone: the bezel is hidden and the failure logged, with the error set first
// so that SDL_GetError has this text.
void vid_toggle_fullscreen() {
  set_video_flag(VF_BEZEL_SHOWN, false);
  SDL_SetError("no window to switch");
  LOGW("Toggle fullscreen failed: %s", SDL_GetError());
}

// When the display list has no bounds for the display, returns false before any setting is
// touched.
bool apply_fullscreen_layout(std::span<const SDL_Rect> displays) {
  const std::optional<SDL_Rect> display = display_bounds(displays, kCurrentDisplay);
  if (!display) return false;
  apply(fullscreen_layout(current_inputs(), *display));
  return true;
}

void apply_windowed_layout() { apply(windowed_layout(current_inputs())); }

// The bezel layers need their textures, which only a windowed presentation has.
void set_layer_position(int value, bool y_axis, int8_t layer) {
  if (layer == 1 || layer == 2) {
    notice(NOTICE, "invalid layer");
    return;
  }
  // A game that draws its own border keeps its picture in place, without a notice.
  if (border_size() != 0) return;
  if (video_flag(VF_TQ_KEYBOARD)) set_video_flag(VF_SCALE_SET, true);
  if (y_axis)
    set_shifty(value);
  else
    set_shiftx(value);
  note_adjusted();
  // Shifts are stored with 100 as the centre, so a stored 95 is shown as -5.
  notice(NOTICE, "x:%d, y:%d", get_shiftx() - 100, get_shifty() - 100);
}

void set_layer_scale(int scale, int8_t layer, bool notify) {
  if (layer == 1 || layer == 2) {
    notice(NOTICE, "invalid layer");
    return;
  }
  set_scalefactor(scale);
  note_adjusted();
  // Shows the scale asked for; it isn't read back from the settings.
  if (notify) notice(NOTICE, "scale: %d", scale);
}

// Only with the auxiliary bezel's texture, which needs a renderer.
void set_aux_bezel_scale_keypad(int) {}

void toggle_bezel() {
  if (!video_flag(VF_FULLSCREEN)) return;
  if (video_flag(VF_SCORE_DISPLAY)) flip_video_flag(VF_BEZEL_SHOWN);
  notice(NOTICE, "bezel toggle");
}

void toggle_scanlines() {
  // The next step depends on both the on/off flag and the shunt, so the two are stored together to
  // keep the cycle in order.
  const scanline_step next = next_scanline_step(video_flag(VF_SCANLINES), get_scanline_shunt());
  set_video_flag(VF_SCANLINES, next.on);
  set_scanline_shunt(next.shunt);
  notice(SHORT_NOTICE, "%s", next.notice);
}

void toggle_linear_scale() { flip_video_flag(VF_LINEAR_SCALE); }

// Without a window there is no relative mouse mode and no grab to ask for: the option flips.
void toggle_mouse_grab() { flip_video_flag(VF_GRAB_MOUSE); }

void notify_positions() {
  LOGI("Scale video (0): %d", get_scale());
  LOGI("Shift video (0): x:%d, y:%d", get_shiftx() - 100, get_shifty() - 100);
  LOGI("Rotation: %d\u00b0", int(get_rotate()));
  notice(NOTICE, "positions logged");
}

void handle_keypad(int key, int previous_key, bool thayers_keys) {
  keypad_state& state = layers.keypad;
  // The command carries finished values, not differences, so the cases below hand them straight to
  // the setters.
  const keypad_command c =
      keypad_command_for(key, previous_key, thayers_keys, state, values_of(state.layer), get_rotate(), get_output_rect());
  switch (c.op) {
    case keypad_op::none:
      return;
    case keypad_op::next_layer:
      state.layer = c.layer;
      notice(KEYPAD_NOTICE, "layer: %d", state.layer);
      return;
    case keypad_op::toggle_stepping:
      // The notice shows 1 for steps of ten and 0 for single steps, not the step itself.
      state.step = state.step == 10 ? 1 : 10;
      notice(KEYPAD_NOTICE, "stepping: %d", state.step == 10 ? 1 : 0);
      return;
    case keypad_op::bezel_priority:
      toggle_bezel_priority(true);
      return;
    case keypad_op::bezel:
      toggle_bezel();
      return;
    case keypad_op::positions:
      notify_positions();
      return;
    case keypad_op::scale:
      set_layer_scale(c.value, c.layer, true);
      return;
    case keypad_op::aux_scale:
      set_aux_bezel_scale_keypad(c.value);
      return;
    case keypad_op::move:
      set_layer_position(c.value, c.y_axis, c.layer);
      return;
    case keypad_op::centre:
      // Centres the picture whichever layer is selected. Each call shows its own notice, and x
      // comes last, so the final one has both shifts updated.
      set_layer_position(100, true, 0);
      set_layer_position(100, false, 0);
      return;
    case keypad_op::rotate:
      set_rotate(c.angle, true);
      return;
    case keypad_op::scanlines:
      toggle_scanlines();
      return;
    case keypad_op::fullscreen:
      vid_toggle_fullscreen();
      return;
    case keypad_op::linear_scale:
      toggle_linear_scale();
      return;
    case keypad_op::mouse_grab:
      toggle_mouse_grab();
      return;
  }
}

SDL_Rect get_score_bezel_rect() { return layers.score_bezel; }
uint8_t get_layout_adjusted() { return layers.layout_adjusted; }
keypad_state get_keypad_state() { return layers.keypad; }

// Puts back the keypad's layer and step, the bezel rectangle and the adjustment mark; scale,
// shifts and flags live in the settings and stay.
void layer_controls_reset() { layers = layer_state{}; }

}  // namespace video
