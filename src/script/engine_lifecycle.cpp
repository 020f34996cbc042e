/*
 * Builds up and tears down the state a script runs in. Start-up stores the new state in the engine
 * before anything that can fail on it, so shutdown can close it after a partial start. Library
 * opening and the start script both run under qvx_protected, which catches Lua errors raised
 * outside the script's own lua_pcall.
 */
#include "script/engine_lifecycle.h"

#include <string>

#include "platform/sdl3.h"
#include "script/host_registration.h"
#include "script/lua/chunk_loader.h"
#include "script/lua/library_set.h"
#include "script/protected_call.h"
#include "script/reporting.h"

namespace {

void open_and_register(lua_State* L, void*) {
  open_script_libraries(L);
  register_host_functions(L);
}

// The text after the script path's last ".", or the whole path without one: "zip" (exactly) or zip
// mode makes the start script a zip archive.
bool names_zip_archive(const script_engine& engine) {
  // "game.zip" gives "zip" and matches, "game.ZIP" does not; a path that is just "zip" matches
  // too.
  const std::string& path = engine.script_path;
  const size_t dot = path.rfind('.');
  const std::string extension = dot == std::string::npos ? path : path.substr(dot + 1);
  return extension == "zip" || (engine.qvx_flags & QVX_ZIP_MODE);
}

const char* top_text(lua_State* L) {
  const char* text = lua_tostring(L, -1);
  return text ? text : "(null)";
}

// Loading and running share one error report: whichever fails first leaves its message on top of
// the stack for top_text.
void run_start_script(lua_State* L, void* data) {
  script_engine& engine = *static_cast<script_engine*>(data);
  const char* path = engine.script_path.c_str();
  if (qvx_loadfile(L, path) == 0 && lua_pcall(L, 0, LUA_MULTRET, 0) == 0) return;
  qvx_error(engine, "error compiling script: %s : %s", path, top_text(L));
  qvx_fatal(engine, "Cannot continue, quitting...");
}

}  // namespace

void qvx_startup(script_engine& engine, const char* script) {
  engine.sounds.start();
  lua_State* L = luaL_newstate();
  if (!L) {
    QVX_LOG(plog::error, "not enough memory for the script state");
    qvx_fatal(engine, "Cannot continue, quitting...");
    return;
  }
  engine.lua = L;
  engine.bind(L);
  lua_atpanic(L, qvx_lua_error);
  if (!qvx_protected(L, open_and_register, nullptr)) return;

  if (!TTF_WasInit()) qvx_fatal(engine, "SDL TTF font library is not available.");
  qvx_hook_vldp_callbacks(engine);

  engine.script_path = script ? script : "";
  if (names_zip_archive(engine)) {
    // Zip archives are refused: no archive ever opens.
    qvx_fatal(engine, "Failed opening Zip file: %s", engine.script_path.c_str());
    return;
  }
  if (engine.host.get_rewrite_status()) engine.paths.rewrite = true;
  if (!engine.alt_script.empty())
    QVX_LOG(plog::info, "'%s': -usealt is only necessary with zip ROMs.", engine.alt_script.c_str());
  qvx_protected(L, run_start_script, &engine);
}

// Callbacks and sounds are undone before the null check, because start-up can fail with sounds
// started and no state made.
void qvx_shutdown(script_engine& engine) {
  qvx_restore_vldp_callbacks(engine);
  engine.sounds.shutdown(engine);
  if (!engine.lua) return;
  // Closing the state runs its remaining finalizers, which therefore still find the fonts and
  // sprites in place.
  lua_close(engine.lua);
  engine.lua = nullptr;
  engine.fonts.clear();
  engine.sprites.clear();
}
