// How sprites look: turned and zoomed (rebuilt from their source, so a transform is paid once),
// smooth, blended, re-keyed, and a strip's frame turned.
#include <cmath>

#include "script/host_arguments.h"
#include "script/host_sprites.h"
#include "script/reporting.h"
#include "script/rotozoom.h"
#include "script/script_engine.h"

using host_args::clamped_int_at;
using host_args::is_boolean;
using host_args::numbers_in;

namespace {

constexpr double full_turn = 360.0;

script_engine& engine_of(lua_State* L) { return script_engine::of(L); }

// The turned and zoomed picture of a sprite from `from`; null, with a log line, when it cannot be
// made (too large, or out of memory).
SDL_Surface* turned(const qvx_sprite& s, SDL_Surface* from) {
  // The script's turn is handed over reversed: 90 becomes 270. Since fmod keeps the sign, a stored
  // -90 becomes 450, so the angle passed lies above 0 and below 720.
  SDL_Surface* out = rotozoomSurfaceXY(from, full_turn - s.angle, s.scale_x, s.scale_y, s.flags & SPRITE_SMOOTH);
  if (!out) {
    QVX_LOG(plog::warning, "sprite picture not made: %s", SDL_GetError());
    return nullptr;
  }
  if (s.flags & SPRITE_REKEY) SDL_SetSurfaceColorKey(out, true, 0);
  return out;
}

// A misshapen call's report; the host function then gives no result.
int report(script_engine& engine, lua_State* L, bool trace, const char* message) {
  if (trace) qvx_trace(engine, L);
  qvx_fatal(engine, "%s", message);
  return 0;
}

// For the transforms of transformable sprites: the record after its validity test on `source`.
qvx_sprite* transformable(script_engine& engine, lua_State* L, int index, const char* name) {
  // A bad index is left to the validity test to report, but a valid sprite without
  // SPRITE_TRANSFORMABLE, such as a strip, is passed over silently.
  if (!qvx_sprite_valid(engine, L, index, sprite_surface::source, name)) return nullptr;
  qvx_sprite& s = sprite_at(engine, index);
  return (s.flags & SPRITE_TRANSFORMABLE) ? &s : nullptr;
}

int index_or_none(lua_State* L, int i) { return lua_isnumber(L, i) ? clamped_int_at(L, i) : -1; }

}  // namespace

// `from` must not be the display itself, which is destroyed before `from` is read; the caller
// keeps `from`. If the new picture cannot be made the display is null, so draws fail the validity
// test until a later rebuild from the source succeeds.
void rebuild_display(qvx_sprite& sprite, SDL_Surface* from) {
  if (sprite.display) SDL_DestroySurface(sprite.display);
  sprite.display = from ? turned(sprite, from) : nullptr;
}

