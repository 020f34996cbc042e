// Animated sprites: playing, pausing, looping and their frame. Time enters only when a playing
// sprite is drawn: the draw catches up on every frame delay that has passed since the last one.
#include "machine/machine_clock.h"
#include "script/host_arguments.h"
#include "script/host_sprites.h"
#include "script/reporting.h"
#include "script/script_engine.h"

using host_args::clamped_int_at;
using host_args::is_boolean;
using host_args::numbers_in;

namespace {

script_engine& engine_of(lua_State* L) { return script_engine::of(L); }

Sint32 engine_ms() { return Sint32(uint32_t(machine_clock::now_ms())); }

// A full turn through the frames of a looping animation whose delays are all positive leaves it
// where it was: the time of such turns is dropped before the frames are passed one by one.
Sint32 without_full_turns(const IMG_Animation& a, Sint32 elapsed) {
  int64_t turn = 0;
  for (int i = 0; i < a.count; ++i) {
    if (a.delays[i] <= 0) return elapsed;
    turn += a.delays[i];
  }
  if (elapsed <= turn) return elapsed;
  return Sint32(elapsed - (elapsed - 1) / turn * turn);
}

// The record of an animated sprite; null after the once-per-run "Call on invalid Animation" report.
qvx_sprite* animated(script_engine& engine, lua_State* L, int index, const char* name) {
  sprite_list& list = engine.sprites;
  if (index >= 0 && size_t(index) < list.records.size() && list.records[size_t(index)].animation)
    return &list.records[size_t(index)];
  if (!list.invalid_animation_reported) {
    engine.qvx_flags |= QVX_TRACE;
    qvx_trace(engine, L);
    qvx_fatal(engine, "Call on invalid Animation: %s()", name);
    list.invalid_animation_reported = true;
  }
  return nullptr;
}

bool misshapen(script_engine& engine, bool wrong, const char* message) {
  if (wrong) qvx_fatal(engine, "%s", message);
  return wrong;
}

}  // namespace

void advance_animation(script_engine& engine, qvx_sprite& s) {
  const IMG_Animation& a = *s.animation;
  s.elapsed_ms = Sint32(uint32_t(s.elapsed_ms) + uint32_t(engine_ms()) - uint32_t(s.last_tick_ms));
  s.last_tick_ms = engine_ms();
  if (s.flags & SPRITE_LOOP) s.elapsed_ms = without_full_turns(a, s.elapsed_ms);
  bool changed = false;
  while (s.current_frame >= 0 && s.current_frame < a.count && a.delays[s.current_frame] < s.elapsed_ms) {
    const int delay = a.delays[s.current_frame];
    s.elapsed_ms -= delay;
    ++s.current_frame;
    changed = true;
    if (s.current_frame >= a.count) {
      if (!(s.flags & SPRITE_LOOP)) {
        s.flags &= Uint8(~SPRITE_PLAYING);
        s.current_frame = a.count - 1;
        break;
      }
      s.current_frame = 0;
    }
    // A frame without a delay is passed at most once per draw, or the loop would never end.
    if (delay <= 0) break;
  }
  if (!changed) return;
  if (s.frame_surface) SDL_DestroySurface(s.frame_surface);
  s.frame_surface = qvx_copy_surface(engine, a.frames[s.current_frame]);
  rebuild_display(s, s.frame_surface);
}

namespace host_sprites {

int anim_play(lua_State* L) {
  script_engine& engine = engine_of(L);
  if (misshapen(engine, lua_gettop(L) != 1 || !lua_isnumber(L, 1), "spriteAnimPlay Failed!")) return 0;
  if (qvx_sprite* s = animated(engine, L, clamped_int_at(L, 1), "qvx_sprite_play")) {
    if (!(s->flags & SPRITE_PLAYING)) s->last_tick_ms = engine_ms();
    s->flags |= SPRITE_PLAYING;
  }
  return 0;
}

int anim_pause(lua_State* L) {
  script_engine& engine = engine_of(L);
  if (misshapen(engine, lua_gettop(L) != 1 || !lua_isnumber(L, 1), "spriteAnimPause Failed!")) return 0;
  if (qvx_sprite* s = animated(engine, L, clamped_int_at(L, 1), "qvx_sprite_pause")) s->flags &= Uint8(~SPRITE_PLAYING);
  return 0;
}

int anim_loop(lua_State* L) {
  script_engine& engine = engine_of(L);
  if (misshapen(engine, lua_gettop(L) != 2 || !is_boolean(L, 1) || !lua_isnumber(L, 2), "spriteAnimLoop Failed!"))
    return 0;
  if (qvx_sprite* s = animated(engine, L, clamped_int_at(L, 2), "qvx_sprite_loop"))
    s->flags = lua_toboolean(L, 1) ? Uint8(s->flags | SPRITE_LOOP) : Uint8(s->flags & ~SPRITE_LOOP);
  return 0;
}

int anim_is_playing(lua_State* L) {
  script_engine& engine = engine_of(L);
  if (misshapen(engine, lua_gettop(L) != 1 || !lua_isstring(L, 1), "spriteAnimIsPlaying Failed!")) {
    lua_pushboolean(L, true);
    return 1;
  }
  qvx_sprite* s = animated(engine, L, clamped_int_at(L, 1), "qvx_sprite_playing");
  if (!s) return 0;
  lua_pushboolean(L, s->flags & SPRITE_PLAYING);
  return 1;
}

int anim_get_frame(lua_State* L) {
  script_engine& engine = engine_of(L);
  if (misshapen(engine, lua_gettop(L) != 1 || !lua_isstring(L, 1), "spriteAnimGetFrame Failed!")) {
    lua_pushinteger(L, -1);
    return 1;
  }
  qvx_sprite* s = animated(engine, L, clamped_int_at(L, 1), "qvx_sprite_get_frame");
  if (!s) return 0;
  lua_pushinteger(L, s->current_frame);
  return 1;
}

// The picture changes only when the animation next changes frame.
int anim_set_frame(lua_State* L) {
  script_engine& engine = engine_of(L);
  if (misshapen(engine, lua_gettop(L) != 2 || !numbers_in(L, 1, 2), "spriteAnimSetFrame Failed!")) return 0;
  qvx_sprite* s = animated(engine, L, clamped_int_at(L, 2), "qvx_sprite_set_frame");
  const int frame = clamped_int_at(L, 1);
  if (s && frame >= 0 && frame < s->animation->count) {
    s->current_frame = frame;
    s->elapsed_ms = 0;
  }
  return 0;
}

}  // namespace host_sprites
