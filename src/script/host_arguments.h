// The argument tests the host functions share. A number is any value lua_isnumber accepts (a
// numeric string too), taken truncated toward zero where an integer is needed; a boolean or a
// string must have exactly that type.
#pragma once
#include "script/lua/lua_api.h"
#include "script/lua/lua_numbers.h"
#include "script/saturating_int.h"

namespace host_args {

inline bool is_boolean(lua_State* L, int index) { return lua_type(L, index) == LUA_TBOOLEAN; }
inline bool is_string(lua_State* L, int index) { return lua_type(L, index) == LUA_TSTRING; }

// Exactly `count` arguments, all numbers.
inline bool numbers(lua_State* L, int count) {
  if (lua_gettop(L) != count) return false;
  for (int i = 1; i <= count; ++i)
    if (!lua_isnumber(L, i)) return false;
  return true;
}

// Arguments first .. last all numbers, whatever follows them.
inline bool numbers_in(lua_State* L, int first, int last) {
  for (int i = first; i <= last; ++i)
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

// A number where drawing needs an int (a position, a size, a colour): held to the int range, so
// that a huge one stays on its side of the surface instead of wrapping onto it.
inline int clamped_int_at(lua_State* L, int index) { return saturating_int(lua_tonumber(L, index)); }

}  // namespace host_args
