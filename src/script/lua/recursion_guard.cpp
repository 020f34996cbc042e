#include "script/lua/recursion_guard.h"

#include <algorithm>
#include <new>

#include "script/lua/module_openers.h"

namespace {

// Upvalues of every guarded function: what it guards, the state's budget, and for LPeg the depths
// of the patterns built (for gmatch's iterators, the pattern's cost).
constexpr int original_index = 1, budget_index = 2, depths_index = 3, cost_index = 3, builds_index = 4;

constexpr int unbudgeted_cost = 16;

struct recursion_state {
  int in_progress = 0;
};

// Calls the original (upvalue 1) with the arguments on the stack at a cost taken from the budget
// while it runs; its results stay on the stack. The budget is given back also when the call
// raises an error, which is then raised on. A small cost is not counted: the protected call would
// cost more than the match, and Lua's own limit on nested C calls (200) keeps what small patterns
// can add up to far below the stack's size.
int call_within_budget(lua_State* L, int cost, const char* refusal) {
  lua_pushvalue(L, lua_upvalueindex(original_index));
  lua_insert(L, 1);
  if (cost <= unbudgeted_cost) {
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
  }
  auto* state = static_cast<recursion_state*>(lua_touserdata(L, lua_upvalueindex(budget_index)));
  if (cost > recursion_budget - state->in_progress) return luaL_error(L, "%s", refusal);
  state->in_progress += cost;
  const int status = lua_pcall(L, lua_gettop(L) - 1, LUA_MULTRET, 0);
  state->in_progress -= cost;
  if (status != 0) return lua_error(L);
  return lua_gettop(L);
}

// How deep Lua's matcher may recurse for the pattern: once per quantified item and per
// parenthesis at most. Escapes and sets are skipped (a "-" in a set is no quantifier).
int string_pattern_cost(const char* p, size_t length) {
  int cost = 0;
  for (size_t i = 0; i < length; ++i) {
    switch (p[i]) {
      case '%':
        ++i;
        break;
      case '[':
        if (i + 1 < length && p[i + 1] == '^') ++i;
        // A "]" first in the set is one of its characters.
        ++i;
        while (i + 1 < length && p[i + 1] != ']') i += p[i + 1] == '%' ? 2 : 1;
        ++i;
        break;
      case '?':
      case '*':
      case '+':
      case '-':
      case '(':
      case ')':
        ++cost;
        break;
      default:
        break;
    }
  }
  return cost;
}

int guarded_string_function(lua_State* L) {
  size_t length = 0;
  const char* pattern = lua_type(L, 2) == LUA_TSTRING ? lua_tolstring(L, 2, &length) : nullptr;
  return call_within_budget(L, pattern ? string_pattern_cost(pattern, length) : 0, "pattern too complex");
}

// gmatch's iterator matches at every call: it is guarded too, at its pattern's cost.
int guarded_gmatch_step(lua_State* L) {
  return call_within_budget(L, int(lua_tointeger(L, lua_upvalueindex(cost_index))), "pattern too complex");
}

int guarded_gmatch(lua_State* L) {
  size_t length = 0;
  const char* pattern = lua_type(L, 2) == LUA_TSTRING ? lua_tolstring(L, 2, &length) : nullptr;
  const int cost = pattern ? string_pattern_cost(pattern, length) : 0;
  call_within_budget(L, 0, "pattern too complex");
  lua_settop(L, 1);
  lua_pushvalue(L, lua_upvalueindex(budget_index));
  lua_pushinteger(L, cost);
  lua_pushcclosure(L, guarded_gmatch_step, 3);
  return 1;
}

// The depth of an LPeg pattern argument as recorded when it was built (1 for a pattern LPeg made
// itself); a table (a grammar, or a capture's table) is as deep as its deepest value.
int recorded_depth(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TUSERDATA) return 0;
  lua_pushvalue(L, index);
  lua_rawget(L, lua_upvalueindex(depths_index));
  const int depth = lua_isnumber(L, -1) ? int(lua_tointeger(L, -1)) : 1;
  lua_pop(L, 1);
  return depth;
}

