// Precompiled script chunks: the engine's loader over the input as a chunk in memory and as a
// script file (whose first line may be a "#" line before the chunk).
#include "fuzz/fuzz_support.h"
#include "script/lua/chunk_loader.h"

namespace fuzz {

int chunk(const uint8_t* data, size_t size) {
  lua_State* L = luaL_newstate();
  if (!L) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (load_precompiled(L, bytes, "=fuzz") == 0) {
    // What the platform's Lua accepted is a function; it is not run (Lua 5.1 bytecode is not
    // memory-safe to run, which is why only this loader's checks let a chunk in).
    if (!lua_isfunction(L, -1)) __builtin_trap();
  }
  lua_settop(L, 0);
  const std::string path = write_file("chunk.flarn", data, size);
  qvx_loadfile(L, path.c_str());
  lua_close(L);
  return 0;
}

}  // namespace fuzz
