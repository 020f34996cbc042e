// Describes each output frame: size, aspect, the locked disc picture, the overlay and what changed.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "ground/log.h"
#include "video/frame_description_internal.h"
#include "video/lr_frame.h"
#include "video/overlay.h"
#include "video/overlay_internal.h"
#include "video/video_flags.h"
#include "video/yuv_buffers.h"
#include "video/yuv_internal.h"

namespace video {
namespace {

constexpr float four_thirds = 4.0f / 3.0f;

// Spent by the next description, so however many requests come before it, one full frame results.
bool force_full = false;
int last_video_w = 0, last_video_h = 0;
int last_out_w = 0, last_out_h = 0;
const void* last_overlay_pixels = nullptr;
std::size_t last_overlay_bytes = 0;
std::vector<uint8_t> overlay_copy;  // byte-comparison mode only
SDL_Rect last_overlay_src = {0, 0, 0, 0};

// Held from lr_describe_frame until lr_release_frame, because the description carries bare
// pointers into the locked buffer's planes. The thread that described the frame has to release it,
// as the mutex demands.
std::unique_lock<std::recursive_mutex> frame_lock;
yuv_buffer* locked_buffer = nullptr;

bool same_rect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// Clipping {10, 0, 400, 240} to {0, 0, 360, 240} gives {10, 0, 350, 240}. Rectangles that don't
// meet give zero width and height, never negative ones.
SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}

uint64_t overlay_changes_described = 0;

// Read at the first description after load; present with any value means on.
std::optional<bool> verify_dupes;

// The answer is kept, so a later change of the environment counts only after
// frame_description_reset.
bool verify_dupes_enabled() {
  if (!verify_dupes) verify_dupes = SDL_getenv("LORVEK_LR_VERIFY_DUPES") != nullptr;
  return *verify_dupes;
}

// The rows of the surface that differ from the copy kept of it, which takes them (byte-comparison
// mode).
overlay_rows take_changed_rows(const SDL_Surface* surface) {
  const auto* now = static_cast<const uint8_t*>(surface->pixels);
  const std::size_t pitch = std::size_t(surface->pitch);
  // Compares the whole pitch, padding included; the copy must already hold pitch * h bytes, which
  // the caller's size check ensures.
  auto differs = [&](int r) { return std::memcmp(overlay_copy.data() + r * pitch, now + r * pitch, pitch) != 0; };
  int first = 0;
  while (first < surface->h && !differs(first)) ++first;
  if (first == surface->h) return {};
  // Needs no lower bound, since row `first` is known to differ. With rows 3 and 7 changed the
  // result is {3, 5}: one span, unchanged rows between them included.
  int end = surface->h;
  while (!differs(end - 1)) --end;
  std::memcpy(overlay_copy.data() + first * pitch, now + first * pitch, (end - first) * pitch);
  return {first, end - first};
}

// Which rows of the overlay differ from what the previous description offered (every row when the
// surface, its size or the part shown changed, or a full frame is forced).
overlay_rows overlay_changed_since_last(const SDL_Surface* surface, const SDL_Rect& src, bool force) {
  const void* pixels = surface ? surface->pixels : nullptr;
  const std::size_t bytes = surface ? std::size_t(surface->pitch) * std::size_t(surface->h) : 0;
  const bool src_moved = !same_rect(src, last_overlay_src);
  if (overlay_is_tracked()) {
    // Taken even when every row is returned below, so that the same drawing isn't offered again by
    // the next description.
    const overlay_rows drawn = overlay_take_dirty();
    const bool anew = pixels != last_overlay_pixels || force || bytes != last_overlay_bytes || src_moved;
    last_overlay_pixels = pixels;
    last_overlay_bytes = bytes;
    // With the copy emptied, a later switch to byte comparison finds the sizes unequal and starts
    // from every row.
    overlay_copy = {};
    return anew ? every_overlay_row : drawn;
  }
  overlay_take_dirty();
  if (!surface) {
    // A copy still held means that the overlay has just gone, which counts as a change once.
    const bool changed = !overlay_copy.empty() || src_moved;
    overlay_copy.clear();
    return changed ? every_overlay_row : overlay_rows{};
  }
  if (force || overlay_copy.size() != bytes) {
    const auto* bytes_now = static_cast<const uint8_t*>(pixels);
    overlay_copy.assign(bytes_now, bytes_now + bytes);
    return every_overlay_row;
  }
  const overlay_rows changed = take_changed_rows(surface);
  return src_moved ? every_overlay_row : changed;
}

// The rows within the surface's.
overlay_rows within(const overlay_rows& rows, const SDL_Surface* surface) {
  const int rows_in = surface ? surface->h : 0;
  // With 240 rows, {230, 20} becomes {230, 10}, and {-2, 5} becomes {0, 3}. The sum is made in 64
  // bits so that a very large count can't overflow, and a null surface gives {0, 0}.
  const int first = std::clamp(rows.first, 0, rows_in);
  const int end = int(std::clamp<int64_t>(int64_t(rows.first) + rows.count, first, rows_in));
  return {first, end - first};
}

}  // namespace