int argument_depth(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TTABLE) return recorded_depth(L, index);
  int depth = 0;
  lua_pushnil(L);
  while (lua_next(L, index)) {
    depth = std::max(depth, recorded_depth(L, lua_gettop(L)));
    lua_pop(L, 1);
  }
  return depth;
}

// Constructors and operators (upvalue 4 true) build a pattern one level deeper than their deepest
// argument; match and the tree printers only walk their pattern.
int guarded_lpeg_function(lua_State* L) {
  int depth = 0;
  for (int i = 1; i <= lua_gettop(L); ++i) depth = std::max(depth, argument_depth(L, i));
  const bool builds = lua_toboolean(L, lua_upvalueindex(builds_index));
  const int cost = depth + 1;
  if (builds && cost > lpeg_depth_limit) return luaL_error(L, "pattern nesting too deep");
  const int results = call_within_budget(L, cost, "pattern nesting too deep");
  for (int i = 1; builds && i <= results; ++i) {
    if (lua_type(L, i) != LUA_TUSERDATA) continue;
    lua_pushvalue(L, i);
    lua_pushinteger(L, cost);
    lua_rawset(L, lua_upvalueindex(depths_index));
  }
  return results;
}

// Replaces the function field `name` of the table at `table` by the guard, whose further upvalues
// are the `shared` values on top of the stack (the budget first).
void guard_field(lua_State* L, int table, const char* name, lua_CFunction guard, int shared) {
  lua_getfield(L, table, name);
  if (!lua_isfunction(L, -1)) {
    lua_pop(L, 1);
    return;
  }
  for (int i = 0; i < shared; ++i) lua_pushvalue(L, -1 - shared);
  lua_pushcclosure(L, guard, 1 + shared);
  lua_setfield(L, table, name);
}

void push_budget(lua_State* L) {
  new (lua_newuserdata(L, sizeof(recursion_state))) recursion_state{};
}

}  // namespace

int open_guarded_string(lua_State* L) {
  lua_pushcfunction(L, luaopen_string);
  lua_call(L, 0, 1);
  const int library = lua_gettop(L);
  push_budget(L);
  for (const char* name : {"find", "match", "gsub"}) guard_field(L, library, name, guarded_string_function, 1);
  guard_field(L, library, "gmatch", guarded_gmatch, 1);
  lua_settop(L, library);
  return 1;
}

int open_guarded_lpeg(lua_State* L) {
  lua_pushcfunction(L, open_lpeg_module);
  lua_call(L, 0, 1);
  const int library = lua_gettop(L);
  push_budget(L);
  // Patterns as keys that do not keep them alive.
  lua_newtable(L);
  lua_createtable(L, 0, 1);
  lua_pushliteral(L, "k");
  lua_setfield(L, -2, "__mode");
  lua_setmetatable(L, -2);
  lua_pushboolean(L, 1);
  for (const char* name : {"B", "C", "Carg", "Cb", "Cc", "Cf", "Cg", "Cmt", "Cp", "Cs", "Ct", "P", "R", "S", "V"})
    guard_field(L, library, name, guarded_lpeg_function, 3);
  lua_pop(L, 1);
  lua_pushboolean(L, 0);
  for (const char* name : {"match", "pcode", "ptree"}) guard_field(L, library, name, guarded_lpeg_function, 3);
  lua_pop(L, 1);
  // The patterns' operators; their methods are the library's functions (their __index is it).
  lua_getfield(L, library, "P");
  lua_pushinteger(L, 1);
  lua_call(L, 1, 1);
  lua_getmetatable(L, -1);
  lua_replace(L, -2);
  const int operators = lua_gettop(L);
  lua_pushvalue(L, library + 1);
  lua_pushvalue(L, library + 2);
  lua_pushboolean(L, 1);
  for (const char* name : {"__add", "__sub", "__mul", "__div", "__pow", "__len", "__unm"})
    guard_field(L, operators, name, guarded_lpeg_function, 3);
  lua_settop(L, library);
  return 1;
}
