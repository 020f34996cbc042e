#include "script/lua/changed_libraries.h"

#include <cstdio>

#include "script/lua/chunk_loader.h"
#include "script/lua/module_openers.h"
#include "script/lua/path_translation.h"
#include "script/lua/ram_files.h"

namespace {

constexpr char escape = 0x1B;
constexpr const char* binary_refused = "attempt to load a binary chunk";
constexpr const char* no_path = "a script path is required (scripts are never read from standard input)";

// What loadfile, loadstring and load answer: the function, or nil and the message.
int load_results(lua_State* L, int status) {
  if (status == 0) return 1;
  lua_pushnil(L);
  lua_insert(L, -2);
  return 2;
}

const char* required_path(lua_State* L) {
  const char* path = luaL_optstring(L, 1, nullptr);
  if (!path) luaL_argerror(L, 1, no_path);
  return path;
}

int base_loadfile(lua_State* L) {
  const char* path = required_path(L);
  return load_results(L, qvx_loadfile(L, path));
}

// The base library's dofile under its other name.
int base_dontfile(lua_State* L) {
  const char* path = required_path(L);
  const int before = lua_gettop(L);
  if (qvx_loadfile(L, path) != 0) lua_error(L);
  lua_call(L, 0, LUA_MULTRET);
  return lua_gettop(L) - before;
}

int base_loadstring(lua_State* L) {
  size_t length = 0;
  const char* text = luaL_checklstring(L, 1, &length);
  const char* chunkname = luaL_optstring(L, 2, text);
  if (length > 0 && text[0] == escape) {
    lua_pushnil(L);
    lua_pushstring(L, binary_refused);
    return 2;
  }
  return load_results(L, luaL_loadbuffer(L, text, length, chunkname));
}

// load's reader: the function at index 1 gives the pieces; the first piece decides whether the
// chunk is precompiled, so a first piece that starts with ESC stops the load.
struct piece_reader {
  bool first = true;
};

const char* read_piece(lua_State* L, void* data, size_t* size) {
  auto* reader = static_cast<piece_reader*>(data);
  luaL_checkstack(L, 2, "too many nested functions");
  lua_pushvalue(L, 1);
  lua_call(L, 0, 1);
  if (lua_isnil(L, -1)) {
    *size = 0;
    return nullptr;
  }
  if (!lua_isstring(L, -1)) luaL_error(L, "reader function must return a string");
  lua_replace(L, 3);
  const char* piece = lua_tolstring(L, 3, size);
  if (reader->first && *size > 0 && piece[0] == escape) {
    lua_pushstring(L, binary_refused);
    lua_error(L);
  }
  if (*size > 0) reader->first = false;
  return piece;
}

int base_load(lua_State* L) {
  const char* chunkname = luaL_optstring(L, 2, "=(load)");
  luaL_checktype(L, 1, LUA_TFUNCTION);
  lua_settop(L, 3);
  piece_reader reader;
  return load_results(L, lua_load(L, read_piece, &reader, chunkname));
}

const luaL_Reg base_changes[] = {{"loadfile", base_loadfile},
                                 {"dontfile", base_dontfile},
                                 {"loadstring", base_loadstring},
                                 {"load", base_load},
                                 {nullptr, nullptr}};

// The Lua-file searcher of require: the first readable file of package.path (a FIFO or device is
// never waited on), loaded through the engine's loader.
bool readable(lua_State* L, const char* path) {
  int error = 0;
  FILE* file = open_for_reading(in_working_folder(script_paths_of(L), path), "r", error);
  if (!file) return false;
  std::fclose(file);
  return true;
}

// Pushes the file name found, or nil with the list of names tried above it.
bool find_lua_file(lua_State* L, const char* name) {
  name = luaL_gsub(L, name, ".", "/");
  lua_getfield(L, LUA_ENVIRONINDEX, "path");
  const char* path = lua_tostring(L, -1);
  if (!path) luaL_error(L, "'package.path' must be a string");
  lua_pushliteral(L, "");
  while (*path) {
    while (*path == ';') ++path;
    if (!*path) break;
    const char* end = path;
    while (*end && *end != ';') ++end;
    lua_pushlstring(L, path, size_t(end - path));
    path = end;
    const char* file = luaL_gsub(L, lua_tostring(L, -1), "?", name);
    lua_remove(L, -2);
    if (readable(L, file)) return true;
    lua_pushfstring(L, "\n\tno file '%s'", file);
    lua_remove(L, -2);
    lua_concat(L, 2);
  }
  return false;
}

int search_lua_file(lua_State* L) {
  const char* name = luaL_checkstring(L, 1);
  if (!find_lua_file(L, name)) return 1;
  const char* file = lua_tostring(L, -1);
  if (qvx_loadfile(L, file) != 0)
    luaL_error(L, "error loading module '%s' from file '%s':\n\t%s", lua_tostring(L, 1), file, lua_tostring(L, -1));
  return 1;
}

constexpr int preload_searcher = 1, lua_file_searcher = 2;

}  // namespace

int open_changed_base(lua_State* L) {
  lua_pushcfunction(L, luaopen_base);
  lua_call(L, 0, 0);
  lua_pushnil(L);
  lua_setglobal(L, "dofile");
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  luaL_register(L, nullptr, base_changes);
  lua_pop(L, 1);
  return 0;
}

int open_changed_package(lua_State* L) {
  lua_pushcfunction(L, luaopen_package);
  lua_call(L, 0, 1);
  lua_pushnil(L);
  lua_setfield(L, -2, "loadlib");
  lua_pushliteral(L, "");
  lua_setfield(L, -2, "cpath");
  // The searchers: the preloaded modules, then Lua files through the engine's loader; nothing else.
  lua_createtable(L, 2, 0);
  lua_getfield(L, -2, "loaders");
  lua_rawgeti(L, -1, preload_searcher);
  lua_rawseti(L, -3, preload_searcher);
  lua_pop(L, 1);
  lua_pushvalue(L, -2);
  lua_pushcclosure(L, search_lua_file, 0);
  // The searcher reads package.path through its environment, as Lua's own searchers do.
  lua_insert(L, -2);
  lua_setfenv(L, -2);
  lua_rawseti(L, -2, lua_file_searcher);
  lua_setfield(L, -2, "loaders");
  lua_getfield(L, -1, "preload");
  lua_pushcfunction(L, luaopen_mime_core);
  lua_setfield(L, -2, "mime.core");
  lua_pop(L, 2);
  return 0;
}
