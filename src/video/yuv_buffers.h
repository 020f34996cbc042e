// The two YUV 4:2:0 picture buffers: the decoder thread prepares the back buffer and swaps it to
// the front; the frame description reads the front one. Also the small state the player, drivers
// and scripts set for the disc picture (size, display size, aspect, blanking, copy options, focus
// rectangle).
#pragma once
#include <atomic>
#include <cstdint>
#include <optional>

namespace video {

enum yuv_mode_value : int { YUV_BLANK = 0, YUV_LIVE = 1, YUV_BLANK_ONCE = 2, YUV_FLASH_ONCE = 3 };
enum : uint8_t { YUV_COPY_BLEND = 1, YUV_COPY_MONOCHROME = 2, YUV_COPY_LUMA = 4 };

struct float_rect {
  float x = 0, y = 0, w = 0, h = 0;
};

// Buffers. Allocation, freeing, both prepares and display hold the buffers' recursive lock.
void yuv_alloc(int w, int h);
void yuv_free();
void yuv_free_if_allocated();
int yuv_prepare_frame(const uint8_t* y, const uint8_t* u, const uint8_t* v, int y_pitch, int u_pitch, int v_pitch);
int yuv_prepare_frame_nv12(const uint8_t* y, int y_pitch, const uint8_t* uv, int uv_pitch);
void yuv_display_frame();
// A decoded picture shown without copying it: the back buffer takes the planes themselves, as long
// as the picture needs nothing done to it (live mode, no copy options) and has the buffers' size;
// otherwise it is copied as by yuv_prepare_frame. While a buffer holds the planes, `holds` counts
// one more (released with release ordering) and the lender leaves them as they are.
struct lent_picture {
  uint8_t* y = nullptr;
  uint8_t* u = nullptr;
  uint8_t* v = nullptr;
  int y_pitch = 0, chroma_pitch = 0;
  int width = 0, height = 0;
  std::atomic<int>* holds = nullptr;
};
int yuv_prepare_lent_frame(const lent_picture& pic);
// Copies a lent picture that either buffer holds into the buffer's own storage and lets go of it;
// the lender calls it before it frees its pictures.
void yuv_return_lent_pictures();
// Shows the blank picture at once (nothing when it is already on show), leaving the next prepared
// picture alone.
void yuv_show_blank();
// Fills the back buffer with the blank colour; only called with the buffers locked.
void yuv_blank();
bool yuv_exists();
int yuv_get_width();
int yuv_get_height();
// Allocates at the sequence-header size. The machine's caller then gives the front end 2 ms.
void lr_alloc_yuv();

// Modes and copy options.
void set_yuv_mode(int mode);
int get_yuv_mode();
void yuv_flash();
void set_yuv_blend(bool on);
void set_yuv_monochrome(bool on);
void set_yuv_luma(bool enabled, int level);
uint8_t get_yuv_copy_flags();
int get_yuv_luma_offset();
void set_blank_blue(bool on);
void set_screenshot_request(bool on);
// The same request under the name the laserdisc player and the script game use.
inline void set_screenshot_pending(bool on) { set_screenshot_request(on); }

// What the sequence header says of the disc picture.
void set_yuv_width(int w);
void set_yuv_height(int h);
int get_yuv_width_setting();
int get_yuv_height_setting();
void set_aspect_ratio(int x100);
int get_aspect_ratio();
void set_display_size(int w, int h);
int get_yuv_display_width();
int get_yuv_display_height();

// Focus rectangle and stretch factors; no output path reads them.
void set_yuv_focus_rect(float x, float y, float w, float h);
void reset_yuv_focus_rect();
void set_stretch(int value, int axis);
std::optional<float_rect> get_yuv_focus_rect();
std::optional<float_rect> get_yuv_focus_rect_default();
// Frees both rectangles (display shut-down).
void free_yuv_focus_rects();

void split_uv(const uint8_t* uv, uint8_t* u, uint8_t* v, int n);

// Back to load-time values: buffers freed, live mode, no options, 640x480, no display size.
void yuv_reset();

}  // namespace video

// The drivers' and the script engine's disc-video switch.
void set_yuv_enabled(bool on);
bool has_yuv_buffer();
