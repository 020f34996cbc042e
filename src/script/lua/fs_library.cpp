/*
 * Implements the functions of the global lfs table and fills that table. A path argument goes
 * through path_argument, which yields one text for messages and one to open; a failed system call
 * answers nil and a message, while misuse such as a bad mode raises. chdir stores its folder in
 * the state's script paths, where currentdir and later relative paths find it. lock and unlock
 * share lock_region; listings and folder locks come from fs_support.
 */
#include "script/lua/fs_library.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "script/lua/fs_support.h"
#include "script/lua/lua_numbers.h"

namespace {

using namespace fs_support;

// The status comes from stat, which follows symlinks, so a link is named after its target; a
// socket ends as "other".
const char* mode_name(mode_t mode) {
  if (S_ISREG(mode)) return "file";
  if (S_ISDIR(mode)) return "directory";
  if (S_ISFIFO(mode)) return "named pipe";
  if (S_ISCHR(mode)) return "char device";
  if (S_ISBLK(mode)) return "block device";
  return "other";
}

struct attribute {
  const char* name;
  void (*push)(lua_State* L, const struct stat& status);
};

// In their order: "mode" is matched by its whole name, the others by their first letter alone.
const attribute attributes[] = {
    {"mode", [](lua_State* L, const struct stat& s) { lua_pushstring(L, mode_name(s.st_mode)); }},
    {"dev", [](lua_State* L, const struct stat& s) { lua_pushnumber(L, lua_Number(s.st_dev)); }},
    {"ino", [](lua_State* L, const struct stat& s) { lua_pushnumber(L, lua_Number(s.st_ino)); }},
    {"nlink", [](lua_State* L, const struct stat& s) { lua_pushnumber(L, lua_Number(s.st_nlink)); }},
    {"uid", [](lua_State* L, const struct stat& s) { lua_pushnumber(L, lua_Number(s.st_uid)); }},
    {"gid", [](lua_State* L, const struct stat& s) { lua_pushnumber(L, lua_Number(s.st_gid)); }},
    {"rdev", [](lua_State* L, const struct stat& s) { lua_pushnumber(L, lua_Number(s.st_rdev)); }},
    {"access", [](lua_State* L, const struct stat& s) { lua_pushnumber(L, lua_Number(s.st_atime)); }},
    {"modification", [](lua_State* L, const struct stat& s) { lua_pushnumber(L, lua_Number(s.st_mtime)); }},
    {"change", [](lua_State* L, const struct stat& s) { lua_pushnumber(L, lua_Number(s.st_ctime)); }},
    {"size", [](lua_State* L, const struct stat& s) { lua_pushnumber(L, lua_Number(s.st_size)); }},
};

// "mode" is tried first because "modification" shares its first letter: "m" and "model" both give
// modification. An empty name matches nothing and yields null, since its first character is the
// terminator.
const attribute* attribute_named(const char* name) {
  if (std::strcmp(name, attributes[0].name) == 0) return &attributes[0];
  for (const attribute& a : attributes)
    if (&a != &attributes[0] && a.name[0] == name[0]) return &a;
  return nullptr;
}

// Reads the file's status; false with the failure's message on the stack.
bool read_status(lua_State* L, struct stat& status) {
  std::string opened;
  const std::string used = path_argument(L, 1, opened);
  if (stat(opened.c_str(), &status) == 0) return true;
  lua_pushfstring(L, "cannot obtain information from file `%s'", used.c_str());
  return false;
}

int fs_attributes(lua_State* L) {
  luaL_checkstring(L, 1);
  if (zip_archive_refused(L)) {
    // The refusal left its message on the stack; nil goes beneath it, so the script receives nil,
    // message.
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
  }
  struct stat status;
  if (!read_status(L, status)) {
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
  }
  // lua_isstring also accepts numbers, so attributes(path, 5) looks up "5", finds nothing and
  // raises.
  if (lua_isstring(L, 2)) {
    const attribute* wanted = attribute_named(lua_tostring(L, 2));
    if (!wanted) return luaL_error(L, "invalid attribute name");
    wanted->push(L, status);
    return 1;
  }
  // A table given by the script is filled in place and returned, keeping its other keys;
  // lua_rawset bypasses its metamethods.
  if (lua_istable(L, 2))
    lua_pushvalue(L, 2);
  else
    lua_newtable(L);
  for (const attribute& a : attributes) {
    lua_pushstring(L, a.name);
    a.push(L, status);
    lua_rawset(L, -3);
  }
  return 1;
}

// Changes the state's working folder, never the process's; false with the failure's message on
// the stack.
bool change_folder(lua_State* L) {
  std::string opened;
  const std::string used = path_argument(L, 1, opened);
  script_path_state* paths = script_paths_of(L);
  // Stays EPERM when the state has no script paths to keep a folder in.
  int error = EPERM;
  if (paths) {
    char* real = realpath(opened.c_str(), nullptr);
    struct stat status;
    // The first failing check decides: the path must resolve, be a folder and allow search. The
    // working folder is replaced only when all pass, so a failed chdir leaves the old one.
    // realpath makes it absolute, so later relative paths do not depend on the process's folder.
    error = !real ? errno : stat(real, &status) != 0 ? errno : !S_ISDIR(status.st_mode) ? ENOTDIR
                                                            : access(real, X_OK) != 0    ? errno
                                                                                         : 0;
    if (!error) paths->working_folder = real;
    std::free(real);
  }
  if (!error) return true;
  lua_pushfstring(L, "Unable to change working directory to '%s'\n%s\n", used.c_str(), std::strerror(error));
  return false;
}

int fs_chdir(lua_State* L) {
  refuse_in_zip(L);
  luaL_checkstring(L, 1);
  if (!change_folder(L)) {
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
  }
  lua_pushboolean(L, 1);
  return 1;
}

int fs_currentdir(lua_State* L) {
  refuse_in_zip(L);
  const script_path_state* paths = script_paths_of(L);
  // With no working folder of its own, the state opens relative paths against the process's
  // folder, so that one is reported.
  if (paths && !paths->working_folder.empty()) {
    lua_pushstring(L, paths->working_folder.c_str());
    return 1;
  }
  char folder[PATH_MAX];
  if (getcwd(folder, sizeof folder)) {
    lua_pushstring(L, folder);
    return 1;
  }
  lua_pushnil(L);
  lua_pushstring(L, std::strerror(errno));
  return 2;
}

// A region lock of the file: "r" and "w" lock (the strongest lock the file's open mode allows,
// without waiting), "u" unlocks. A length of 0 reaches to the end of the file.
int lock_region(lua_State* L, FILE* file, const char* mode, long start, long length, const char* function) {
  short type = F_UNLCK;
  const int access = fcntl(fileno(file), F_GETFL) & O_ACCMODE;
  switch (mode[0]) {
    case 'r':
    case 'w':
      // fcntl wants a descriptor open for reading for a read lock and one open for writing for a
      // write lock, so the letter does not decide: "w" on a read-only file takes a shared lock.
      type = access == O_RDONLY ? F_RDLCK : F_WRLCK;
      break;
    case 'u':
      break;
    default:
      return luaL_error(L, "%s: invalid mode", function);
  }
  // Length 0 becomes the file's size, 500 for a 500-byte file. An empty file leaves it 0, which
  // fcntl takes as reaching the end however far the file grows.
  if (length == 0) {
    std::fseek(file, 0, SEEK_END);
    length = std::ftell(file);
  }
  // Moves the script's own position in the file to `start`, where it stays whether or not the lock
  // succeeds.
  std::fseek(file, start, SEEK_SET);
  struct flock region {};
  region.l_type = type;
  region.l_whence = SEEK_SET;
  region.l_start = start;
  region.l_len = length;
  // The lock belongs to the process: it holds off other processes, not other script states in this
  // one.
  if (fcntl(fileno(file), F_SETLK, &region) == -1) {
    lua_pushnil(L);
    lua_pushstring(L, std::strerror(errno));
    return 2;
  }
  lua_pushboolean(L, 1);
  return 1;
}

long optional_long(lua_State* L, int arg) { return lua_number_to<long>(luaL_optnumber(L, arg, 0)); }

int fs_lock(lua_State* L) {
  FILE* file = file_argument(L, 1, "lock");
  const char* mode = luaL_checkstring(L, 2);
  return lock_region(L, file, mode, optional_long(L, 3), optional_long(L, 4), "lock");
}

int fs_unlock(lua_State* L) {
  refuse_in_zip(L);
  FILE* file = file_argument(L, 1, "unlock");
  return lock_region(L, file, "u", optional_long(L, 2), optional_long(L, 3), "unlock");
}

// Files have no text and binary translation here: every file is binary.
int fs_setmode(lua_State* L) {
  refuse_in_zip(L);
  file_argument(L, 1, "setmode");
  static const char* const modes[] = {"binary", "text", nullptr};
  luaL_checkoption(L, 2, nullptr, modes);
  lua_pushboolean(L, 1);
  lua_pushliteral(L, "binary");
  return 2;
}

// Shared by mkdir, rmdir and touch; the arguments are not looked at, so even a call without a path
// succeeds.
int answer_true(lua_State* L) {
  lua_pushboolean(L, 1);
  return 1;
}

int fs_symlinkattributes(lua_State* L) {
  lua_pushboolean(L, 0);
  lua_pushliteral(L, "symlinkattributes not supported on this platform");
  return 2;
}

const luaL_Reg functions[] = {
    {"attributes", fs_attributes},
    {"chdir", fs_chdir},
    {"currentdir", fs_currentdir},
    {"dir", fs_support::dir},
    {"lock", fs_lock},
    {"mkdir", answer_true},
    {"rmdir", answer_true},
    {"symlinkattributes", fs_symlinkattributes},
    {"setmode", fs_setmode},
    {"touch", answer_true},
    {"unlock", fs_unlock},
    {"lock_dir", fs_support::lock_dir},
    {nullptr, nullptr},
};

}  // namespace

// The metatables are registered first, as dir and lock_dir look them up by name when they make an
// object. Both calls leave the stack as it was, so the table luaL_register pushes is on top for
// the fields below and is the one result.
int open_fs_library(lua_State* L) {
  make_dir_metatable(L);
  make_lock_metatable(L);
  luaL_register(L, "lfs", functions);
  lua_pushliteral(L, "Copyright (C) the Lorvek developers");
  lua_setfield(L, -2, "_COPYRIGHT");
  lua_pushliteral(L,
                  "LuaFileSystem is a Lua library developed to complement the set of functions related to file "
                  "systems offered by the standard Lua distribution");
  lua_setfield(L, -2, "_DESCRIPTION");
  lua_pushliteral(L, "LuaFileSystem 1.5.0");
  lua_setfield(L, -2, "_VERSION");
  return 1;
}
