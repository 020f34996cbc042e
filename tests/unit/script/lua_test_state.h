// A Lua state for the script library tests: the engine's library set opened, closed at the end;
// and a helper to run a piece of Lua in a state.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "script/lua/library_set.h"
#include "script/lua/lua_api.h"

namespace script_test {

// Runs the code in the state; its first result as text ("nil" for none), or "error: <message>".
inline std::string run_lua(lua_State* L, const std::string& code) {
  const int top = lua_gettop(L);
  std::string out;
  if (luaL_loadbuffer(L, code.data(), code.size(), "=test") != 0 || lua_pcall(L, 0, 1, 0) != 0) {
    out = std::string("error: ") + (lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
  } else {
    lua_getglobal(L, "tostring");
    lua_pushvalue(L, -2);
    lua_call(L, 1, 1);
    out = lua_tostring(L, -1);
  }
  lua_settop(L, top);
  return out;
}

class lua_state {
 public:
  lua_state() : L(luaL_newstate()) {
    lua_pushcfunction(L, [](lua_State* s) {
      open_script_libraries(s);
      return 0;
    });
    opened = lua_pcall(L, 0, 0, 0) == 0;
  }
  ~lua_state() { lua_close(L); }
  lua_state(const lua_state&) = delete;
  lua_state& operator=(const lua_state&) = delete;

  std::string run(const std::string& code) { return run_lua(L, code); }

  lua_State* L;
  bool opened = false;
};

}  // namespace script_test
