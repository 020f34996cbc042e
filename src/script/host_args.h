// How the drawing host functions read their arguments: Lua numbers truncated toward zero into ints
// held to the int range (saturating_int.h), and the types Lua tells without converting anything.
#pragma once
#include "script/lua/lua_api.h"
#include "script/saturating_int.h"

inline int arg_int(lua_State* L, int index) { return saturating_int(lua_tonumber(L, index)); }
inline bool arg_is_boolean(lua_State* L, int index) { return lua_type(L, index) == LUA_TBOOLEAN; }
inline bool arg_is_string(lua_State* L, int index) { return lua_type(L, index) == LUA_TSTRING; }
// True when arguments first .. last are all numbers (numeric strings count).
inline bool args_are_numbers(lua_State* L, int first, int last) {
  for (int i = first; i <= last; ++i)
    if (!lua_isnumber(L, i)) return false;
  return true;
}
