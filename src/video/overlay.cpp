/*
 * Holds the overlay and scoreboard panel surfaces with the display geometry, and copies game
 * surfaces onto the overlay while recording which rows changed. Display set-up creates the
 * surfaces and has to precede blits, which draw nothing without an overlay. A 32-bit blit compares
 * rows, copies those that differ and widens one dirty span, which overlay_take_dirty hands over
 * and empties. Code that draws directly gets every row counted as changed, because its writes
 * cannot be seen here.
 */
#include "video/overlay.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "ground/log.h"
#include "video/aux_bezel.h"
#include "video/game_link.h"
#include "video/overlay_internal.h"
#include "video/pictures.h"
#include "video/text_drawing.h"
#include "video/video_flags.h"
#include "video/yuv_buffers.h"

namespace video {
namespace {

constexpr SDL_Rect initial_clip = {0, 0, 320, 240};
constexpr int panel_width = 340, panel_height = 480;

SDL_Surface* overlay = nullptr;
SDL_Surface* panel = nullptr;
int overlay_width = 0, overlay_height = 0;
SDL_Rect clip = initial_clip;
int display_width = 640, display_height = 480;
SDL_Rect viewport = {0, 0, 640, 480};
SDL_Rect output = {0, 0, 640, 480};

// The rows drawn on since the last description, from dirty_first to dirty_end (none when equal).
int dirty_first = 0, dirty_end = 0;
// Stays false while only 8-bit blits happen, since that path marks no rows.
bool tracked = false;
// Surfaces whose pixels equal what the overlay holds at the last blit position.
std::array<SDL_Surface*, 4> recent_sources{};
int last_blit_x = 0, last_blit_y = 0;
// Holds for one 32-bit blit only, which clears it whichever surface it is given.
SDL_Surface* clean_source = nullptr;

Uint32 format_of(const SDL_Surface* s) { return s->format->format; }

// Needed whenever the overlay's pixels change by other means than the row copy, or a stale entry
// could let vid_blit skip a needed copy.
void forget_recent_sources() { recent_sources.fill(nullptr); }

bool is_recent(const SDL_Surface* s) {
  return std::find(recent_sources.begin(), recent_sources.end(), s) != recent_sources.end();
}

void remember_recent(SDL_Surface* s) {
  if (is_recent(s)) return;
  // With all four slots taken the first is overwritten. A surface that drops out costs only
  // another row comparison.
  auto slot = std::find(recent_sources.begin(), recent_sources.end(), nullptr);
  *(slot != recent_sources.end() ? slot : recent_sources.begin()) = s;
}

void mark_dirty(overlay_rows rows) {
  if (rows.count <= 0) return;
  const int end = rows.first + rows.count;
  // Equal ends mean an empty span, so the new rows replace it instead of being joined to it.
  // Otherwise the span grows over the gap: rows 10 to 19 and 100 to 109 become 10 to 109. After
  // every_overlay_row the end lies far beyond the surface, so readers must limit it to the
  // overlay's height.
  if (dirty_first == dirty_end) {
    dirty_first = rows.first;
    dirty_end = end;
    return;
  }
  dirty_first = std::min(dirty_first, rows.first);
  dirty_end = std::max(dirty_end, end);
}

SDL_Surface* create_abgr(int w, int h) { return SDL_CreateSurface(w, h, SDL_PIXELFORMAT_ABGR8888); }

// Copies the rows of src that differ from the overlay under them; returns the overlay rows from
// the first to the last one copied.
overlay_rows copy_changed_rows(const SDL_Surface* src, int dx, int dy) {
  // Nothing below checks bounds or formats, so row_compare_fits must have accepted the same
  // surface and position. Rows are found by pitch, which may be larger than the pixel bytes
  // compared.
  const std::size_t row_bytes = std::size_t(src->w) * 4;
  int first = -1, last = -1;
  for (int r = 0; r < src->h; ++r) {
    const auto* from = static_cast<const uint8_t*>(src->pixels) + std::size_t(r) * src->pitch;
    auto* to = static_cast<uint8_t*>(overlay->pixels) + std::size_t(dy + r) * overlay->pitch + std::size_t(dx) * 4;
    if (std::memcmp(from, to, row_bytes) != 0) {
      std::memcpy(to, from, row_bytes);
      if (first < 0) first = dy + r;
      last = dy + r;
    }
  }
  // The range includes unchanged rows between the ends: copies at rows 3 and 7 return first 3,
  // count 5.
  return first < 0 ? overlay_rows{} : overlay_rows{first, last + 1 - first};
}

bool row_compare_fits(const SDL_Surface* src, int dx, int dy) {
  // A raw byte copy is valid only between equal 4-byte formats and wholly inside the overlay;
  // other surfaces go through SDL's blit, which converts and clips.
  return format_of(src) == format_of(overlay) && src->format->BytesPerPixel == 4 &&
         SDL_BITSPERPIXEL(format_of(src)) == 32 && dx >= 0 && dy >= 0 && dx + src->w <= overlay->w &&
         dy + src->h <= overlay->h;
}

}  // namespace

overlay_rows overlay_take_dirty() {
  const overlay_rows rows = {dirty_first, dirty_end - dirty_first};
  // Taking the rows empties the span, so a second reader would find nothing.
  dirty_first = dirty_end = 0;
  return rows;
}
bool overlay_is_tracked() { return tracked; }
void overlay_tracking_reset() {
  dirty_first = dirty_end = 0;
  tracked = false;
  clean_source = nullptr;
  forget_recent_sources();
}

bool init_display() { return lr_init_display(); }

bool lr_init_display() {
  display_setup setup;
  // Without a registered game the defaults stand: a 0 x 0 overlay, 32 bits and no options.
  if (const game_link* game = current_game_link()) {
    setup.overlay_width = game->overlay_width();
    setup.overlay_height = game->overlay_height();
    setup.overlay_bpp = game->overlay_bpp();
    setup.border_clip = game->overlay_option(1);
    setup.full_rect = game->overlay_full_rect();
    setup.software_scoreboard = game->software_scoreboard();
  }
  return lr_init_display(setup);
}

bool lr_init_display(const display_setup& game) {
  overlay_width = game.overlay_width;
  overlay_height = game.overlay_height;
  // Sizes below 320 x 240 are raised, and written back so that the YUV settings agree with the
  // display size kept here.
  const int w = std::max(get_yuv_width_setting(), 320), h = std::max(get_yuv_height_setting(), 240);
  set_yuv_width(w);
  set_yuv_height(h);
  display_width = w;
  display_height = h;
  viewport = {0, 0, w, h};
  output = viewport;
  if (game.software_scoreboard && !panel) panel = create_abgr(panel_width, panel_height);
  // A repeated set-up keeps the existing overlay and its pixels, so the bezel is drawn only onto a
  // new one.
  const bool new_overlay = !overlay;
  if (new_overlay) {
    overlay = create_abgr(overlay_width, overlay_height);
    if (!overlay) {
      LOGE("Could not initialize g_overlay_surface: %s", SDL_GetError());
      return false;
    }
  }
  set_video_flag(VF_OVERLAY_BORDER_CLIP, game.border_clip);
  set_video_flag(VF_OVERLAY_FULL_RECT, game.full_rect);
  convert_overlay_pictures(overlay->format);
  load_aux_bezel();
  if (new_overlay) draw_aux_bezel(overlay);
  set_video_flag(VF_OVERLAY_8BIT, game.overlay_bpp == 8);
  // Set last, so a failed overlay creation never marks the display as ready.
  set_video_flag(VF_DISPLAY_READY, true);
  return true;
}

void vid_blit(SDL_Surface* src) {
  if (video_flag(VF_OVERLAY_OWNED) || !src) return;
  const SDL_Rect full = {0, 0, src->w, src->h};
  if (video_flag(VF_OVERLAY_BORDER_CLIP)) {
    // The origin is used as an equal margin on both sides: x 20 with a source 320 wide leaves 280.
    clip.w = src->w - 2 * clip.x;
    clip.h = src->h - 2 * clip.y;
  }
  // Has to follow the border clip: with both flags set, the clip's origin becomes 0, 0 and the
  // blit lands there.
  if (video_flag(VF_OVERLAY_FULL_RECT)) clip = full;
  const bool at_clip = video_flag(VF_OVERLAY_BORDER_CLIP);
  const int dx = at_clip ? clip.x : 0, dy = at_clip ? clip.y : 0;

  if (video_flag(VF_OVERLAY_8BIT)) {
    // Palette indices become colours with the palette's alpha; followed by byte comparison.
    if (overlay) {
      // This path neither resizes the overlay nor touches the tracking state.
      SDL_Rect dst = {dx, dy, 0, 0};
      SDL_BlitSurface(src, nullptr, overlay, &dst);
      draw_aux_bezel(overlay);
    }
    return;
  }
  if (!overlay) return;

  if (overlay->w != src->w || overlay->h != src->h) {
    if (SDL_Surface* resized = create_abgr(src->w, src->h)) {
      // The old surface goes only once its replacement exists, so a failed creation leaves the
      // overlay usable. Pointers obtained earlier from overlay_surface or get_overlay_for_drawing
      // are invalid after this.
      SDL_DestroySurface(overlay);
      overlay = resized;
      mark_dirty(every_overlay_row);  // a new surface, whatever rows the blit copies into it
      forget_recent_sources();
      overlay_width = src->w;
      overlay_height = src->h;
      if (!video_flag(VF_OVERLAY_BORDER_CLIP)) clip = full;
    }
  }

  SDL_Surface* declared_clean = clean_source;
  clean_source = nullptr;
  const bool same_place = dx == last_blit_x && dy == last_blit_y;
  overlay_rows wrote;
  // The caller's word covers only the source. The copy is skipped only if the overlay also still
  // holds that surface's pixels at the same position.
  if (!(declared_clean == src && is_recent(src) && same_place)) {
    if (row_compare_fits(src, dx, dy)) {
      const overlay_rows copied = copy_changed_rows(src, dx, dy);
      // A surface blitted at another place is counted as drawn anew wherever it lies.
      wrote = same_place ? copied : overlay_rows{dy, src->h};
      // Once a row was written, the other remembered surfaces no longer match. This must come
      // before remember_recent, or src itself would be dropped. When nothing differed, src joins
      // the others as an equal.
      if (wrote.count > 0) forget_recent_sources();
      remember_recent(src);
      last_blit_x = dx;
      last_blit_y = dy;
    } else {
      // Without blending, the source's alpha replaces the overlay's, as in the row copy. The mode
      // stays set on src afterwards.
      SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
      SDL_Rect dst = {dx, dy, 0, 0};
      SDL_BlitSurface(src, nullptr, overlay, &dst);
      wrote = every_overlay_row;
      forget_recent_sources();
    }
  }
  // The keyboard goes back over whatever the game's surface wrote under it; blended over rows the
  // surface left alone, or placed anew, it may change them too.
  if (wrote.count > 0) {
    mark_dirty(has_aux_bezel() ? every_overlay_row : wrote);
    draw_aux_bezel(overlay);
  }
  tracked = true;
}

SDL_Surface* get_overlay_for_drawing() {
  // Marked before the caller draws, so a pointer kept across a frame description does not report
  // later drawing; fetch it again for each round.
  mark_dirty(every_overlay_row);
  forget_recent_sources();
  return overlay;
}

void set_overlay_clean(SDL_Surface* src) { clean_source = src; }

void set_overlay_clip_origin(int x, int y) {
  // The clip's width and height follow only at the next blit with the border clip on.
  clip.x = x;
  clip.y = y;
}

bool shutdown_display() {
  if (panel) SDL_DestroySurface(panel);
  // Clearing the pointers makes a second shutdown harmless and lets the next set-up create new
  // surfaces. The tracking state is left to overlay_reset.
  panel = nullptr;
  if (overlay) SDL_DestroySurface(overlay);
  overlay = nullptr;
  text_drawing_shutdown();
  free_yuv_focus_rects();
  return true;
}

void notify_stats(int w, int h, const char* tag) {
  LOGI("Viewport Stats:|w:%dx%d|v:%dx%d|o:%dx%d%s|l:%dx%d|%s", display_width, display_height, get_yuv_width_setting(),
       get_yuv_height_setting(), w, h, video_flag(VF_OVERLAY_FULL_RECT) ? "" : "[s]", viewport.w, viewport.h, tag);
}

SDL_Surface* overlay_surface() { return overlay; }
SDL_Rect overlay_clip_rect() { return clip; }
SDL_Surface* scoreboard_panel_surface() { return panel; }
int get_display_width() { return display_width; }
int get_display_height() { return display_height; }
int get_viewport_width() { return viewport.w; }
int get_viewport_height() { return viewport.h; }
SDL_Rect get_viewport_rect() { return viewport; }
void set_viewport_rect(const SDL_Rect& r) { viewport = r; }
SDL_Rect get_output_rect() { return output; }
void set_output_rect(const SDL_Rect& r) { output = r; }

void overlay_reset() {
  shutdown_display();
  overlay_width = overlay_height = 0;
  clip = initial_clip;
  display_width = 640;
  display_height = 480;
  viewport = {0, 0, 640, 480};
  output = viewport;
  last_blit_x = last_blit_y = 0;
  overlay_tracking_reset();
}

}  // namespace video
