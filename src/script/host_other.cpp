/*
 * Connects a script to the engine and host around it: it runs further script files, prints,
 * reports facts about the host, names the game and switches the pause and running flags. Failures
 * while loading or running a further file are caught and become a fatal report that carries Lua's
 * message.
 */
#include "script/host_other.h"

#include <cstdio>

#include "ldp/vldp.h"
#include "script/lua/chunk_loader.h"
#include "script/lua/library_set.h"
#include "script/reporting.h"
#include "video/video_settings.h"

namespace host_other {
namespace {

constexpr size_t game_name_size = 42;

script_engine& engine_of(lua_State* L) { return script_engine::of(L); }

const char* error_text(lua_State* L) {
  // An error value need not be a string: for a table or nil lua_tostring returns null, which must
  // not reach a %s format.
  const char* text = lua_tostring(L, -1);
  return text ? text : "(null)";
}

}  // namespace

// dofile(path): runs the file; what it returns is dropped. Without a path nothing is read (scripts
// are never read from standard input) and the run ends as for a file that does not load.
int do_file(lua_State* L) {
  if (lua_gettop(L) != 1) return 0;
  script_engine& engine = engine_of(L);
  const int status = qvx_loadfile(L, lua_tostring(L, 1));
  // The short circuit keeps lua_pcall from running after a failed load. Either way the error value
  // is on top of the stack, where error_text looks.
  if (status != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) qvx_fatal(engine, "error compiling script: %s", error_text(L));
  return 0;
}

int debug_print(lua_State* L) {
  // The text is an argument, not the format, so percent signs in it print as they stand.
  if (lua_gettop(L) == 1 && lua_isstring(L, 1)) qvx_print(engine_of(L), "%s", lua_tostring(L, 1));
  return 0;
}

int get_user_string(lua_State* L) {
  const vldp_host_info* host = engine_of(L).host.vldp_host;
  // Without a host record or a name the script gets an empty string, not nil.
  lua_pushstring(L, host && host->host_name ? host->host_name : "");
  return 1;
}

int allow_socket_call(lua_State* L) {
  lua_pushboolean(L, socket_calls_allowed());
  return 1;
}

int rewrite_status(lua_State* L) {
  const script_engine& engine = engine_of(L);
  // With the zip flag set the answer is false and the host is not asked.
  lua_pushboolean(L, !(engine.qvx_flags & QVX_ZIP_ASSETS) && engine.host.get_rewrite_status());
  return 1;
}

int version(lua_State* L) {
  lua_pushnumber(L, engine_of(L).host.get_version());
  return 1;
}

int get_script_path(lua_State* L) {
  lua_pushstring(L, engine_of(L).script_path.c_str());
  return 1;
}

int set_game_name(lua_State* L) {
  script_engine& engine = engine_of(L);
  if (lua_gettop(L) != 1 || !lua_isstring(L, 1)) {
    qvx_trace(engine, L);
    qvx_fatal(engine, "flarnSetGameName Failed!");
    return 0;
  }
  char name[game_name_size];
  // At most 40 bytes of the name are kept, which with the closing zero fit the 42-byte buffer.
  std::snprintf(name, sizeof name, "%.40s", lua_tostring(L, 1));
  video::set_script_title(name);
  return 0;
}

int get_pause_flag(lua_State* L) {
  lua_pushboolean(L, engine_of(L).qvx_flags & QVX_SCRIPT_PAUSED);
  return 1;
}

// Changes the flag alone; unlike the disc's own pause and play functions it does not touch the
// player.
int set_pause_flag(lua_State* L) {
  if (lua_gettop(L) != 1 || lua_type(L, 1) != LUA_TBOOLEAN) return 0;
  script_engine& engine = engine_of(L);
  if (lua_toboolean(L, 1))
    engine.qvx_flags |= QVX_SCRIPT_PAUSED;
  else
    engine.qvx_flags &= Uint16(~QVX_SCRIPT_PAUSED);
  return 0;
}

int wants_crosshairs(lua_State* L) {
  lua_pushboolean(L, engine_of(L).qvx_flags & QVX_CROSSHAIRS);
  return 1;
}

int quit(lua_State* L) {
  script_engine& engine = engine_of(L);
  engine.qvx_running = false;
  qvx_fatal(engine, "User requested a quit.");
  return 0;
}

}  // namespace host_other
