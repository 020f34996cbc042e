// Sprites from files and from memory, unloading, and the size queries.
#include <optional>
#include <string>

#include "script/asset_path.h"
#include "script/host_arguments.h"
#include "script/host_sprites.h"
#include "script/media_link.h"
#include "script/reporting.h"
#include "script/script_engine.h"

using host_args::clamped_int_at;
using host_args::is_string;

namespace host_sprites {
namespace {

script_engine& engine_of(lua_State* L) { return script_engine::of(L); }

int push_index(lua_State* L, int index) {
  lua_pushinteger(L, index);
  return 1;
}

// Sprites made while the colour-key flag is clear are never re-keyed.
Uint8 creation_flags(const script_engine& engine, Uint8 flags) {
  return (engine.qvx_flags & QVX_DRAW_OPAQUE) ? flags : Uint8(flags | SPRITE_NO_REKEY);
}

int fail(script_engine& engine, lua_State* L, bool trace, const char* message, const std::string& path) {
  if (trace) qvx_trace(engine, L);
  qvx_fatal(engine, message, path.c_str());
  return push_index(L, -1);
}

// A still picture converted to the overlay's format and prepared: `display`; a copy: `source`.
// Null (the picture destroyed) when there is no overlay or the conversion fails.
SDL_Surface* converted(script_engine& engine, SDL_Surface* picture) {
  SDL_Surface* out = engine.overlay.surface ? SDL_ConvertSurface(picture, engine.overlay.surface->format, 0) : nullptr;
  SDL_DestroySurface(picture);
  if (out) prepare_sprite_image(engine, out);
  return out;
}

// The record takes over `display`. The source is a second surface because rebuild_display destroys
// the display while the source must outlast it. If the copy fails the sprite can still be drawn,
// but functions that test the source turn it down.
int append_still(script_engine& engine, lua_State* L, SDL_Surface* display, Uint8 flags) {
  qvx_sprite record;
  record.flags = creation_flags(engine, flags);
  record.display = display;
  record.source = qvx_copy_surface(engine, display);
  return push_index(L, append_sprite(engine, record));
}

// The record takes over the animation, and release() frees it. The display is a copy of frame 0
// rather than the frame itself, since release() destroys the display and the animation separately
// and a shared surface would be freed twice.
int append_animated(script_engine& engine, lua_State* L, IMG_Animation* animation) {
  for (int i = 0; i < animation->count; ++i) prepare_sprite_image(engine, animation->frames[i], false);
  qvx_sprite record;
  record.flags = creation_flags(engine, SPRITE_TRANSFORMABLE);
  record.animation = animation;
  record.display = qvx_copy_surface(engine, animation->frames[0]);
  record.source = record.display ? qvx_copy_surface(engine, record.display) : nullptr;
  return push_index(L, append_sprite(engine, record));
}

// The index of a one-number call; none when the call has another shape.
std::optional<int> index_argument(lua_State* L) {
  if (lua_gettop(L) != 1 || !lua_isnumber(L, 1)) return std::nullopt;
  return clamped_int_at(L, 1);
}

}  // namespace

// Reads the file as an animation first, to learn its frame count; a single frame is dropped and
// the file read again as a still picture. A misshapen call gives -1 with no report.
int load(lua_State* L) {
  if (lua_gettop(L) != 1 || !is_string(L, 1)) return push_index(L, -1);
  script_engine& engine = engine_of(L);
  const std::string path = script_asset_path(engine, lua_tostring(L, 1));
  IMG_Animation* animation = script_media::load_animation(path.c_str());
  if (!animation || animation->count < 1) {
    if (animation) IMG_FreeAnimation(animation);
    return fail(engine, L, true, "Unable to load sprite %s!", path);
  }
  if (animation->count > 1) return append_animated(engine, L, animation);
  IMG_FreeAnimation(animation);
  SDL_Surface* picture = script_media::load_image(path.c_str());
  if (!picture) return fail(engine, L, true, "Unable to reload sprite image %s!", path);
  SDL_Surface* display = converted(engine, picture);
  if (!display) return fail(engine, L, true, "Unable to convert sprite image %s!", path);
  return append_still(engine, L, display, SPRITE_TRANSFORMABLE);
}

int load_frames(lua_State* L) {
  script_engine& engine = engine_of(L);
  if (lua_gettop(L) != 2 || !is_string(L, 2) || !lua_isnumber(L, 1)) {
    qvx_trace(engine, L);
    qvx_fatal(engine, "spriteLoadFrames Failed!");
    return push_index(L, -1);
  }
  const int frames = clamped_int_at(L, 1);
  const char* given = lua_tostring(L, 2);
  // Checked before the file is read and before the count divides the width. The message names the
  // path as the script gave it.
  if (frames < sprite_strip_min_frames || frames > sprite_strip_max_frames) {
    qvx_fatal(engine, "Failed loading animation strip %s with %d frames!", given, frames);
    return push_index(L, -1);
  }
  const std::string path = script_asset_path(engine, given);
  SDL_Surface* picture = script_media::load_image(path.c_str());
  if (!picture) return fail(engine, L, false, "Unable to load animation strip %s!", path);
  SDL_Surface* display = converted(engine, picture);
  if (!display) return fail(engine, L, true, "Unable to convert frame sprites %s!", path);
  qvx_sprite record;
  // Without SPRITE_TRANSFORMABLE, rotate and scale leave a strip alone; rotate_frame turns its
  // frames one at a time.
  record.flags = creation_flags(engine, 0);
  record.frame_count = frames;
  // Rounds down: 100 pixels in 3 frames gives 33 each, and the last column belongs to no frame. A
  // strip narrower than its count gets width 0, and its frames draw nothing.
  record.frame_width = display->w / frames;
  record.display = display;
  record.source = qvx_copy_surface(engine, display);
  return push_index(L, append_sprite(engine, record));
}

int load_data(lua_State* L) {
  if (lua_gettop(L) != 1 || !is_string(L, 1)) return push_index(L, -1);
  script_engine& engine = engine_of(L);
  size_t size = 0;
  // The length comes from Lua because image bytes may hold zeros. The stream reads this memory in
  // place, which stays valid while the string is on the Lua stack.
  const char* bytes = lua_tolstring(L, 1, &size);
  SDL_IOStream* stream = SDL_IOFromConstMem(bytes, size);
  if (!stream) return push_index(L, -1);
  SDL_Surface* picture = script_media::load_image_stream(stream);
  if (!picture) {
    qvx_trace(engine, L);
    qvx_fatal(engine, "Unable to load data as a sprite");
    return push_index(L, -1);
  }
  // The picture keeps its own pixel format here, so no overlay is needed to load it.
  prepare_sprite_image(engine, picture);
  return append_still(engine, L, picture, SPRITE_TRANSFORMABLE);
}

int unload(lua_State* L) {
  if (lua_gettop(L) != 1 || !lua_isnumber(L, 1)) return 0;
  script_engine& engine = engine_of(L);
  const int index = clamped_int_at(L, 1);
  // Release leaves the record in place, so later handles keep their numbers and a second unload
  // fails this test.
  if (qvx_sprite_valid(engine, L, index, sprite_surface::source, "qvx_sprite_unload")) sprite_at(engine, index).release();
  return 0;
}

namespace {

// `which` must name the surface that `read` uses: the test proves it is there before `read`
// dereferences it. A misshapen call or an invalid sprite gives -1.
template <typename Read>
int query(lua_State* L, sprite_surface which, const char* name, Read read) {
  const std::optional<int> index = index_argument(L);
  if (!index) return push_index(L, -1);
  script_engine& engine = engine_of(L);
  if (!qvx_sprite_valid(engine, L, *index, which, name)) return push_index(L, -1);
  return push_index(L, read(sprite_at(engine, *index)));
}

}  // namespace

int width(lua_State* L) {
  return query(L, sprite_surface::display, "qvx_sprite_width", [](const qvx_sprite& s) { return s.display->w; });
}
int height(lua_State* L) {
  return query(L, sprite_surface::display, "qvx_sprite_height", [](const qvx_sprite& s) { return s.display->h; });
}
// Set when a strip is loaded and untouched by rebuilds; 0 for a still sprite.
int frame_width(lua_State* L) {
  return query(L, sprite_surface::display, "qvx_frame_width", [](const qvx_sprite& s) { return s.frame_width; });
}
// Tests the source, so the count is still given after a failed rebuild left no display. An
// animation also gives 0, as its frames are counted in the animation itself.
int frames(lua_State* L) {
  return query(L, sprite_surface::source, "qvx_sprite_frames", [](const qvx_sprite& s) { return s.frame_count; });
}

}  // namespace host_sprites
