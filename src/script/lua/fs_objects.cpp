// The objects of the file-system library: folder listings (lfs.dir) and folder locks
// (lfs.lock_dir).
#include <dirent.h>

#include <cerrno>
#include <cstring>

#include "script/lua/fs_support.h"
#include "script/lua/path_translation.h"
#include "script/lua/ram_files.h"

namespace fs_support {
namespace {

constexpr const char* dir_metatable = "directory metatable";
constexpr const char* lock_metatable = "lock metatable";

// A listing: the folder's path follows the record in the same block.
struct listing {
  bool closed;
  DIR* search;
};

char* folder_of(listing* l) { return reinterpret_cast<char*>(l + 1); }

listing* listing_argument(lua_State* L) { return static_cast<listing*>(luaL_checkudata(L, 1, dir_metatable)); }

int next_entry(lua_State* L) {
  listing* l = listing_argument(L);
  luaL_argcheck(L, !l->closed, 1, "closed directory");
  if (!l->search) {
    l->search = opendir(folder_of(l));
    if (!l->search) {
      lua_pushnil(L);
      lua_pushstring(L, std::strerror(errno));
      return 2;
    }
  }
  if (const dirent* entry = readdir(l->search)) {
    lua_pushstring(L, entry->d_name);
    return 1;
  }
  closedir(l->search);
  l->search = nullptr;
  l->closed = true;
  return 0;
}

// Ends a running listing; one that has not started stays usable.
int close_listing(lua_State* L) {
  listing* l = listing_argument(L);
  if (l->search) {
    closedir(l->search);
    l->search = nullptr;
    l->closed = true;
  }
  return 0;
}

// Makes the listing object of the path argument, left on the stack.
void push_listing(lua_State* L) {
  std::string opened;
  path_argument(L, 1, opened);
  auto* l = static_cast<listing*>(lua_newuserdata(L, sizeof(listing) + opened.size() + 1));
  l->closed = false;
  l->search = nullptr;
  std::memcpy(folder_of(l), opened.c_str(), opened.size() + 1);
  luaL_getmetatable(L, dir_metatable);
  lua_setmetatable(L, -2);
}

struct lock_object {
  ram_files::folder_lock lock;
};

int free_lock(lua_State* L) {
  auto* object = static_cast<lock_object*>(luaL_checkudata(L, 1, lock_metatable));
  ram_files::release(object->lock);
  return 0;
}

// Locks the folder into the object; 0 or the failure's error code.
int lock_into(const char* path, lock_object& object) {
  const ram_mapping mapping = sandbox_map_path(path);
  if (mapping.error) return mapping.error;
  return ram_files::lock_folder(mapping.inside, object.lock);
}

void make_metatable(lua_State* L, const char* name, const luaL_Reg* methods, lua_CFunction collect) {
  luaL_newmetatable(L, name);
  lua_newtable(L);
  luaL_register(L, nullptr, methods);
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, collect);
  lua_setfield(L, -2, "__gc");
  lua_pop(L, 1);
}

}  // namespace

int dir(lua_State* L) {
  luaL_checkstring(L, 1);
  if (zip_archive_refused(L)) return lua_error(L);
  lua_pushcfunction(L, next_entry);
  push_listing(L);
  return 2;
}

void make_dir_metatable(lua_State* L) {
  static const luaL_Reg methods[] = {{"next", next_entry}, {"close", close_listing}, {nullptr, nullptr}};
  make_metatable(L, dir_metatable, methods, close_listing);
}

// Only a folder inside the RAM folder can be locked: the path is mapped there as a written path is.
int lock_dir(lua_State* L) {
  refuse_in_zip(L);
  const char* path = luaL_checkstring(L, 1);
  auto* object = static_cast<lock_object*>(lua_newuserdata(L, sizeof(lock_object)));
  object->lock = {};
  luaL_getmetatable(L, lock_metatable);
  lua_setmetatable(L, -2);
  if (const int error = lock_into(path, *object)) {
    lua_pushnil(L);
    lua_pushstring(L, std::strerror(error));
    return 2;
  }
  return 1;
}

void make_lock_metatable(lua_State* L) {
  static const luaL_Reg methods[] = {{"free", free_lock}, {nullptr, nullptr}};
  make_metatable(L, lock_metatable, methods, free_lock);
}

}  // namespace fs_support
