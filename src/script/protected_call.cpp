#include "script/protected_call.h"

#include "script/reporting.h"

namespace {

struct protected_body {
  void (*body)(lua_State*, void*);
  void* data;
  bool finished = false;
  // The message handler has made its report for this call.
  bool reported = false;
};

int run_body(lua_State* L) {
  auto* call = static_cast<protected_body*>(lua_touserdata(L, 1));
  lua_settop(L, 0);
  call->body(L, call->data);
  call->finished = true;
  return 0;
}

// The message handler: the engine's report of the error, noted in the call's record.
int report_error(lua_State* L) {
  auto* call = static_cast<protected_body*>(lua_touserdata(L, lua_upvalueindex(1)));
  const int results = qvx_lua_error(L);
  call->reported = true;
  return results;
}

// Under lua_cpcall, so that making the call itself is protected too.
int call_with_handler(lua_State* L) {
  auto* call = static_cast<protected_body*>(lua_touserdata(L, 1));
  lua_settop(L, 0);
  lua_pushlightuserdata(L, call);
  lua_pushcclosure(L, report_error, 1);
  lua_pushcfunction(L, run_body);
  lua_pushlightuserdata(L, call);
  // Lua calls no message handler for a memory error, and an error while handling an error
  // ("error in error handling") leaves the handler unfinished or never called: the report is made
  // here then, with the error value Lua leaves, so that no failed call goes unreported.
  if (lua_pcall(L, 1, 0, 1) != 0 && !call->reported) qvx_lua_error(L);
  return 0;
}

}  // namespace

bool qvx_protected(lua_State* L, void (*body)(lua_State*, void*), void* data) {
  protected_body call{body, data};
  const int top = lua_gettop(L);
  if (lua_cpcall(L, call_with_handler, &call) != 0) {
    // Not even the handler could be set up (no memory): report what there is.
    qvx_lua_error(L);
  }
  lua_settop(L, top);
  return call.finished;
}
