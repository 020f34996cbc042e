#include "script/lua/file_results.h"

#include <cerrno>
#include <cstring>

const char* push_file_message(lua_State* L, const std::string& path, int error) {
  return lua_pushfstring(L, "%s: %s", path.c_str(), std::strerror(error));
}

int push_file_failure(lua_State* L, const std::string& path, int error) {
  lua_pushnil(L);
  push_file_message(L, path, error);
  lua_pushinteger(L, error);
  return 3;
}

int push_refusal(lua_State* L, const char* message) {
  lua_pushnil(L);
  lua_pushstring(L, message);
  lua_pushinteger(L, EACCES);
  return 3;
}
