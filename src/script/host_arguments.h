// The argument tests the host functions share. A number is any value lua_isnumber accepts (a
// numeric string too), taken truncated toward zero where an integer is needed; a boolean must have
// exactly the boolean type.
#pragma once
#include "script/lua/lua_api.h"
#include "script/lua/lua_numbers.h"

namespace host_args {

inline bool is_boolean(lua_State* L, int index) { return lua_type(L, index) == LUA_TBOOLEAN; }

// Exactly `count` arguments, all numbers.
inline bool numbers(lua_State* L, int count) {
  if (lua_gettop(L) != count) return false;
  for (int i = 1; i <= count; ++i)
    if (!lua_isnumber(L, i)) return false;
  return true;
}

// Exactly one boolean.
inline bool one_boolean(lua_State* L) { return lua_gettop(L) == 1 && is_boolean(L, 1); }

template <class integer>
integer integer_at(lua_State* L, int index) {
  return lua_number_to<integer>(lua_tonumber(L, index));
}

inline int64_t int64_at(lua_State* L, int index) { return lua_number_to_int64(lua_tonumber(L, index)); }

}  // namespace host_args
