// The host functions scripts call, registered as globals in the host API's order. Each group of
// functions lives in a file of its own and exposes its entries; the registration table lists them
// in order.
#pragma once
#include <span>

#include "script/lua/lua_api.h"

struct host_function {
  const char* name;
  lua_CFunction function;
};

std::span<const host_function> host_functions();
void register_host_functions(lua_State* L);
