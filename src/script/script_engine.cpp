/*
 * Presents the script engine to its host as a table of plain functions. The constructor fills the
 * table, and each entry turns the table pointer it receives back into the engine, then changes a
 * setting there or passes the call to the function that does the work. Lua callbacks find the same
 * engine through the state's registry, which bind must have filled first. An engine lives from
 * qvx_connect to qvx_release, and its destructor runs the shutdown.
 */
#include "script/script_engine.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "script/call_lua.h"
#include "script/engine_lifecycle.h"
#include "script/reporting.h"

namespace {

// The script state's registry holds its engine under the address of this object.
const char engine_key = 0;

// Longest script folder kept, in bytes; the rest of a longer one is cut off.
constexpr size_t max_base_folder = 1023;

script_engine& engine_of(qvx_engine_table* table) { return script_engine::of(table); }

// C++ cannot pass on a "..." list directly, so this and the next two entries open a va_list for
// the functions that take one. The arguments must match what the signature or format says, as the
// compiler cannot check them through the table.
void entry_call_lua(qvx_engine_table* table, const char* function, const char* signature, ...) {
  va_list args;
  va_start(args, signature);
  qvx_call_lua_v(engine_of(table), function, signature, args);
  va_end(args);
}

void entry_error(qvx_engine_table* table, const char* format, ...) {
  va_list args;
  va_start(args, format);
  qvx_verror(engine_of(table), format, args);
  va_end(args);
}

void entry_print(qvx_engine_table* table, const char* format, ...) {
  va_list args;
  va_start(args, format);
  qvx_vprint(engine_of(table), format, args);
  va_end(args);
}

void entry_set_fps_pointers(qvx_engine_table* table, double* disc_fps, Uint32* disc_fps_x1000) {
  // The addresses themselves are kept, not the numbers behind them, so the host's variables must
  // stay alive as long as the engine may use them.
  engine_of(table).disc_fps = disc_fps;
  engine_of(table).disc_fps_x1000 = disc_fps_x1000;
}

bool entry_blit_overlay(qvx_engine_table* table, SDL_Surface* game_overlay) {
  return qvx_blit_overlay(engine_of(table), game_overlay);
}

void entry_set_surface(qvx_engine_table* table, int width, int height) { qvx_set_surface(engine_of(table), width, height); }

void entry_shutdown(qvx_engine_table* table) { qvx_shutdown(engine_of(table)); }
void entry_startup(qvx_engine_table* table, const char* script) { qvx_startup(engine_of(table), script); }

void entry_set_script_dir(qvx_engine_table* table, const char* folder) {
  // A null or empty folder leaves the current one in place.
  if (!folder || !*folder) return;
  engine_of(table).paths.base.assign(folder, std::min(std::strlen(folder), max_base_folder));
}

// Null counts as an empty name, because a std::string cannot be assigned from a null pointer.
void entry_set_alt_script(qvx_engine_table* table, const char* name) { engine_of(table).alt_script = name ? name : ""; }

void entry_set_blank_frames(qvx_engine_table* table, int frames) { engine_of(table).blanking.configure(frames); }

void entry_mouse_moved(qvx_engine_table* table, Uint16 x, Uint16 y, Sint16 xrel, Sint16 yrel, Sint8 mouse) {
  qvx_mouse_moved(engine_of(table), x, y, xrel, yrel, mouse);
}

void entry_key_event(qvx_engine_table* table, Sint32 keycode, bool down) {
  qvx_key_event(engine_of(table), keycode, down);
}

void entry_controller_axis(qvx_engine_table* table, Uint8 axis, Sint16 value, Uint8 controller) {
  qvx_controller_axis(engine_of(table), axis, value, controller);
}

// The complement is computed as an int, so the cast brings the mask back to 16 bits; the other
// flags keep their values.
void entry_disable_crosshair(qvx_engine_table* table) { engine_of(table).qvx_flags &= Uint16(~QVX_CROSSHAIRS); }
void entry_set_zip_mode(qvx_engine_table* table) { engine_of(table).qvx_flags |= QVX_ZIP_MODE; }
void entry_overlay_mode_32bit(qvx_engine_table* table) { engine_of(table).overlay_mode |= 1; }

void entry_overlay_mode_full_alpha(qvx_engine_table* table) {
  script_engine& engine = engine_of(table);
  // The mode changes only if the host agrees, and 4 then replaces the whole value: a 1 set by the
  // 32-bit entry is gone.
  if (engine.host.request_full_alpha(engine.host.instance)) engine.overlay_mode = 4;
}

void entry_enable_trace(qvx_engine_table* table) { engine_of(table).qvx_flags |= QVX_TRACE; }

}  // namespace

// Value-initialising the base sets any table entry not assigned below to null or zero. The host
// table is dereferenced at once, so it must not be null.
script_engine::script_engine(qvx_host_table* host_table) : qvx_engine_table{}, host(*host_table) {
  version = qvx_table_version;
  call_lua = entry_call_lua;
  blit_overlay = entry_blit_overlay;
  mouse_moved = entry_mouse_moved;
  error = entry_error;
  print = entry_print;
  set_fps_pointers = entry_set_fps_pointers;
  set_surface = entry_set_surface;
  shutdown = entry_shutdown;
  startup = entry_startup;
  set_script_dir = entry_set_script_dir;
  set_alt_script = entry_set_alt_script;
  set_blank_frames = entry_set_blank_frames;
  key_event = entry_key_event;
  controller_axis = entry_controller_axis;
  disable_crosshair = entry_disable_crosshair;
  set_zip_mode = entry_set_zip_mode;
  overlay_mode_32bit = entry_overlay_mode_32bit;
  overlay_mode_full_alpha = entry_overlay_mode_full_alpha;
  enable_trace = entry_enable_trace;
}

// Deleting the engine is enough to shut it down; the host need not call the shutdown entry first.
script_engine::~script_engine() { qvx_shutdown(*this); }

script_engine& script_engine::of(lua_State* L) {
  // The key's address is what identifies the entry, so it cannot clash with another module's key.
  // The const_cast only suits Lua's parameter type; nothing is written through the pointer.
  lua_pushlightuserdata(L, const_cast<char*>(&engine_key));
  lua_rawget(L, LUA_REGISTRYINDEX);
  auto* engine = static_cast<script_engine*>(lua_touserdata(L, -1));
  // The lookup replaced the key with the value, so one pop leaves the stack as it was found. A
  // state that was never bound would give a null pointer here.
  lua_pop(L, 1);
  return *engine;
}

void script_engine::bind(lua_State* L) {
  lua_pushlightuserdata(L, const_cast<char*>(&engine_key));
  // The registry holds a bare pointer and does not own the engine, which must therefore stay at
  // this address while the state can still call back.
  lua_pushlightuserdata(L, this);
  lua_rawset(L, LUA_REGISTRYINDEX);
  bind_script_paths(L, &paths);
}

qvx_engine_table* qvx_connect(qvx_host_table* host) { return new script_engine(host); }

// The table must come from qvx_connect. The cast back to the full type makes delete run the
// engine's destructor, and a null pointer does nothing.
void qvx_release(qvx_engine_table* engine) { delete static_cast<script_engine*>(engine); }
