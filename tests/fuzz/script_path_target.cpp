// What scripts hand the engine as paths and patterns: the translation of a script path (into a
// buffer of any size), its mapping into the RAM folder, and Lua's string matcher under the
// engine's recursion budget. Byte 0 is the translation's buffer size, byte 1 bit 0 gives a base
// folder; the path follows up to a NUL, then a pattern up to a NUL, then the subject it is
// matched against.
#include "fuzz/fuzz_support.h"
#include "script/lua/path_translation.h"
#include "script/lua/recursion_guard.h"

namespace fuzz {
namespace {

// The text up to the next NUL (or the end), and the rest after it.
std::string take_part(std::string& rest) {
  const size_t end = rest.find('\0');
  std::string part = rest.substr(0, end);
  rest = end == std::string::npos ? std::string() : rest.substr(end + 1);
  return part;
}

void check_translation(const std::string& path, size_t size, bool with_base) {
  script_path_state paths;
  if (with_base) paths.base = "/data/games/";
  const std::string whole = qvx_translate_path(paths, path);
  const std::string cut = qvx_translate_path(paths, path, size);
  // A cut translation is the start of the whole one, and fits its buffer.
  if (size > 0 && (cut.size() > size - 1 || whole.compare(0, cut.size(), cut) != 0)) __builtin_trap();
  const ram_mapping mapping = sandbox_map_path(path.c_str());
  if (!mapping.error && mapping.mapped != ram_folder() + mapping.inside) __builtin_trap();
  if (mapping.error && !mapping.mapped.empty()) __builtin_trap();
}

int match_pattern(lua_State* L) {
  lua_getfield(L, lua_upvalueindex(1), "find");
  lua_pushvalue(L, 2);
  lua_pushvalue(L, 1);
  lua_call(L, 2, 0);
  return 0;
}

void check_pattern(const std::string& pattern, const std::string& subject) {
  lua_State* L = luaL_newstate();
  if (!L) return;
  lua_pushcfunction(L, open_guarded_string);
  if (lua_pcall(L, 0, 1, 0) == 0) {
    lua_pushcclosure(L, match_pattern, 1);
    lua_pushlstring(L, pattern.data(), pattern.size());
    lua_pushlstring(L, subject.data(), subject.size());
    lua_pcall(L, 2, 0, 0);
  }
  lua_close(L);
}

}  // namespace

int script_path(const uint8_t* data, size_t size) {
  reader in(data, size);
  const size_t buffer = in.byte();
  const bool with_base = in.byte() & 1;
  std::string rest(reinterpret_cast<const char*>(in.rest()), in.left());
  const std::string path = take_part(rest);
  const std::string pattern = take_part(rest);
  check_translation(path, buffer, with_base);
  check_pattern(pattern, rest);
  return 0;
}

}  // namespace fuzz
