// The description of one output frame, filled by video::lr_describe_frame and taken by the CPU
// compositor and the GPU renderers. Between the description and video::lr_release_frame the disc
// picture's planes stay locked against the decoder thread.
#pragma once
#include <cstdint>

#include "platform/sdl3.h"

struct lr_frame {
  int w = 0, h = 0;        // output picture size
  float aspect = 0.0f;     // display aspect ratio; the caller presets 4/3
  bool repeat = false;     // nothing changed since the previous frame
  bool changed = false;    // the picture must be produced again
  bool has_video = false;  // disc video is part of the picture
  bool video_new = false;  // the planes hold a picture no renderer has converted yet
  const uint8_t* y = nullptr;
  const uint8_t* u = nullptr;
  const uint8_t* v = nullptr;
  int y_pitch = 0, u_pitch = 0, v_pitch = 0;
  const uint8_t* overlay = nullptr;  // ABGR8888 (bytes R, G, B, A), null when no overlay is shown
  int overlay_pitch = 0;
  int overlay_w = 0, overlay_h = 0;
  SDL_Rect overlay_src = {0, 0, 0, 0};  // the part of the overlay stretched over the whole output
  bool overlay_changed = false;
  // When the overlay changed, the overlay surface rows that did: overlay_changed_count rows from
  // overlay_changed_first on. The default covers every row, as for a change nobody told rows of.
  int overlay_changed_first = 0;
  int overlay_changed_count = 1 << 30;
  // The overlay changes described so far, this frame's included (0: a frame no description made). A
  // renderer that did not see every one (the GPU drew some frames) knows it missed some.
  uint64_t overlay_changes = 0;
  bool verify_repeat = false;  // a repeat is to be composed anyway and compared with the last picture
};

namespace video {
// Fills the frame and leaves the disc picture locked; returns the aspect.
float lr_describe_frame(lr_frame& frame);
void lr_release_frame();
// Makes the next description report new video and a changed overlay.
void lr_force_full_frame();
// Composes when the frame says so; the pixels (w x h, pitch w x 4) stay valid until the next call
// or reset. Null only when no memory could be had for the picture (send a duplicate then).
const uint32_t* lr_compose_cpu(const lr_frame& frame);
// Frees the compositor's buffers and forgets what was described and composed.
void lr_compose_reset();
// Stops and joins the compositor's workers.
void lr_stop_compose_pool();
}  // namespace video
