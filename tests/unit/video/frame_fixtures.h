// Pictures and overlays the compositor's and the GPU renderers' tests describe frames with.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "video/lr_frame.h"

namespace video_test {

// A 4:2:0 picture of one colour, or with planes filled by the caller; each row may be followed by
// `pad` unused bytes (the planes' pitches are then wider than their rows).
struct picture {
  int w, h, y_pitch, c_pitch;
  std::vector<uint8_t> y, u, v;
  picture(int width, int height, uint8_t yv = 16, uint8_t uv = 128, uint8_t vv = 128, int pad = 0)
      : w(width),
        h(height),
        y_pitch(width + pad),
        c_pitch(width / 2 + pad),
        y(std::size_t(y_pitch) * height, yv),
        u(std::size_t(c_pitch) * (height / 2), uv),
        v(std::size_t(c_pitch) * (height / 2), vv) {}
  void describe(lr_frame& f) const {
    f.w = w;
    f.h = h;
    f.has_video = true;
    f.video_new = true;
    f.changed = true;
    f.y = y.data();
    f.u = u.data();
    f.v = v.data();
    f.y_pitch = y_pitch;
    f.u_pitch = c_pitch;
    f.v_pitch = c_pitch;
  }
};

// An RGBA overlay (bytes R, G, B, A) of w x h.
struct rgba_overlay {
  int w, h;
  std::vector<uint8_t> px;
  rgba_overlay(int width, int height) : w(width), h(height), px(std::size_t(width) * height * 4, 0) {}
  uint8_t* at(int x, int y) { return &px[(std::size_t(y) * w + x) * 4]; }
  void set(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    uint8_t* p = at(x, y);
    p[0] = r, p[1] = g, p[2] = b, p[3] = a;
  }
  void attach(lr_frame& f, SDL_Rect src) {
    f.overlay = px.data();
    f.overlay_pitch = w * 4;
    f.overlay_w = w;
    f.overlay_h = h;
    f.overlay_src = src;
    f.overlay_changed = true;
  }
};

}  // namespace video_test
