#include "script/lua/sandboxed_io.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "script/lua/file_results.h"
#include "script/lua/path_translation.h"
#include "script/lua/ram_files.h"

namespace {

bool writes(const char* mode) { return std::strpbrk(mode, "wa+") != nullptr; }

// A closed file handle of the io library. Made by a function that shares the library's
// environment, it closes as the library's own files do.
FILE** new_file(lua_State* L) {
  auto* slot = static_cast<FILE**>(lua_newuserdata(L, sizeof(FILE*)));
  *slot = nullptr;
  luaL_getmetatable(L, LUA_FILEHANDLE);
  lua_setmetatable(L, -2);
  return slot;
}

// How an open through the RAM folder came out.
struct ram_outcome {
  // The RAM folder decided (a writing mode, or a RAM copy that opened for reading).
  bool decided = false;
  // The path the message of a failure names.
  std::string named;
  int error = 0;
};

ram_outcome open_through_ram(lua_State* L, const char* path, const char* mode, FILE*& file) {
  file = nullptr;
  ram_outcome outcome;
  const ram_mapping mapping = sandbox_map_path(path);
  if (writes(mode)) {
    outcome.decided = true;
    if (mapping.error) {
      outcome.named = std::string(path).substr(0, script_path_buffer - 1);
      outcome.error = mapping.error;
      return outcome;
    }
    const std::string copy_from = in_working_folder(script_paths_of(L), path);
    outcome.error = ram_files::open_for_writing(mapping.inside, mode, copy_from, file);
    outcome.named = mapping.mapped;
    return outcome;
  }
  if (!mapping.error) {
    file = open_for_reading(mapping.mapped, mode, outcome.error);
    outcome.decided = file != nullptr;
  }
  outcome.named = path;
  return outcome;
}

// The path as given, then its translation while rewriting is on; `named` is the last one tried.
FILE* open_outside(lua_State* L, const char* path, const char* mode, std::string& named, int& error) {
  const script_path_state* paths = script_paths_of(L);
  named = path;
  FILE* file = open_for_reading(in_working_folder(paths, named), mode, error);
  if (file || !paths || !paths->rewrite) return file;
  named = qvx_translate_path(*paths, path);
  return open_for_reading(in_working_folder(paths, named), mode, error);
}

// While the game's scripts come from a zip archive, a named default file is only ever the RAM
// folder's.
void open_in_ram_only(const char* name, const char* mode, FILE*& file, std::string& named, int& error) {
  const ram_mapping mapping = sandbox_map_path(name);
  named = mapping.mapped;
  if (mapping.error)
    error = ENOENT;
  else if (writes(mode))
    error = ram_files::open_for_writing(mapping.inside, mode, "", file);
  else
    file = open_for_reading(mapping.mapped, mode, error);
}

// Opens the name into a new handle left on the stack: the RAM folder first, then outside for a
// read. False when it does not open, with "<path>: <error text>" above the handle and the error
// code in `error`. (Lua errors unwind past C++ objects without destroying them, so every raise
// happens in the callers, after this has returned.)
bool open_handle(lua_State* L, const char* name, const char* mode, bool ram_only, int& error) {
  FILE** slot = new_file(L);
  std::string named;
  error = 0;
  if (ram_only) {
    open_in_ram_only(name, mode, *slot, named, error);
  } else {
    const ram_outcome ram = open_through_ram(L, name, mode, *slot);
    named = ram.named;
    error = ram.error;
    if (!ram.decided) *slot = open_outside(L, name, mode, named, error);
  }
  if (*slot) return true;
  push_file_message(L, named, error);
  return false;
}

int io_open(lua_State* L) {
  const char* name = luaL_checkstring(L, 1);
  const char* mode = luaL_optstring(L, 2, "r");
  int error = 0;
  if (open_handle(L, name, mode, false, error)) return 1;
  lua_pushnil(L);
  lua_insert(L, -2);
  lua_pushinteger(L, error);
  return 3;
}

// One line per call through the file's own read method; at the end the file is closed.
int next_line(lua_State* L) {
  auto* slot = static_cast<FILE**>(lua_touserdata(L, lua_upvalueindex(1)));
  if (!*slot) return luaL_error(L, "file is already closed");
  luaL_getmetatable(L, LUA_FILEHANDLE);
  lua_getfield(L, -1, "read");
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_pushliteral(L, "*l");
  lua_call(L, 2, 1);
  if (!lua_isnil(L, -1)) return 1;
  lua_getfield(L, -2, "close");
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_call(L, 1, 0);
  return 0;
}

// Calls the library's own function (upvalue 1) with the arguments on the stack; its one result.
int call_original(lua_State* L) {
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, 1);
  return 1;
}

int io_lines(lua_State* L) {
  if (lua_isnoneornil(L, 1)) return call_original(L);
  const char* name = luaL_checkstring(L, 1);
  int error = 0;
  if (!open_handle(L, name, "r", false, error)) return luaL_argerror(L, 1, lua_tostring(L, -1));
  lua_pushcclosure(L, next_line, 1);
  return 1;
}

// io.input and io.output: a name is opened (RAM folder first) and the file becomes the default;
// everything else is the library's own function (upvalue 1).
int default_file(lua_State* L, const char* mode) {
  if (!lua_isstring(L, 1)) return call_original(L);
  const char* name = lua_tostring(L, 1);
  const script_path_state* paths = script_paths_of(L);
  int error = 0;
  if (!open_handle(L, name, mode, paths && paths->zip, error)) return luaL_argerror(L, 1, lua_tostring(L, -1));
  lua_replace(L, 1);
  lua_settop(L, 1);
  return call_original(L);
}

int io_input(lua_State* L) { return default_file(L, "r"); }
int io_output(lua_State* L) { return default_file(L, "w"); }

int io_popen(lua_State* L) { return push_refusal(L, "io.popen refused: scripts do not run programs"); }
int io_tmpfile(lua_State* L) {
  return push_refusal(L, "io.tmpfile refused: scripts write only inside the RAM folder");
}

struct replacement {
  const char* name;
  lua_CFunction function;
  bool wraps_original;
};

const replacement replacements[] = {
    {"open", io_open, false},     {"lines", io_lines, true},     {"input", io_input, true},
    {"output", io_output, true},  {"popen", io_popen, false},    {"tmpfile", io_tmpfile, false},
};

}  // namespace

int open_sandboxed_io(lua_State* L) {
  lua_pushcfunction(L, luaopen_io);
  lua_call(L, 0, 1);
  const int library = lua_gettop(L);
  // The library's functions share one environment: the default files, and how the files they make
  // are closed. The replacements share it too.
  lua_getfield(L, library, "open");
  lua_getfenv(L, -1);
  const int environment = lua_gettop(L);
  for (const replacement& r : replacements) {
    if (r.wraps_original) lua_getfield(L, library, r.name);
    lua_pushcclosure(L, r.function, r.wraps_original ? 1 : 0);
    lua_pushvalue(L, environment);
    lua_setfenv(L, -2);
    lua_setfield(L, library, r.name);
  }
  lua_settop(L, library);
  return 1;
}
