// The engine's path state as the changed Lua libraries read it: whether path rewriting is on, whether
// the scripts come from a zip archive, the base folder that replaces the "flarn/" prefix, and the
// script state's own working folder. The engine owns it for the run and binds it to each script
// state it makes, through the state's registry, so the libraries' C functions find it from the state
// they run in.
#pragma once
#include <string>

#include "script/lua/lua_api.h"

namespace libzippp {
class ZipArchive;
}

struct script_path_state {
  bool rewrite = false;
  bool zip = false;
  std::string base;
  // The folder that relative paths of the script's file functions start from, which lfs.chdir
  // changes; empty for the process's working folder. The process's own working folder never
  // changes for a script.
  std::string working_folder;
  // The game's script archive while the engine holds one (zip mode); never open.
  libzippp::ZipArchive* zip_archive = nullptr;
};

void bind_script_paths(lua_State* L, script_path_state* paths);
// Null when the state has none bound (a state the engine did not make).
script_path_state* script_paths_of(lua_State* L);
