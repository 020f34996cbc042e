/*
 * Keeps the engine's list of sprite records: appends them, tests them, looks them up and frees
 * their surfaces. Loading code prepares an image and appends a record, whose index becomes the
 * script's handle. Later calls pass that index to qvx_sprite_valid before sprite_at, which does no
 * range check of its own. The list and its report-once flag live in the engine.
 */
#include "script/sprites.h"

#include "script/reporting.h"
#include "script/script_engine.h"

void qvx_sprite::release() {
  for (SDL_Surface** s : {&display, &frame_surface, &source}) {
    if (*s) SDL_DestroySurface(*s);
    *s = nullptr;
  }
  if (animation) IMG_FreeAnimation(animation);
  animation = nullptr;
}

// Records have no destructor, so emptying the vector alone would leak their surfaces.
void sprite_list::clear() {
  for (qvx_sprite& record : records) record.release();
  records.clear();
}

int append_sprite(script_engine& engine, const qvx_sprite& record) {
  std::vector<qvx_sprite>& records = engine.sprites.records;
  if (engine.qvx_flags & QVX_EMPTY_SPRITES) {
    records.clear();
    engine.qvx_flags &= Uint16(~QVX_EMPTY_SPRITES);
  }
  records.push_back(record);
  return int(records.size()) - 1;
}

void prepare_sprite_image(script_engine& engine, SDL_Surface* image, bool rle) {
  if (rle) SDL_SetSurfaceRLE(image, 1);
  if (engine.qvx_flags & QVX_DRAW_OPAQUE) SDL_SetSurfaceColorKey(image, true, 0);
  SDL_SetSurfaceBlendMode(image, SDL_BLENDMODE_NONE);
}

qvx_sprite& sprite_at(script_engine& engine, int index) { return engine.sprites.records[size_t(index)]; }

bool qvx_sprite_valid(script_engine& engine, lua_State* L, int index, sprite_surface which, const char* name) {
  sprite_list& list = engine.sprites;
  if (index >= 0 && size_t(index) < list.records.size()) {
    const qvx_sprite& s = list.records[size_t(index)];
    const SDL_Surface* surface = which == sprite_surface::display  ? s.display
                                 : which == sprite_surface::source ? s.source
                                                                   : s.frame_surface;
    if (surface) return true;
  }
  // After the first report, further invalid calls just give false.
  if (list.invalid_sprite_reported) return false;
  engine.qvx_flags |= QVX_TRACE;
  qvx_trace(engine, L);
  qvx_fatal(engine, "Call on invalid Sprite: %s()", name);
  list.invalid_sprite_reported = true;
  return false;
}
