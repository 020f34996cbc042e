/*
 * Turns script calls into changes to the engine's subtitle state: subs takes the file and the line
 * position, the QVX_SUBTITLES flag says whether subtitles are on, and banner is what gets cleared.
 */
#include "script/host_subtitles.h"

#include "script/host_arguments.h"
#include "script/script_engine.h"

namespace host_subtitles {
namespace {

script_engine& engine_of(lua_State* L) { return script_engine::of(L); }

}  // namespace

// Loading does not switch the subtitles on: srtEnable(true) does.
int load(lua_State* L) {
  bool loaded = false;
  if (lua_gettop(L) == 1 && lua_type(L, 1) == LUA_TSTRING) {
    script_engine& engine = engine_of(L);
    loaded = engine.subs.load(engine, lua_tostring(L, 1));
  }
  lua_pushboolean(L, loaded);
  return 1;
}

int clear(lua_State* L) {
  engine_of(L).banner.clear();
  return 0;
}

int enable(lua_State* L) {
  if (!host_args::one_boolean(L)) return 0;
  script_engine& engine = engine_of(L);
  if (lua_toboolean(L, 1)) {
    engine.qvx_flags |= QVX_SUBTITLES;
  } else {
    // Only this bit is dropped; the other flags in the word stay.
    engine.qvx_flags &= Uint16(~QVX_SUBTITLES);
    // Without this, text already in the banner would outlast the switch-off.
    engine.banner.clear();
  }
  return 0;
}

int position(lua_State* L) {
  if (host_args::numbers(L, 1)) engine_of(L).subs.set_line(host_args::int64_at(L, 1));
  return 0;
}

}  // namespace host_subtitles
