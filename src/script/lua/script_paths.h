// The engine's path state as the changed Lua libraries read it: whether path rewriting is on, whether
// the scripts come from a zip archive, and the base folder that replaces the "flarn/" prefix. The
// engine owns it for the run and binds it to each script state it makes, through the state's
// registry, so the libraries' C functions find it from the state they run in.
#pragma once
#include <string>

#include "script/lua/lua_api.h"

struct script_path_state {
  bool rewrite = false;
  bool zip = false;
  std::string base;
  // How a script path becomes the path of its file on disk (the path translation) while rewriting
  // is on; without one, paths are only taken as given.
  std::string (*translate)(const script_path_state& paths, const char* path) = nullptr;
};

void bind_script_paths(lua_State* L, script_path_state* paths);
// Null when the state has none bound (a state the engine did not make).
script_path_state* script_paths_of(lua_State* L);
