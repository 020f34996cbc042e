// What the recursion budget of script patterns costs: a script's loop of string.find, string.gsub,
// string.gmatch and lpeg.match calls in a state with the engine's libraries (every such call
// guarded), printed beside the same loop in a state with Lua's own libraries and LPeg unguarded,
// measured in the same run.
#include <chrono>
#include <cstdio>

#include "script/lua/library_set.h"
#include "script/lua/lua_api.h"

extern "C" {
#include <lua-lpeg.h>
}

namespace {

constexpr int calls = 1000000;

const char* const loops[][2] = {
    {"string.find", "local find = string.find local n = 0 for i = 1, N do if find('key = value', '^(%w+)%s*=') then "
                    "n = n + 1 end end return n"},
    {"string.gsub", "local gsub = string.gsub for i = 1, N do gsub('a-b-c', '%-', '+') end"},
    {"string.gmatch", "for i = 1, N / 4 do for w in string.gmatch('one two three four', '%a+') do end end"},
    {"lpeg.match", "local p = lpeg.C(lpeg.R('az')^1) * lpeg.P('=') local match = lpeg.match "
                   "for i = 1, N do match(p, 'key=value') end"},
};

int open_engine_libraries(lua_State* L) {
  open_script_libraries(L);
  return 0;
}

int open_plain_libraries(lua_State* L) {
  luaL_openlibs(L);
  lua_pushcfunction(L, luaopen_lpeg);
  lua_call(L, 0, 1);
  lua_setglobal(L, "lpeg");
  return 0;
}

// Nanoseconds per call of the loop's function, or a negative number when the loop failed.
double nanoseconds_per_call(lua_CFunction open, const char* loop) {
  lua_State* L = luaL_newstate();
  double ns = -1;
  lua_pushcfunction(L, open);
  if (lua_pcall(L, 0, 0, 0) == 0) {
    lua_pushinteger(L, calls);
    lua_setglobal(L, "N");
    if (luaL_loadstring(L, loop) == 0) {
      const auto start = std::chrono::steady_clock::now();
      if (lua_pcall(L, 0, 0, 0) == 0)
        ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / calls;
    }
  }
  if (ns < 0) std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
  lua_close(L);
  return ns;
}

}  // namespace

int main() {
  std::printf("%-14s %14s %14s %8s\n", "calls of", "guarded ns", "reference ns", "ratio");
  for (const auto& [name, loop] : loops) {
    const double guarded = nanoseconds_per_call(open_engine_libraries, loop);
    const double reference = nanoseconds_per_call(open_plain_libraries, loop);
    std::printf("%-14s %14.1f %14.1f %8.2f\n", name, guarded, reference, guarded / reference);
  }
  return 0;
}