namespace host_sprites {

// Takes the angle, then the sprite. The angle replaces the earlier one: turning by 30 twice leaves
// 30, since the picture is made from the source. The sprite's scale is kept and applied again.
int rotate(lua_State* L) {
  script_engine& engine = engine_of(L);
  if (lua_gettop(L) != 2 || !numbers_in(L, 1, 2)) return report(engine, L, true, "spriteRotate Failed!");
  if (qvx_sprite* s = transformable(engine, L, clamped_int_at(L, 2), "qvx_sprite_rotate")) {
    // 450 is stored as 90 and -450 as -90.
    s->angle = std::fmod(lua_tonumber(L, 1), full_turn);
    rebuild_display(*s, s->source);
  }
  return 0;
}

// Forms: (factor, sprite) and (factor_x, factor_y, sprite). The factors replace earlier ones, and
// the stored angle is applied along with them.
int scale(lua_State* L) {
  script_engine& engine = engine_of(L);
  const int n = lua_gettop(L);
  if ((n != 2 && n != 3) || !numbers_in(L, 1, 2)) return report(engine, L, true, "spriteScale Failed!");
  const int index = n == 2 ? clamped_int_at(L, 2) : index_or_none(L, 3);
  if (qvx_sprite* s = transformable(engine, L, index, "qvx_sprite_scale")) {
    s->scale_x = lua_tonumber(L, 1);
    s->scale_y = n == 2 ? s->scale_x : lua_tonumber(L, 2);
    rebuild_display(*s, s->source);
  }
  return 0;
}

// Forms: (angle, factor, sprite) and (angle, factor_x, factor_y, sprite). Angle and factors are
// stored before a single rebuild, where rotate followed by scale would build the picture twice.
int rotate_and_scale(lua_State* L) {
  script_engine& engine = engine_of(L);
  const int n = lua_gettop(L);
  if ((n != 3 && n != 4) || !numbers_in(L, 1, 3)) return report(engine, L, true, "spriteRotateAndScale Failed!");
  const int index = n == 3 ? clamped_int_at(L, 3) : index_or_none(L, 4);
  if (qvx_sprite* s = transformable(engine, L, index, "qvx_sprite_rotatescale")) {
    s->angle = std::fmod(lua_tonumber(L, 1), full_turn);
    s->scale_x = lua_tonumber(L, 2);
    s->scale_y = n == 3 ? s->scale_x : lua_tonumber(L, 3);
    rebuild_display(*s, s->source);
  }
  return 0;
}

// Rebuilds whatever the sprite is, strips and text included.
int quality(lua_State* L) {
  script_engine& engine = engine_of(L);
  if (lua_gettop(L) != 2 || !numbers_in(L, 1, 2)) return report(engine, L, false, "spriteQuality Failed!");
  const int index = clamped_int_at(L, 2);
  if (!qvx_sprite_valid(engine, L, index, sprite_surface::source, "qvx_sprite_quality")) return 0;
  qvx_sprite& s = sprite_at(engine, index);
  s.flags = clamped_int_at(L, 1) != 0 ? Uint8(s.flags | SPRITE_SMOOTH) : Uint8(s.flags & ~SPRITE_SMOOTH);
  // Follows the flag change, because turned() reads SPRITE_SMOOTH while building.
  rebuild_display(s, s.source);
  return 0;
}

// Records the choice in the flag alone; draw and draw_grid put the blend mode on the surface
// through apply_blend.
int blend(lua_State* L) {
  script_engine& engine = engine_of(L);
  if (lua_gettop(L) != 2 || !is_boolean(L, 1) || !lua_isnumber(L, 2))
    return report(engine, L, true, "spriteBlend Failed!");
  const int index = clamped_int_at(L, 2);
  if (!qvx_sprite_valid(engine, L, index, sprite_surface::display, "qvx_sprite_blend")) return 0;
  qvx_sprite& s = sprite_at(engine, index);
  s.flags = lua_toboolean(L, 1) ? Uint8(s.flags | SPRITE_BLEND) : Uint8(s.flags & ~SPRITE_BLEND);
  return 0;
}

// Only the next rebuild applies the key.
int reset_color_key(lua_State* L) {
  script_engine& engine = engine_of(L);
  if (lua_gettop(L) != 2) return report(engine, L, true, "spriteReSetColorKey Failed!");
  // Wrong argument types become -1, and the call is treated as one on an invalid sprite.
  const int index = is_boolean(L, 1) && lua_isnumber(L, 2) ? clamped_int_at(L, 2) : -1;
  if (!qvx_sprite_valid(engine, L, index, sprite_surface::display, "qvx_sprite_color_rekey")) return 0;
  qvx_sprite& s = sprite_at(engine, index);
  if (s.flags & SPRITE_NO_REKEY) return 0;
  s.flags = lua_toboolean(L, 1) ? Uint8(s.flags | SPRITE_REKEY) : Uint8(s.flags & ~SPRITE_REKEY);
  return 0;
}

// Takes the angle, the frame counted from 1, and the sprite, and leaves the turned frame in
// frame_surface for draw_rotated_frame.
int rotate_frame(lua_State* L) {
  script_engine& engine = engine_of(L);
  if (lua_gettop(L) != 3 || !numbers_in(L, 1, 3)) return report(engine, L, false, "spriteRotateFrame Failed!");
  const double angle = std::fmod(lua_tonumber(L, 1), full_turn);
  const int frame = clamped_int_at(L, 2), index = clamped_int_at(L, 3);
  const char* name = "qvx_sprite_rotateframe";
  // frame_count is read before the full validity test, so the range is checked first; the call
  // inside is made for its report.
  if (index < 0 || size_t(index) >= engine.sprites.records.size()) {
    qvx_sprite_valid(engine, L, index, sprite_surface::source, name);
    return 0;
  }
  qvx_sprite& s = sprite_at(engine, index);
  if (s.frame_count == 0) return report(engine, L, false, "spriteRotateFrame: sprite has no frames!");
  // An unloaded strip keeps its frame_count, so it gets past the test above and is stopped here.
  if (!qvx_sprite_valid(engine, L, index, sprite_surface::source, name)) return 0;
  const int at = frame >= 1 && frame <= s.frame_count ? frame - 1 : 0;
  s.angle = angle;
  const SDL_Rect part{at * s.frame_width, 0, s.frame_width, s.display ? s.display->h : s.source->h};
  // Cut from the untouched source, so turns do not add up. The copy holds one frame because the
  // rotation works on a whole surface.
  SDL_Surface* copy = qvx_copy_surface(engine, s.source, &part);
  if (s.frame_surface) SDL_DestroySurface(s.frame_surface);
  s.frame_surface = copy ? turned(s, copy) : nullptr;
  if (copy) SDL_DestroySurface(copy);
  return 0;
}

}  // namespace host_sprites
