#include "script/lua/script_paths.h"

namespace {
// The registry key: the address of this object, which no script can name.
const char registry_key = 0;
}  // namespace

void bind_script_paths(lua_State* L, script_path_state* paths) {
  lua_pushlightuserdata(L, const_cast<char*>(&registry_key));
  lua_pushlightuserdata(L, paths);
  lua_rawset(L, LUA_REGISTRYINDEX);
}

script_path_state* script_paths_of(lua_State* L) {
  lua_pushlightuserdata(L, const_cast<char*>(&registry_key));
  lua_rawget(L, LUA_REGISTRYINDEX);
  auto* paths = static_cast<script_path_state*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return paths;
}

