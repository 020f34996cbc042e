/*
 * Computes layer geometry and key commands from the values passed in, keeping nothing between
 * calls. Both layouts copy the input flags, scale the video by percent and turn half of the
 * leftover space into an offset weighted by the shifts. Fullscreen first derives the size from the
 * display and the aspect options, while windowed starts from the display size setting. The keypad
 * table returns a command holding the finished new value, so the caller has to store it and pass
 * it back with the next key.
 */
#include "video/layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "video/video_flags.h"

namespace video {
namespace {

// Matched for equality against the aspect times 100, so 177 is not taken as 16:9 and falls to the
// default ratio.
constexpr int kAspect43 = 133, kAspect169 = 178, kAspect34 = 75;
// The scoreboard panel's shape, 480 / 340.
constexpr double kPanelShape = 1.411764705882353;
constexpr int kMinBezelScale = 1, kMaxBezelScale = 25;
constexpr uint8_t kMaxShunt = 10, kFirstShunt = 2;
constexpr int kLayers = 3;

bool has(uint64_t flags, uint64_t mask) { return (flags & mask) != 0; }
void put(uint64_t& flags, uint64_t mask, bool on) { flags = on ? flags | mask : flags & ~mask; }

struct size {
  int w, h;
};

// The video's size before options and scale, on a W x H display.
size base_size(const layout_inputs& in, int W, int H) {
  // An explicitly set screen size wins over the display and the disc's aspect.
  if (has(in.flags, VF_SCREEN_SIZE_SET)) return {in.display_width, in.display_height};
  const double ratio = double(in.display_width) / double(in.display_height);
  if (!has(in.flags, VF_VERTICAL_SCREEN)) {
    switch (in.aspect_x100) {
      case kAspect43:
        return {H * 4 / 3, H};
      case kAspect169:
        return {H * 16 / 9, H};
      case kAspect34:
        return {H * 3 / 4, H};
      default:
        return {int(H * ratio), H};
    }
  }
  // On a vertical screen the display's width serves as the picture's height: 4:3 on a display 1080
  // wide gives 1440 x 1080. The 3:4 case instead makes the height from the width, 1436, and then
  // the width, 1077.
  switch (in.aspect_x100) {
    case kAspect43:
      return {W * 4 / 3, W};
    case kAspect169:
      return {W * 16 / 9, W};
    case kAspect34: {
      const int vh = int(W * 1.33);
      return {vh * 3 / 4, vh};
    }
    default:
      return {int(W * ratio), W};
  }
}

size apply_aspect_options(const layout_inputs& in, size v, int W, int H) {
  // The first option set wins, in the order preserve, force, ignore. Preserving fits the picture
  // inside the display: one wider in shape than the display fills its width, any other fills its
  // height.
  if (has(in.flags, VF_PRESERVE_ASPECT)) {
    const double r = double(v.w) / double(v.h);
    if (r > double(W) / double(H)) return {W, int(W / r)};
    return {int(r * H), H};
  }
  if (has(in.flags, VF_FORCE_ASPECT)) return {v.h * 4 / 3, v.h};
  if (has(in.flags, VF_IGNORE_ASPECT)) return {int(v.h * (double(in.display_width) / double(in.display_height))), v.h};
  return v;
}

// keypad -, keypad +: the next scale of a layer.
int scale_step(int8_t layer, int scale, int direction) {
  // Within the normal range the remainder changes nothing and the clamp decides: on layer 0, 100 +
  // 1 gives 101 and is cut to 100, and 25 - 1 gives 24 and is raised to 25.
  if (layer == 0) {
    const int s = int(std::fmod(double(scale + direction), 110.0));
    return direction < 0 ? std::max(s, 25) : std::min(s, 100);
  }
  const int s = int(std::fmod(double(scale + direction), 30.0));
  return direction < 0 ? std::max(s, 1) : std::min(s, 25);
}

// keypad 4, 6, 8, 2: the next position of a layer on one axis.
int move_step(const keypad_state& state, int position, int direction, int limit) {
  // Layer 0 moves its shift by one percent, ignoring the step. Bezel layers move by `step` pixels
  // and may go to -600, which lets them slide past the left or top edge.
  if (state.layer == 0) {
    const int p = int(std::fmod(double(position + direction), direction < 0 ? 200.0 : 210.0));
    return direction < 0 ? std::max(p, 0) : std::min(p, 200);
  }
  return direction < 0 ? std::max(position - state.step, -600) : std::min(position + state.step, limit);
}

keypad_command move(const keypad_state& state, int position, bool y_axis, int direction, int limit) {
  return {keypad_op::move, state.layer, move_step(state, position, direction, limit), y_axis, 0.0f};
}

keypad_command scale(const keypad_state& state, int current, int direction, bool thayers_keys) {
  // Only the operation differs for the on-screen keyboard; the new scale follows the same 1 to 25
  // steps as other bezel layers.
  const keypad_op op = state.layer == 2 && thayers_keys ? keypad_op::aux_scale : keypad_op::scale;
  return {op, state.layer, scale_step(state.layer, current, direction), false, 0.0f};
}

keypad_command just(keypad_op op) { return {op, 0, 0, false, 0.0f}; }

}  // namespace

std::optional<SDL_Rect> display_bounds(std::span<const SDL_Rect> displays, int index) {
  if (index < 0 || std::size_t(index) >= displays.size()) return std::nullopt;
  return displays[std::size_t(index)];
}

int bezel_width(int base_width, int scale) {
  const int step = std::clamp(scale, kMinBezelScale, kMaxBezelScale);
  // A larger step makes a smaller divisor: over a base of 640, step 14 gives 640 / 6.2 = 103 and
  // step 25 gives 640 / 4 = 160.
  return int(base_width / (9.0 - 2 * step / 10.0));
}

layer_layout fullscreen_layout(const layout_inputs& in, const SDL_Rect& display) {
  layer_layout out;
  out.flags = in.flags;
  out.shift_y = in.shift_y;
  out.output = display;
  const int W = display.w, H = display.h;
  put(out.flags, VF_FULLSCREEN, true);
  if (has(in.flags, VF_OVERLAY_BEZEL)) put(out.flags, VF_OVERLAY_ON_TOP, true);

  const size v = apply_aspect_options(in, base_size(in, W, H), W, H);
  const int w = v.w * in.video_scale / 100, h = v.h * in.video_scale / 100;
  // Half the space left over on each axis; negative when the scaled video is larger than the
  // display.
  const int cx = (W - w) >> 1, cy = (H - h) >> 1;
  // Shift 100 keeps the video centred. With W 1920 and w 1440, cx is 240: shift 0 puts x at 0 and
  // shift 200 at 480, flush with the right edge.
  out.viewport = {cx * in.shift_x / 100, cy * in.shift_y / 100, w, h};
  if (has(in.flags, VF_TQ_KEYBOARD) && !has(in.flags, VF_SCALE_SET)) {
    // The on-screen keyboard goes below the video, so the video moves up.
    out.shift_y = 0;
    // Both shift settings are bypassed here: x is centred and y keeps a quarter of the centred
    // gap, so 200 becomes 50.
    out.viewport.x = cx;
    out.viewport.y = cy / 4;
  }

  if (has(in.flags, VF_SCORE_DISPLAY)) {
    // The width before video_scale, so the score bezel keeps its size when only the video is
    // scaled.
    out.bezel_base_width = v.w;
    put(out.flags, VF_BEZEL_SHOWN, true);
    const int bw = bezel_width(v.w, in.score_bezel_scale);
    out.score_bezel = {in.score_bezel_x, in.score_bezel_y, bw, int(bw * kPanelShape)};
  }
  // These two tests must follow the score display's: a preserved 16:9 picture on a display other
  // than the first hides the bezel again, and a named bezel picture shows it whatever came before.
  if (has(in.flags, VF_PRESERVE_ASPECT) && in.aspect_x100 == kAspect169 && in.current_display != 0)
    put(out.flags, VF_BEZEL_SHOWN, false);
  if (in.bezel_file) put(out.flags, VF_BEZEL_SHOWN, true);
  return out;
}

layer_layout windowed_layout(const layout_inputs& in) {
  layer_layout out;
  out.flags = in.flags;
  out.shift_y = in.shift_y;
  // At scale 100 the video fills the window, the gap is 0 and the shifts have no effect.
  const int w = in.display_width * in.video_scale / 100, h = in.display_height * in.video_scale / 100;
  const int x = int(float((in.display_width - w) >> 1) * float(in.shift_x) / 100.0f);
  const int y = int(float((in.display_height - h) >> 1) * float(in.shift_y) / 100.0f);
  out.viewport = {x, y, w, h};
  out.output = {0, 0, w, h};
  put(out.flags, VF_FULLSCREEN, false);
  if (has(in.flags, VF_OVERLAY_BEZEL)) put(out.flags, VF_OVERLAY_ON_TOP, false);
  return out;
}

keypad_command keypad_command_for(int key, int previous_key, bool thayers_keys, const keypad_state& state,
                                  const layer_values& values, float angle, const SDL_Rect& output) {
  // Keeps a held key's repeats from flipping the settings that test it. Scaling, moving and
  // rotating ignore it, so holding their keys continues the change.
  const bool once = key != previous_key;
  switch (key) {
    case SDLK_KP_0:
      return {keypad_op::next_layer, int8_t((state.layer + 1) % kLayers), 0, false, 0.0f};
    case SDLK_KP_PERIOD:
      return just(keypad_op::toggle_stepping);
    case SDLK_KP_DIVIDE:
      return just(once ? keypad_op::bezel_priority : keypad_op::none);
    case SDLK_KP_MULTIPLY:
      return just(once ? keypad_op::bezel : keypad_op::none);
    case SDLK_KP_ENTER:
      return just(once ? keypad_op::positions : keypad_op::none);
    case SDLK_KP_MINUS:
      return scale(state, values.scale, -1, thayers_keys);
    case SDLK_KP_PLUS:
      return scale(state, values.scale, +1, thayers_keys);
    case SDLK_KP_4:
      return move(state, values.x, false, -1, output.w);
    case SDLK_KP_6:
      return move(state, values.x, false, +1, output.w);
    case SDLK_KP_8:
      return move(state, values.y, true, -1, output.h);
    case SDLK_KP_2:
      return move(state, values.y, true, +1, output.h);
    case SDLK_KP_5:
      return just(once && state.layer == 0 ? keypad_op::centre : keypad_op::none);
    case SDLK_KP_7:
      // fmod keeps the sign, so turning back from 0 gives -1, not 359; angles stay between -360
      // and 360.
      return {keypad_op::rotate, state.layer, 0, false, std::fmod(angle - 1.0f, 360.0f)};
    case SDLK_KP_9:
      return {keypad_op::rotate, state.layer, 0, false, std::fmod(angle + 1.0f, 360.0f)};
    case SDLK_BACKSPACE:
      return just(once ? keypad_op::scanlines : keypad_op::none);
    case SDLK_RETURN:
      return just(once && !thayers_keys ? keypad_op::fullscreen : keypad_op::none);
    case SDLK_B:
      return just(keypad_op::linear_scale);
    case SDLK_M:
      return just(keypad_op::mouse_grab);
    default:
      return just(keypad_op::none);
  }
}

scanline_step next_scanline_step(bool on, uint8_t shunt) {
  scanline_step next;
  // From off with spacing 2, nine presses show spacings 2 to 10 and the tenth switches off.
  if (on && shunt >= kMaxShunt) {
    next = {false, kFirstShunt, {}};
    std::snprintf(next.notice, sizeof next.notice, "scanlines off");
    return next;
  }
  // Switching on shows the stored spacing unchanged; only a press while already on widens it.
  next = {true, uint8_t(on ? shunt + 1 : shunt), {}};
  std::snprintf(next.notice, sizeof next.notice, "shunt: %d", next.shunt);
  return next;
}

}  // namespace video