float lr_describe_frame(lr_frame& out) {
  const bool force = force_full;
  force_full = false;
  out = lr_frame{};
  out.aspect = four_thirds;
  // A description that was never released lets go of its picture first.
  lr_release_frame();
  // This lock comes before the buffer's own mutex, and lr_release_frame undoes them in the
  // opposite order.
  frame_lock = std::unique_lock(yuv_mutex());

  bool changed = force;
  // Without a front buffer the last picture's size carries on, so the output keeps its dimensions.
  int video_w = last_video_w, video_h = last_video_h;
  if (yuv_buffer* front = yuv_front_buffer()) {
    SDL_LockMutex(front->mutex);
    // Remembered so that the release unlocks this very buffer, whichever one is in front by then.
    locked_buffer = front;
    if (force || yuv_new_frame_pending() || front->width != last_video_w || front->height != last_video_h) {
      last_video_w = front->width;
      last_video_h = front->height;
      yuv_clear_new_frame();
      out.video_new = true;
      changed = true;
    }
    out.y = front->y;
    out.u = front->u;
    out.v = front->v;
    out.y_pitch = front->y_pitch;
    out.u_pitch = front->u_pitch;
    out.v_pitch = front->v_pitch;
    video_w = front->width;
    video_h = front->height;
  }

  // Width 0 means that no picture has been described since the reset; the display size then stands
  // in.
  out.has_video = video_w != 0;
  out.w = video_w != 0 ? video_w : get_display_width();
  out.h = video_h != 0 ? video_h : get_display_height();
  if (out.w != last_out_w || out.h != last_out_h) {
    last_out_w = out.w;
    last_out_h = out.h;
    changed = true;
  }

  SDL_Surface* surface = overlay_surface();
  const SDL_Rect src =
      surface ? intersect(overlay_clip_rect(), SDL_Rect{0, 0, surface->w, surface->h}) : SDL_Rect{0, 0, 0, 0};
  const overlay_rows overlay_rows_changed = overlay_changed_since_last(surface, src, force);
  if (overlay_rows_changed.count > 0) {
    // When the surface has gone this leaves no rows, yet overlay_changed is still set, so a change
    // can come with a count of 0.
    const overlay_rows rows = within(overlay_rows_changed, surface);
    out.overlay_changed = true;
    out.overlay_changed_first = rows.first;
    out.overlay_changed_count = rows.count;
    ++overlay_changes_described;
    // Storing it only here loses nothing: a moved rectangle makes every row count as changed.
    last_overlay_src = src;
    changed = true;
  }
  if (surface && src.w > 0 && src.h > 0) {
    out.overlay = static_cast<const uint8_t*>(surface->pixels);
    out.overlay_pitch = surface->pitch;
    out.overlay_w = surface->w;
    out.overlay_h = surface->h;
    out.overlay_src = src;
  }

  out.overlay_changes = overlay_changes_described;
  out.changed = changed;
  out.repeat = !changed;
  // A repeat is offered as changed so that it gets composed again, while `repeat` stays true to
  // mark what it should equal.
  if (verify_dupes_enabled() && !changed) {
    out.verify_repeat = true;
    out.changed = true;
  }

  if (video_flag(VF_FORCE_ASPECT)) {
    out.aspect = four_thirds;
  } else {
    int aw = out.w, ah = out.h;
    // For a 720x480 picture with a display size of 640x480 the aspect is 1.33; ignoring the
    // display size gives 1.5.
    if (!video_flag(VF_IGNORE_ASPECT) && get_yuv_display_width() > 0 && get_yuv_display_height() > 0) {
      aw = get_yuv_display_width();
      ah = get_yuv_display_height();
    }
    out.aspect = float(aw) / float(ah);
  }
  return out.aspect;
}

// Does nothing when no picture is held, so a second call is harmless.
void lr_release_frame() {
  if (locked_buffer) SDL_UnlockMutex(locked_buffer->mutex);
  locked_buffer = nullptr;
  if (frame_lock.owns_lock()) frame_lock.unlock();
}

void lr_force_full_frame() { force_full = true; }

// Zeroed sizes and the forced frame make the next description report everything as new. Locks
// still held are left to lr_release_frame.
void frame_description_reset() {
  overlay_copy = {};
  last_overlay_pixels = nullptr;
  last_overlay_bytes = 0;
  last_overlay_src = {0, 0, 0, 0};
  last_video_w = last_video_h = 0;
  last_out_w = last_out_h = 0;
  overlay_tracking_reset();
  verify_dupes.reset();
  force_full = true;
  overlay_changes_described = 0;
}

}  // namespace video
