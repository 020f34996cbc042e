/*
 * Holds the disc picture in two planar YUV buffers with chroma halved both ways. A prepare call
 * fills the back buffer, yuv_display_frame swaps it to the front and raises new_frame, and the
 * reader takes the front buffer under yuv_mutex. The mode and copy flags decide whether a picture
 * is copied as it is, altered on the way, replaced by a plain colour or merely borrowed from its
 * lender. A borrowed picture is counted in its holds, and let_go must hand it back before anything
 * is written to that buffer.
 */
#include "video/yuv_buffers.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>

#include "ground/log.h"
#include "video/video_flags.h"
#include "video/yuv_internal.h"

namespace video {
namespace {

// Luma 16 with both chroma values at 128 is black in limited-range video; 128 means no colour.
constexpr uint8_t black_y = 16, black_u = 128, black_v = 128;
constexpr uint8_t blue_y = 29, blue_u = 235, blue_v = 107;
constexpr uint8_t flash_y = 212;

// Recursive because functions that hold it call others that take it again, such as yuv_show_blank
// calling yuv_display_frame.
std::recursive_mutex buffers_mutex;
std::unique_ptr<yuv_buffer> back_buffer;  // both exist or neither
std::unique_ptr<yuv_buffer> front_buffer;
bool new_frame = false;
// The front buffer holds the blank picture that yuv_show_blank put there (no picture shown since).
bool front_is_blank = false;
std::vector<uint8_t> nv12_scratch;  // split chroma of NV12 pictures that need the options

// Set from the emulator, read by the decoder thread inside prepare.
std::atomic<int> mode{YUV_LIVE};
std::atomic<uint8_t> copy_flags{0};
// The level less 4, so it can be negative; see set_yuv_luma.
std::atomic<int8_t> luma_offset{0};

// Set when the player opens a file, read at set-up and by the frame description.
std::atomic<int> seq_width{640}, seq_height{480};
std::atomic<int> display_width{0}, display_height{0};
std::atomic<int> aspect_x100{0};

// Under buffers_mutex: the allocation on the decoder thread rewrites the rectangle.
std::optional<float_rect> focus_rect;
// The rectangle as yuv_alloc last worked it out, which reset_yuv_focus_rect goes back to.
std::optional<float_rect> focus_rect_default;
// Width factor first, then height; applied at the next yuv_alloc.
float stretch[2] = {1.0f, 1.0f};

// The three planes lie back to back in one block: for 640x480 that is 307200 + 76800 + 76800 =
// 460800 bytes. The plane pointers point into storage, so it must not be resized afterwards.
std::unique_ptr<yuv_buffer> make_buffer(int w, int h) {
  auto b = std::make_unique<yuv_buffer>();
  b->width = w;
  b->height = h;
  b->y_bytes = w * h;
  b->u_bytes = (w * h) / 4;
  b->v_bytes = b->u_bytes;
  b->y_pitch = w;
  b->u_pitch = w / 2;
  b->v_pitch = w / 2;
  b->storage.resize(std::size_t(b->y_bytes) + std::size_t(b->u_bytes) * 2);
  b->y = b->storage.data();
  b->u = b->y + b->y_bytes;
  b->v = b->u + b->u_bytes;
  b->mutex = SDL_CreateMutex();
  return b;
}

void set_pitches(yuv_buffer& b) {
  b.y_pitch = b.width;
  b.u_pitch = b.width / 2;
  b.v_pitch = b.width / 2;
}

// Back to the buffer's own storage, before something is written into it.
void let_go(yuv_buffer& b) {
  // A null lent_holds means the planes are already the buffer's own.
  if (!b.lent_holds) return;
  // Release order puts the reads made of the picture before the drop, for a lender that loads the
  // count with acquire.
  b.lent_holds->fetch_sub(1, std::memory_order_release);
  b.lent_holds = nullptr;
  b.y = b.storage.data();
  b.u = b.y + b.y_bytes;
  b.v = b.u + b.u_bytes;
  set_pitches(b);
}

void destroy_buffer(std::unique_ptr<yuv_buffer>& b) {
  if (!b) return;
  // Without this the lender's count would stay up after the buffer is gone.
  let_go(*b);
  if (b->mutex) SDL_DestroyMutex(b->mutex);
  b.reset();
}

void fill(yuv_buffer& b, uint8_t y, uint8_t u, uint8_t v) {
  // Otherwise the colour would be written over the lender's picture.
  let_go(b);
  std::memset(b.y, y, std::size_t(b.y_bytes));
  std::memset(b.u, u, std::size_t(b.u_bytes));
  std::memset(b.v, v, std::size_t(b.v_bytes));
}

void copy_plane(uint8_t* dst, const uint8_t* src, int row_bytes, int rows, int src_pitch) {
  // Rows without padding go in one copy. With a pitch of 704 for 640-byte rows, the loop below
  // leaves out the 64 spare bytes of each row.
  if (src_pitch == row_bytes) {
    std::memcpy(dst, src, std::size_t(row_bytes) * std::size_t(rows));
    return;
  }
  for (int r = 0; r < rows; ++r)
    std::memcpy(dst + std::size_t(r) * row_bytes, src + std::size_t(r) * src_pitch, std::size_t(row_bytes));
}

// Vertical three-row average with 341/1024 standing in for 1/3; the last row weighs itself twice.
void average_plane(uint8_t* dst, const uint8_t* src, int row_bytes, int rows, int src_pitch) {
  // For rows of 10, 20 and 30 the results are 13, 20 and 26; the first row stands in for the row
  // above it. The added 1 keeps white white: (765 + 1) * 341 >> 10 is 255, where 765 alone would
  // give 254. The source must not be the destination, since each row reads the unaveraged row
  // before it.
  for (int r = 0; r < rows; ++r) {
    const uint8_t* c = src + std::size_t(r) * src_pitch;
    const uint8_t* p = src + std::size_t(r > 0 ? r - 1 : 0) * src_pitch;
    uint8_t* out = dst + std::size_t(r) * row_bytes;
    if (r < rows - 1) {
      const uint8_t* n = c + src_pitch;
      for (int x = 0; x < row_bytes; ++x) out[x] = uint8_t(((p[x] + c[x] + n[x] + 1) * 341) >> 10);
    } else {
      for (int x = 0; x < row_bytes; ++x) out[x] = uint8_t(((2 * c[x] + p[x] + 1) * 341) >> 10);
    }
  }
}

// Luma scaled by an eighth per step of the offset, applied to what the Y plane already holds.
void adjust_luma(yuv_buffer& b, int offset) {
  // With s = 200, an offset of -4 gives 100, 2 gives 250, and 3 gives 275, which is clamped to
  // 255.
  for (int i = 0; i < b.y_bytes; ++i) {
    int s = b.y[i];
    b.y[i] = uint8_t(std::clamp(s + ((s * offset) >> 3), 0, 255));
  }
}

void copy_with_options(yuv_buffer& b, uint8_t flags, const uint8_t* y, const uint8_t* u, const uint8_t* v, int y_pitch,
                       int u_pitch, int v_pitch) {
  const int cw = b.width / 2, ch = b.height / 2;
  if (flags & YUV_COPY_BLEND)
    average_plane(b.y, y, b.width, b.height, y_pitch);
  else
    copy_plane(b.y, y, b.width, b.height, y_pitch);
  // Runs after the copy because it works in place on the buffer's own luma, already averaged if
  // blending is on.
  if (flags & YUV_COPY_LUMA) adjust_luma(b, luma_offset.load(std::memory_order_relaxed));
  // Takes precedence over blending for the chroma planes; the source's chroma isn't read at all.
  if (flags & YUV_COPY_MONOCHROME) {
    std::memset(b.u, 128, std::size_t(b.u_bytes));
    std::memset(b.v, 128, std::size_t(b.v_bytes));
  } else if (flags & YUV_COPY_BLEND) {
    average_plane(b.u, u, cw, ch, u_pitch);
    average_plane(b.v, v, cw, ch, v_pitch);
  } else {
    copy_plane(b.u, u, cw, ch, u_pitch);
    copy_plane(b.v, v, cw, ch, v_pitch);
  }
}

}  // namespace

std::recursive_mutex& yuv_mutex() { return buffers_mutex; }
yuv_buffer* yuv_front_buffer() { return front_buffer.get(); }
bool yuv_new_frame_pending() { return new_frame; }
void yuv_clear_new_frame() { new_frame = false; }

void yuv_alloc(int w, int h) {
  std::lock_guard lock(buffers_mutex);
  // A refused size leaves the present buffers and rectangle untouched.
  if (w <= 0 || h <= 0) {
    LOGE("refusing a %dx%d picture buffer", w, h);
    return;
  }
  // Centres the stretched rectangle in the picture: at 640x480 with a width factor of 0.5 it is
  // 320 wide and starts at x = 160. This stands before the same-size return, so a new stretch
  // takes effect even when the buffers are kept.
  if (focus_rect) {
    const float fw = float(w) * stretch[0], fh = float(h) * stretch[1];
    focus_rect = float_rect{float(w / 2) - fw * 0.5f, float(h / 2) - fh * 0.5f, fw, fh};
    focus_rect_default = focus_rect;
  }
  // Buffers of this size are kept (a game rebuilding its overlays allocates again): new ones would
  // put black in place of the disc picture on show until the decoder's next picture.
  if (back_buffer && front_buffer && back_buffer->width == w && back_buffer->height == h) return;
  if (back_buffer) yuv_free();
  back_buffer = make_buffer(w, h);
  // Fresh storage is all zeros, which in YUV is green rather than black.
  fill(*back_buffer, black_y, black_u, black_v);
  front_buffer = make_buffer(w, h);
  fill(*front_buffer, black_y, black_u, black_v);
  // Makes the reader pick up the black picture without waiting for a swap.
  new_frame = true;
}

void yuv_free() {
  std::lock_guard lock(buffers_mutex);
  destroy_buffer(back_buffer);
  destroy_buffer(front_buffer);
  // The blank picture went with its buffer; left set, this would make yuv_show_blank skip its work
  // on the next pair.
  front_is_blank = false;
}

void yuv_free_if_allocated() {
  if (yuv_exists()) yuv_free();
}

// The copied size comes from the back buffer, not from the arguments, so the source planes must
// hold at least that many rows and bytes. Returns 0 in every case, also when there is no buffer
// and the picture is dropped.
int yuv_prepare_frame(const uint8_t* y, const uint8_t* u, const uint8_t* v, int y_pitch, int u_pitch, int v_pitch) {
  std::lock_guard lock(buffers_mutex);
  if (!back_buffer) return 0;
  yuv_buffer& b = *back_buffer;
  SDL_LockMutex(b.mutex);
  // The back buffer may still point at a picture lent before the last swap, and every case below
  // writes to its planes.
  let_go(b);
  switch (mode.load(std::memory_order_relaxed)) {
    // The two one-shot modes replace this single picture and return to live, so the next one is
    // copied normally.
    case YUV_BLANK_ONCE:
      yuv_blank();
      mode.store(YUV_LIVE, std::memory_order_relaxed);
      break;
    case YUV_FLASH_ONCE:
      fill(b, flash_y, 128, 128);
      mode.store(YUV_LIVE, std::memory_order_relaxed);
      break;
    case YUV_BLANK:
      yuv_blank();
      break;
    default:
      if (const uint8_t flags = copy_flags.load(std::memory_order_relaxed); flags == 0) {
        copy_plane(b.y, y, b.width, b.height, y_pitch);
        copy_plane(b.u, u, b.width / 2, b.height / 2, u_pitch);
        copy_plane(b.v, v, b.width / 2, b.height / 2, v_pitch);
      } else {
        copy_with_options(b, flags, y, u, v, y_pitch, u_pitch, v_pitch);
      }
      break;
  }
  set_pitches(b);
  SDL_UnlockMutex(b.mutex);
  return 0;
}

int yuv_prepare_frame_nv12(const uint8_t* y, int y_pitch, const uint8_t* uv, int uv_pitch) {
  std::lock_guard lock(buffers_mutex);
  if (!back_buffer) return 0;
  yuv_buffer& b = *back_buffer;
  const int cw = b.width / 2, ch = b.height / 2;
  // With nothing to alter, the interleaved chroma is split straight into the buffer, saving a
  // second copy.
  if (mode.load(std::memory_order_relaxed) == YUV_LIVE && copy_flags.load(std::memory_order_relaxed) == 0) {
    SDL_LockMutex(b.mutex);
    let_go(b);
    copy_plane(b.y, y, b.width, b.height, y_pitch);
    for (int r = 0; r < ch; ++r)
      split_uv(uv + std::size_t(r) * uv_pitch, b.u + std::size_t(r) * cw, b.v + std::size_t(r) * cw, cw);
    set_pitches(b);
    SDL_UnlockMutex(b.mutex);
    return 0;
  }
  const std::size_t plane = std::size_t(cw) * std::size_t(ch);
  // Grows when needed and is kept between pictures, so steady playback doesn't allocate. U fills
  // the first half and V the second.
  if (nv12_scratch.size() < plane * 2) nv12_scratch.resize(plane * 2);
  uint8_t* su = nv12_scratch.data();
  uint8_t* sv = su + plane;
  for (int r = 0; r < ch; ++r)
    split_uv(uv + std::size_t(r) * uv_pitch, su + std::size_t(r) * cw, sv + std::size_t(r) * cw, cw);
  // The split planes have no row padding, so their pitch is the chroma width. The call locks
  // buffers_mutex a second time.
  return yuv_prepare_frame(y, su, sv, y_pitch, cw, cw);
}

// Shows a picture without copying it, by pointing the back buffer at the lender's planes. The
// memory must stay unchanged until the hold is dropped, and pic.holds must not be null.
int yuv_prepare_lent_frame(const lent_picture& pic) {
  std::lock_guard lock(buffers_mutex);
  if (!back_buffer) return 0;
  yuv_buffer& b = *back_buffer;
  const bool as_it_is =
      mode.load(std::memory_order_relaxed) == YUV_LIVE && copy_flags.load(std::memory_order_relaxed) == 0;
  // Options and blanking need writable planes, and a picture of another size can't stand in for
  // the buffer, so these go through the copying path and take no hold.
  if (!as_it_is || pic.width != b.width || pic.height != b.height)
    return yuv_prepare_frame(pic.y, pic.u, pic.v, pic.y_pitch, pic.chroma_pitch, pic.chroma_pitch);
  SDL_LockMutex(b.mutex);
  // Gives up the hold on an earlier picture before its counter's pointer is overwritten.
  let_go(b);
  pic.holds->fetch_add(1, std::memory_order_relaxed);
  b.lent_holds = pic.holds;
  b.y = pic.y;
  b.u = pic.u;
  b.v = pic.v;
  b.y_pitch = pic.y_pitch;
  b.u_pitch = b.v_pitch = pic.chroma_pitch;
  SDL_UnlockMutex(b.mutex);
  return 0;
}

// Lets the lender free its memory while the pictures stay on show: each borrowed picture is copied
// into the buffer's own storage and its hold dropped.
void yuv_return_lent_pictures() {
  std::lock_guard lock(buffers_mutex);
  for (yuv_buffer* b : {back_buffer.get(), front_buffer.get()}) {
    if (!b || !b->lent_holds) continue;
    SDL_LockMutex(b->mutex);
    // Worked out from storage, as b->y and the others still point at the lender's planes. The copy
    // must precede let_go, which redirects those pointers and releases the picture.
    uint8_t* const y = b->storage.data();
    uint8_t* const u = y + b->y_bytes;
    uint8_t* const v = u + b->u_bytes;
    copy_plane(y, b->y, b->width, b->height, b->y_pitch);
    copy_plane(u, b->u, b->width / 2, b->height / 2, b->u_pitch);
    copy_plane(v, b->v, b->width / 2, b->height / 2, b->v_pitch);
    let_go(*b);
    SDL_UnlockMutex(b->mutex);
  }
}

void yuv_display_frame() {
  std::lock_guard lock(buffers_mutex);
  if (!back_buffer || !front_buffer) return;
  // The swap exchanges the roles of the two mutexes, so they are taken in one fixed order (by
  // address) rather than back-then-front; yuv_mutex, held here, already keeps everyone else out.
  SDL_Mutex* first = std::min(back_buffer->mutex, front_buffer->mutex, std::less<SDL_Mutex*>());
  SDL_Mutex* second = std::max(back_buffer->mutex, front_buffer->mutex, std::less<SDL_Mutex*>());
  SDL_LockMutex(first);
  SDL_LockMutex(second);
  // Only the pointers change places. The new back buffer holds the picture shown before, with any
  // hold on it, until the next prepare.
  std::swap(back_buffer, front_buffer);
  new_frame = true;
  front_is_blank = false;
  SDL_UnlockMutex(second);
  SDL_UnlockMutex(first);
}

void yuv_show_blank() {
  std::lock_guard lock(buffers_mutex);
  // Repeated calls do nothing while the blank picture is already at the front.
  if (!back_buffer || !front_buffer || front_is_blank) return;
  SDL_LockMutex(back_buffer->mutex);
  yuv_blank();
  set_pitches(*back_buffer);
  SDL_UnlockMutex(back_buffer->mutex);
  yuv_display_frame();
  // Must follow yuv_display_frame, which clears this flag on each swap.
  front_is_blank = true;
}

// Takes no lock itself; its callers in this file hold buffers_mutex.
void yuv_blank() {
  if (!back_buffer) return;
  if (video_flag(VF_BLANK_BLUE))
    fill(*back_buffer, blue_y, blue_u, blue_v);
  else
    fill(*back_buffer, black_y, black_u, black_v);
}

// Locked although cheap: the decoder thread re-allocates while the emulator asks.
bool yuv_exists() {
  std::lock_guard lock(buffers_mutex);
  return back_buffer != nullptr;
}
int yuv_get_width() {
  std::lock_guard lock(buffers_mutex);
  return back_buffer ? back_buffer->width : 0;
}
int yuv_get_height() {
  std::lock_guard lock(buffers_mutex);
  return back_buffer ? back_buffer->height : 0;
}

void lr_alloc_yuv() { yuv_alloc(seq_width.load(), seq_height.load()); }

// Other modes wait for the next prepared picture. Without buffers the mode is still stored and
// applies once they exist.
void set_yuv_mode(int value) {
  mode.store(value, std::memory_order_relaxed);
  if (value != YUV_BLANK) return;
  // Show the blank picture now rather than with the decoder's next picture.
  std::lock_guard lock(buffers_mutex);
  if (!back_buffer) return;
  // In blank mode prepare doesn't read the planes it is given; the back buffer's own merely fill
  // the arguments.
  yuv_prepare_frame(back_buffer->y, back_buffer->u, back_buffer->v, back_buffer->y_pitch, back_buffer->u_pitch,
                    back_buffer->v_pitch);
  yuv_display_frame();
}

int get_yuv_mode() { return mode.load(std::memory_order_relaxed); }
void yuv_flash() { mode.store(YUV_FLASH_ONCE, std::memory_order_relaxed); }

void set_yuv_blend(bool on) {
  if (on)
    copy_flags.fetch_or(YUV_COPY_BLEND);
  else
    copy_flags.fetch_and(uint8_t(~YUV_COPY_BLEND));
}

void set_yuv_monochrome(bool on) {
  if (on)
    copy_flags.fetch_or(YUV_COPY_MONOCHROME);
  else
    copy_flags.fetch_and(uint8_t(~YUV_COPY_MONOCHROME));
}

// Level 4 is neutral: level 0 gives offset -4 and halves the luma, level 8 gives 4 and adds half
// again. The offset is stored even when disabled, but the flag alone decides whether it is
// applied.
void set_yuv_luma(bool enabled, int level) {
  luma_offset.store(int8_t(level - 4));
  if (enabled && level != 4)
    copy_flags.fetch_or(YUV_COPY_LUMA);
  else
    copy_flags.fetch_and(uint8_t(~YUV_COPY_LUMA));
}

uint8_t get_yuv_copy_flags() { return copy_flags.load(); }
int get_yuv_luma_offset() { return luma_offset.load(); }
void set_blank_blue(bool on) { set_video_flag(VF_BLANK_BLUE, on); }
void set_screenshot_request(bool on) { set_video_flag(VF_SCREENSHOT_REQUEST, on); }

void set_yuv_width(int w) { seq_width.store(w); }
void set_yuv_height(int h) { seq_height.store(h); }
int get_yuv_width_setting() { return seq_width.load(); }
int get_yuv_height_setting() { return seq_height.load(); }
void set_aspect_ratio(int x100) { aspect_x100.store(x100); }
int get_aspect_ratio() { return aspect_x100.load(); }
void set_display_size(int w, int h) {
  display_width.store(w);
  display_height.store(h);
}
int get_yuv_display_width() { return display_width.load(); }
int get_yuv_display_height() { return display_height.load(); }

// Leaves the default alone, so reset_yuv_focus_rect can undo this.
void set_yuv_focus_rect(float x, float y, float w, float h) {
  std::lock_guard lock(buffers_mutex);
  focus_rect = float_rect{x, y, w, h};
}

void reset_yuv_focus_rect() {
  std::lock_guard lock(buffers_mutex);
  focus_rect = focus_rect_default;
}

void set_stretch(int value, int axis) {
  std::lock_guard lock(buffers_mutex);
  // An empty rectangle is enough to make the next yuv_alloc compute a real one.
  if (!focus_rect) focus_rect = float_rect{};
  // A larger value shrinks the picture: 1 gives 0.99 and 50 about 0.479. Axis 0 is the width, any
  // other the height.
  stretch[axis == 0 ? 0 : 1] = float(value) * -0.01043f + 1.00043f;
}

std::optional<float_rect> get_yuv_focus_rect() {
  std::lock_guard lock(buffers_mutex);
  return focus_rect;
}

std::optional<float_rect> get_yuv_focus_rect_default() {
  std::lock_guard lock(buffers_mutex);
  return focus_rect_default;
}

void free_yuv_focus_rects() {
  std::lock_guard lock(buffers_mutex);
  focus_rect.reset();
  focus_rect_default.reset();
}

// n counts pairs, so 2 * n bytes are read, U first as in NV12.
void split_uv(const uint8_t* uv, uint8_t* u, uint8_t* v, int n) {
  for (int j = 0; j < n; ++j) {
    u[j] = uv[2 * j];
    v[j] = uv[2 * j + 1];
  }
}

void yuv_reset() {
  std::lock_guard lock(buffers_mutex);
  // Also drops the holds on borrowed pictures. The blue and screenshot bits live in the flag word
  // and are left to video_flags_reset.
  yuv_free();
  new_frame = false;
  nv12_scratch = {};
  mode.store(YUV_LIVE);
  copy_flags.store(0);
  luma_offset.store(0);
  seq_width.store(640);
  seq_height.store(480);
  display_width.store(0);
  display_height.store(0);
  aspect_x100.store(0);
  focus_rect.reset();
  focus_rect_default.reset();
  stretch[0] = stretch[1] = 1.0f;
}

}  // namespace video

void set_yuv_enabled(bool on) {
  // Off puts the blank picture up at once; on waits for the next picture. Without buffers the call
  // is ignored and the mode stays as it was.
  if (video::yuv_exists()) video::set_yuv_mode(on ? video::YUV_LIVE : video::YUV_BLANK);
}

bool has_yuv_buffer() { return video::yuv_exists(); }
