// Sprites onto the script overlay: whole or scaled into a rectangle (spriteDraw), one cell of a
// sheet, one frame of a strip, and a strip's turned frame. Positions get the overlay's draw
// offsets added before they are truncated.
#include "script/host_arguments.h"
#include "script/host_sprites.h"
#include "script/reporting.h"
#include "script/script_engine.h"
#include "script/sprite_blits.h"

using host_args::clamped_int_at;
using host_args::is_boolean;
using host_args::numbers_in;

namespace host_sprites {
namespace {

script_engine& engine_of(lua_State* L) { return script_engine::of(L); }

// The sum is taken as a double and saturating_int comes last, so a fraction in the script's
// position still counts: -0.5 with an offset of 1 gives 0.5 and then 0, not 0 + 1.
int64_t offset_x(const script_engine& e, lua_State* L, int i) {
  return saturating_int(lua_tonumber(L, i) + e.geometry.draw_offset_x);
}
int64_t offset_y(const script_engine& e, lua_State* L, int i) {
  return saturating_int(lua_tonumber(L, i) + e.geometry.draw_offset_y);
}

// The sprite index at argument i when it is a number, else -1 (which no sprite has).
int index_at(lua_State* L, int i) { return lua_isnumber(L, i) ? clamped_int_at(L, i) : -1; }

// Frame numbers count from 1; one outside the strip selects the first frame.
int frame_index(int frame, int count) { return frame >= 1 && frame <= count ? frame - 1 : 0; }

// The mode belongs to the surface, and a rebuild puts a new surface in `display`, so the flag is
// applied again at the draw.
void apply_blend(qvx_sprite& s) {
  if (s.flags & SPRITE_BLEND) SDL_SetSurfaceBlendMode(s.display, SDL_BLENDMODE_BLEND);
}

}  // namespace

// Forms: (x, y, sprite), (x, y, centred, sprite), (x, y, x2, y2, sprite) and (x, y, x2, y2,
// centred, sprite). A wrong count or position fails at once; a flag or sprite argument of the
// wrong type leaves the index at -1 for the validity test to turn down.
int draw(lua_State* L) {
  script_engine& engine = engine_of(L);
  const int n = lua_gettop(L);
  if (n < 3 || n > 6 || !numbers_in(L, 1, 2)) {
    qvx_trace(engine, L);
    qvx_fatal(engine, "spriteDraw Failed!");
    return 0;
  }
  const int64_t x = offset_x(engine, L, 1), y = offset_y(engine, L, 2);
  int64_t w = 0, h = 0;
  bool centred = false;
  int index = -1;
  const auto centred_form = [&](int flag, int sprite) {
    if (is_boolean(L, flag) && lua_isnumber(L, sprite)) {
      centred = lua_toboolean(L, flag);
      index = clamped_int_at(L, sprite);
    }
  };
  if (n == 3) index = index_at(L, 3);
  if (n == 4) centred_form(3, 4);
  if (n >= 5 && lua_isnumber(L, 4)) {
    // The second corner gets no offset; the rectangle holds both corners.
    w = saturating_int(lua_tonumber(L, 3) - double(x) + 1);
    // With y at 10 and a fourth argument of 19 this is 19 - 10 + 1 = 10 rows. A second corner
    // above the first gives zero or less, and blit_scaled then draws nothing.
    h = saturating_int(lua_tonumber(L, 4) - double(y) + 1);
    if (n == 5) index = index_at(L, 5);
    if (n == 6) centred_form(5, 6);
  }
  if (!qvx_sprite_valid(engine, L, index, sprite_surface::display, "qvx_sprite_draw")) return 0;
  qvx_sprite& s = sprite_at(engine, index);
  if (s.animation && (s.flags & SPRITE_PLAYING)) advance_animation(engine, s);
  // The validity test came before the animation step, so the display is tested again before it is
  // used.
  if (!s.display) return 0;
  apply_blend(s);
  SDL_Surface* overlay = engine.overlay.surface;
  if (n <= 4) {
    const int64_t at_x = centred ? saturating_int(double(x) - s.display->w / 2.0) : x;
    const int64_t at_y = centred ? saturating_int(double(y) - s.display->h / 2.0) : y;
    blit_at(s.display, nullptr, overlay, at_x, at_y);
    return 0;
  }
  // The corners now give just the size, and (x, y) becomes the middle: x 10 with a third argument
  // of 19 is 10 wide and starts at 5.
  const int64_t at_x = centred ? saturating_int(double(x) - double(w) / 2.0) : x;
  const int64_t at_y = centred ? saturating_int(double(y) - double(h) / 2.0) : y;
  blit_scaled(s.display, nullptr, overlay, at_x, at_y, w, h);
  return 0;
}

// Takes x, y, the sprite, then the cell's left, top, width and height. A misshapen call draws
// nothing and is not reported.
int draw_grid(lua_State* L) {
  if (lua_gettop(L) != 7 || !numbers_in(L, 1, 7)) return 0;
  script_engine& engine = engine_of(L);
  const int x = clamped_int_at(L, 1), y = clamped_int_at(L, 2), index = clamped_int_at(L, 3);
  const SDL_Rect cell{clamped_int_at(L, 4), clamped_int_at(L, 5), clamped_int_at(L, 6), clamped_int_at(L, 7)};
  // Offsets are added to the already truncated position here.
  const int64_t at_x = saturating_int(x + engine.geometry.draw_offset_x);
  const int64_t at_y = saturating_int(y + engine.geometry.draw_offset_y);
  if (!qvx_sprite_valid(engine, L, index, sprite_surface::display, "qvx_sprite_grid")) return 0;
  qvx_sprite& s = sprite_at(engine, index);
  // Summed in 64 bits, as a left edge near the int limit plus a width would overflow an int. A
  // negative left or top edge passes this test; blit_at cuts it off and moves the destination to
  // match.
  if (int64_t(cell.x) + cell.w > s.display->w || int64_t(cell.y) + cell.h > s.display->h) {
    qvx_trace(engine, L);
    qvx_fatal(engine, "Out of bound sprite dimensions given in spriteDrawGrid");
    return 0;
  }
  apply_blend(s);
  blit_at(s.display, &cell, engine.overlay.surface, at_x, at_y);
  return 0;
}

// Forms: (x, y, frame, sprite), (x, y, scale, frame, sprite) and (x, y, scale_x, scale_y, frame,
// sprite).
int draw_frame(lua_State* L) {
  script_engine& engine = engine_of(L);
  const int n = lua_gettop(L);
  if (n < 4 || n > 6 || !lua_isnumber(L, 1)) {
    qvx_trace(engine, L);
    qvx_fatal(engine, "spriteDrawFrame Failed!");
    return 0;
  }
  const bool shaped = numbers_in(L, 2, 4);
  const int64_t x = offset_x(engine, L, 1), y = offset_y(engine, L, 2);
  int index = -1, frame = 0;
  double sx = 0.0, sy = 0.0;
  if (n == 4) {
    frame = clamped_int_at(L, 3);
    index = clamped_int_at(L, 4);
  }
  // With six numbers both blocks run: this one sets sx, then the next replaces sy, frame and
  // index.
  if (n >= 5 && lua_isnumber(L, 5)) {
    sx = sy = lua_tonumber(L, 3);
    frame = clamped_int_at(L, 4);
    index = clamped_int_at(L, 5);
  }
  if (n == 6 && lua_isnumber(L, 6)) {
    sy = lua_tonumber(L, 4);
    frame = clamped_int_at(L, 5);
    index = clamped_int_at(L, 6);
  }
  // An index no sprite has makes the validity test below turn the misshapen call down.
  if (!shaped) index = -1;
  if (!qvx_sprite_valid(engine, L, index, sprite_surface::display, "qvx_sprite_animate")) return 0;
  qvx_sprite& s = sprite_at(engine, index);
  // Frame 3 of a strip with frames 32 wide starts at (3 - 1) * 32 = 64. A still sprite has frame
  // width 0, so the part is empty and both blitters skip it.
  const SDL_Rect part{frame_index(frame, s.frame_count) * s.frame_width, 0, s.frame_width, s.display->h};
  if (n == 4)
    blit_at(s.display, &part, engine.overlay.surface, x, y);
  else
    blit_scaled(s.display, &part, engine.overlay.surface, x, y, saturating_int(s.frame_width * sx),
                saturating_int(s.display->h * sy));
  return 0;
}

// Draws the picture that rotate_frame left in frame_surface. Forms: (x, y, sprite), (x, y, scale,
// sprite) and (x, y, scale_x, scale_y, sprite).
int draw_rotated_frame(lua_State* L) {
  script_engine& engine = engine_of(L);
  const int n = lua_gettop(L);
  if (n < 3 || n > 5 || !lua_isnumber(L, 1)) {
    qvx_trace(engine, L);
    qvx_fatal(engine, "spriteDrawRotatedFrame Failed!");
    return 0;
  }
  const bool shaped = numbers_in(L, 2, 3);
  const int64_t x = offset_x(engine, L, 1), y = offset_y(engine, L, 2);
  int index = -1;
  double sx = 0.0, sy = 0.0;
  if (n == 3) index = clamped_int_at(L, 3);
  if (n >= 4 && lua_isnumber(L, 4)) {
    sx = sy = lua_tonumber(L, 3);
    index = clamped_int_at(L, 4);
  }
  if (n == 5 && lua_isnumber(L, 5)) {
    sy = lua_tonumber(L, 4);
    index = clamped_int_at(L, 5);
  }
  if (!shaped) index = -1;
  if (!qvx_sprite_valid(engine, L, index, sprite_surface::frame_surface, "qvx_sprite_animate_rotated")) return 0;
  qvx_sprite& s = sprite_at(engine, index);
  // The frame's size on the strip, not the turned picture's.
  int64_t w = s.frame_width, h = s.display ? s.display->h : s.source ? s.source->h : 0;
  if (n >= 4) {
    w = saturating_int(double(w) * sx);
    h = saturating_int(double(h) * sy);
  }
  // An unscaled frame 32 wide at x 100 starts at 100 - 16 = 84, whatever its angle.
  const int64_t at_x = saturating_int(double(x) - double(w) / 2.0);
  const int64_t at_y = saturating_int(double(y) - double(h) / 2.0);
  if (n == 3)
    blit_at(s.frame_surface, nullptr, engine.overlay.surface, at_x, at_y);
  else
    blit_scaled(s.frame_surface, nullptr, engine.overlay.surface, at_x, at_y, w, h);
  return 0;
}

}  // namespace host_sprites
