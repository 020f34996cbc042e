/*
 * Carries a C++ call into a Lua global and its results back out. qvx_call_lua wraps its variable
 * arguments for qvx_call_lua_v, which runs call_body under qvx_protected; that pushes the
 * arguments, makes the call and stores the results. One va_list serves both halves, so the result
 * pointers must follow the arguments in signature order. The engine keeps the returned texts and
 * the count of failures in a row.
 */
#include "script/call_lua.h"

#include <cstring>

#include "script/lua/lua_numbers.h"
#include "script/protected_call.h"
#include "script/reporting.h"

namespace {

// Holds the va_list by pointer, so take_results reads on where push_arguments stopped.
struct call_request {
  script_engine* engine;
  const char* function;
  const char* signature;
  va_list* args;
};

// Pushes the arguments; false after reporting a signature character it does not know.
bool push_arguments(script_engine& engine, lua_State* L, const char*& signature, va_list& args, int& count) {
  for (; *signature && *signature != '>'; ++signature, ++count) {
    switch (*signature) {
      case 'd':
        lua_pushnumber(L, va_arg(args, double));
        break;
      case 'i':
        lua_pushnumber(L, va_arg(args, int));
        break;
      case 's':
        lua_pushstring(L, va_arg(args, const char*));
        break;
      default:
        qvx_error(engine, "invalid option (%c)", *signature);
        return false;
    }
    // Makes room for the next push; luaL_checkstack raises a Lua error when the stack cannot grow.
    luaL_checkstack(L, 1, "too many arguments");
  }
  return true;
}

// Results lie at the stack's top in order: with two, k = 0 reads index -2 and k = 1 reads -1.
void take_results(script_engine& engine, lua_State* L, const char* results, int count, va_list& args) {
  engine.call_texts.clear();
  // Reserving keeps emplace_back from reallocating, which would move short strings and leave
  // pointers already handed out dangling.
  engine.call_texts.reserve(size_t(count));
  for (int k = 0; k < count; ++k) {
    const int index = k - count;
    switch (results[k]) {
      case 'i':
        if (!lua_isnumber(L, index)) qvx_error(engine, "wrong result type");
        *va_arg(args, int*) = lua_number_to<int>(lua_tonumber(L, index));
        break;
      case 'd':
        if (!lua_isnumber(L, index)) qvx_error(engine, "wrong result type");
        *va_arg(args, double*) = lua_tonumber(L, index);
        break;
      case 's': {
        if (!lua_isstring(L, index)) qvx_error(engine, "wrong result type");
        const char* text = lua_tostring(L, index);
        engine.call_texts.emplace_back(text ? text : "");
        *va_arg(args, const char**) = text ? engine.call_texts.back().c_str() : nullptr;
        break;
      }
      default:
        qvx_error(engine, "invalid option (%c)", results[k]);
        break;
    }
  }
}

void call_body(lua_State* L, void* data) {
  auto& request = *static_cast<call_request*>(data);
  script_engine& engine = *request.engine;
  lua_getfield(L, LUA_GLOBALSINDEX, request.function);
  // The caller's result variables keep their values here, as they do after a failed call.
  if (lua_type(L, -1) != LUA_TFUNCTION) return;
  const char* signature = request.signature;
  int arguments = 0;
  if (!push_arguments(engine, L, signature, *request.args, arguments)) return;
  // For "is>i" the signature now stands at ">", so results is "i"; without a ">" it is empty.
  const char* results = *signature == '>' ? signature + 1 : signature;
  const int result_count = int(std::strlen(results));
  if (lua_pcall(L, arguments, result_count, 0) != 0) {
    qvx_trace(engine, L);
    const char* message = lua_tostring(L, -1);
    QVX_LOG(plog::error, "error running function '%s': %s", request.function, message ? message : "(null)");
    lua_pop(L, 1);
    if (engine.call_errors != 0) qvx_fatal(engine, "Multiple errors, cannot continue...");
    ++engine.call_errors;
    return;
  }
  take_results(engine, L, results, result_count, *request.args);
  // Success clears the count, so only a failure directly following another is fatal.
  engine.call_errors = 0;
}

}  // namespace

void qvx_call_lua_v(script_engine& engine, const char* function, const char* signature, va_list args) {
  if (!engine.lua || engine.panicked) return;
  va_list own;
  // Where va_list is an array type, a parameter decays to a pointer and its address has the wrong
  // type; a local copy avoids that.
  va_copy(own, args);
  call_request request{&engine, function, signature, &own};
  qvx_protected(engine.lua, call_body, &request);
  va_end(own);
}

void qvx_call_lua(script_engine& engine, const char* function, const char* signature, ...) {
  va_list args;
  va_start(args, signature);
  qvx_call_lua_v(engine, function, signature, args);
  va_end(args);
}
