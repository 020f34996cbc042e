// What the functions of the file-system library share.
#pragma once
#include <cstdio>
#include <string>

#include "script/lua/lua_api.h"
#include "script/lua/script_paths.h"

namespace fs_support {

// The path argument as the library uses it: translated while rewriting is on, else cut to 1023
// characters. `opened` is where it is on disk (from the state's working folder).
std::string path_argument(lua_State* L, int arg, std::string& opened);

// The open file of the io library at `arg`; a closed one raises "<function>: closed file".
FILE* file_argument(lua_State* L, int arg, const char* function);

// While the scripts come from a zip archive: raises "The lfs `<name>` function is not available
// within a zip file" for the function running.
void refuse_in_zip(lua_State* L);

// While the scripts come from a zip archive, attributes and dir work on the archive, which they
// open first; it never opens (zip archives are refused), so they answer true with "cannot open
// <archive> via lfs" on the stack. False outside a zip.
bool zip_archive_refused(lua_State* L);

// Folder listings: lfs.dir and its objects' metatable.
int dir(lua_State* L);
void make_dir_metatable(lua_State* L);
// Locks of folders in the RAM folder: lfs.lock_dir and its objects' metatable.
int lock_dir(lua_State* L);
void make_lock_metatable(lua_State* L);

}  // namespace fs_support
