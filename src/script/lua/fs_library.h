// The file-system library of script states (the global "lfs"): the engine's own variant of
// LuaFileSystem 1.5.0, with its twelve functions, names, arguments and results, and these changes:
//   - attributes, dir and chdir take the path's translation while path rewriting is on; relative
//     paths start from the script state's working folder, which chdir changes (the process's own
//     working folder never changes for a script) and currentdir reports;
//   - mkdir, rmdir and touch change nothing and answer true; symlinkattributes answers that it is
//     not supported; an attribute name is matched by its first letter ("mode" exactly);
//   - lock_dir locks a folder inside the RAM folder only (see ram_files.h);
//   - while the scripts come from a zip archive, chdir, currentdir, setmode, lock_dir and unlock
//     refuse, and attributes and dir fail to open the archive (zip archives are refused).
#pragma once
#include "script/lua/lua_api.h"

int open_fs_library(lua_State* L);
