#include "script/lua/sandboxed_os.h"

#include "script/lua/file_results.h"
#include "script/lua/path_translation.h"
#include "script/lua/ram_files.h"
#include "script/reporting.h"
#include "script/script_engine.h"

namespace {

int os_remove(lua_State* L) {
  const char* name = luaL_checkstring(L, 1);
  const ram_mapping mapping = sandbox_map_path(name);
  if (mapping.error) return push_file_failure(L, name, mapping.error);
  if (const int error = ram_files::remove(mapping.inside)) return push_file_failure(L, mapping.mapped, error);
  lua_pushboolean(L, 1);
  return 1;
}

int os_rename(lua_State* L) {
  const char* from = luaL_checkstring(L, 1);
  const char* to = luaL_checkstring(L, 2);
  const ram_mapping old_name = sandbox_map_path(from), new_name = sandbox_map_path(to);
  // A refusal of either name is told with the old name.
  if (old_name.error || new_name.error) return push_file_failure(L, from, old_name.error ? old_name.error : new_name.error);
  if (const int error = ram_files::rename(old_name.inside, new_name.inside))
    return push_file_failure(L, old_name.mapped, error);
  lua_pushboolean(L, 1);
  return 1;
}

// Without a command Lua answers whether there is a shell: there is none.
int os_execute(lua_State* L) {
  if (lua_isnoneornil(L, 1)) {
    lua_pushinteger(L, 0);
    return 1;
  }
  return push_refusal(L, "os.execute refused: scripts do not run programs");
}

int os_tmpname(lua_State* L) {
  return push_refusal(L, "os.tmpname refused: scripts write only inside the RAM folder");
}

int os_exit(lua_State* L) {
  if (script_engine* engine = script_engine::bound_to(L)) {
    engine->qvx_running = false;
    qvx_fatal(*engine, "os.exit: the script ended its run.");
  }
  return luaL_error(L, "os.exit ends the script's run");
}

const luaL_Reg replacements[] = {{"remove", os_remove}, {"rename", os_rename}, {"execute", os_execute},
                                 {"tmpname", os_tmpname}, {"exit", os_exit}, {nullptr, nullptr}};

}  // namespace

int open_sandboxed_os(lua_State* L) {
  lua_pushcfunction(L, luaopen_os);
  lua_call(L, 0, 1);
  luaL_register(L, nullptr, replacements);
  return 1;
}
