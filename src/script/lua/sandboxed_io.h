// Lua 5.1's io library with the engine's changes: scripts write only inside the RAM folder and read
// from anywhere.
//
// io.open, io.lines, io.input and io.output (with a name) look for the file in the RAM folder first
// and, for a mode that writes ("w", "a" or "+" in it), use the RAM folder only: a path that would
// leave it is refused with EACCES. A file an update mode ("r+") opens is first copied in from the
// path as given when the RAM folder has none yet. Reads that find no RAM copy open the path as
// given and then, while path rewriting is on, its translation. Files a script writes shadow the
// files of the same name outside for every later read. io.popen and io.tmpfile refuse: scripts run
// no programs and write nothing outside the RAM folder.
#pragma once
#include "script/lua/lua_api.h"

int open_sandboxed_io(lua_State* L);
