#include "script/lua/random_library.h"

#include <cmath>
#include <new>
#include <random>
#include <type_traits>

#include "script/lua/lua_numbers.h"

namespace {

constexpr const char* generator_type = "random handle";
constexpr const char* version_text = "random library for Lua 5.1 / Mar 2010";

// The userdata holds the engine's generator; it has no destructor to run, so the garbage collector
// may drop it as plain memory.
static_assert(std::is_trivially_destructible_v<std::mt19937>);

std::mt19937* check_generator(lua_State* L, int index) {
  return static_cast<std::mt19937*>(luaL_checkudata(L, index, generator_type));
}

// Seeds as the reference generator does: the seed's low 32 bits.
uint32_t seed_of(lua_State* L, int index) { return lua_number_to<uint32_t>(luaL_optnumber(L, index, 0)); }

std::mt19937* push_generator(lua_State* L, uint32_t seed) {
  void* memory = lua_newuserdata(L, sizeof(std::mt19937));
  auto* generator = new (memory) std::mt19937(seed);
  luaL_getmetatable(L, generator_type);
  lua_setmetatable(L, -2);
  return generator;
}

// A double in [0,1) with 53 random bits.
double next_double(std::mt19937& g) {
  const uint32_t a = g() >> 5, b = g() >> 6;
  return (a * 67108864.0 + b) * (1.0 / 9007199254740992.0);
}

int random_new(lua_State* L) {
  push_generator(L, seed_of(L, 1));
  return 1;
}

int random_clone(lua_State* L) {
  const std::mt19937 original = *check_generator(L, 1);
  *push_generator(L, 0) = original;
  return 1;
}

int random_seed(lua_State* L) {
  check_generator(L, 1)->seed(seed_of(L, 2));
  return 0;
}

int random_value(lua_State* L) {
  std::mt19937& g = *check_generator(L, 1);
  const double r = next_double(g);
  double a = 1, b = 0;
  switch (lua_gettop(L)) {
    case 1:
      lua_pushnumber(L, r);
      return 1;
    case 2:
      b = luaL_checknumber(L, 2);
      break;
    default:
      a = luaL_checknumber(L, 2);
      b = luaL_checknumber(L, 3);
      break;
  }
  if (a > b) std::swap(a, b);
  a = std::ceil(a);
  b = std::floor(b);
  if (a > b) return 0;
  lua_pushnumber(L, a + std::floor(r * (b - a + 1)));
  return 1;
}

int random_tostring(lua_State* L) {
  lua_pushfstring(L, "%s %p", generator_type, static_cast<void*>(check_generator(L, 1)));
  return 1;
}

const luaL_Reg functions[] = {
    {"new", random_new}, {"clone", random_clone}, {"seed", random_seed}, {"value", random_value}, {nullptr, nullptr}};

const luaL_Reg methods[] = {{"__call", random_value},   {"__tostring", random_tostring}, {"clone", random_clone},
                            {"seed", random_seed},      {"value", random_value},         {nullptr, nullptr}};

}  // namespace

int luaopen_random(lua_State* L) {
  luaL_newmetatable(L, generator_type);
  luaL_register(L, nullptr, methods);
  lua_pushvalue(L, -1);
  lua_setfield(L, -2, "__index");
  lua_pop(L, 1);
  luaL_register(L, "random", functions);
  lua_pushstring(L, version_text);
  lua_setfield(L, -2, "version");
  return 1;
}
