/*
 * Lets a script drive the score bezel from Lua. Apart from main_bezel_loaded, which asks the video
 * layer, the functions go through the engine's host table and pass its instance, so calls end at
 * the game object. Arguments that do not fit make a call return nothing, without a Lua error.
 */
#include "script/host_bezel.h"

#include <cstdio>

#include "script/lua/lua_numbers.h"
#include "script/script_engine.h"
#include "video/video_settings.h"

namespace host_bezel {
namespace {

qvx_host_table& host_of(lua_State* L) { return script_engine::of(L).host; }

// Tests the exact type, since lua_toboolean alone would take any number, even 0, as true.
bool is_boolean(lua_State* L, int index) { return lua_type(L, index) == LUA_TBOOLEAN; }

template <class integer>
integer number(lua_State* L, int index) {
  return lua_number_to<integer>(lua_tonumber(L, index));
}

// Exactly two numbers: the player (1 or 2) and the value.
bool player_and_value(lua_State* L, int& player) {
  // The player number is not checked here: score and lives simply ignore anything but 1 and 2.
  if (lua_gettop(L) != 2 || !lua_isnumber(L, 1) || !lua_isnumber(L, 2)) return false;
  player = number<int>(L, 1);
  return true;
}

}  // namespace

int main_bezel_loaded(lua_State* L) {
  const uint64_t bezel = video::get_main_bezel_loaded();
  // Room for the 20 digits of the largest 64-bit value and the terminating zero. Text keeps every
  // digit, where a double is exact only up to 2^53.
  char text[24];
  std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(bezel));
  lua_pushboolean(L, bezel != 0);
  lua_pushstring(L, text);
  return 2;
}

int enable(lua_State* L) {
  const int arguments = lua_gettop(L);
  if (arguments < 1 || !is_boolean(L, 1)) return 0;
  qvx_host_table& host = host_of(L);
  host.bezel_enable(host.instance, lua_toboolean(L, 1));
  // The type is read only from a call with exactly two arguments; with three, the bezel is still
  // switched but its type stays.
  if (arguments == 2 && lua_isnumber(L, 2)) host.bezel_set_type(host.instance, number<Uint8>(L, 2));
  return 0;
}

int clear(lua_State* L) {
  qvx_host_table& host = host_of(L);
  host.bezel_request_clear(host.instance, true);
  return 0;
}

int credits(lua_State* L) {
  if (lua_gettop(L) != 1 || !lua_isnumber(L, 1)) return 0;
  qvx_host_table& host = host_of(L);
  host.bezel_set_credits(host.instance, number<Uint8>(L, 1));
  return 0;
}

int twin_score_on(lua_State* L) {
  if (lua_gettop(L) != 1 || !is_boolean(L, 1)) return 0;
  qvx_host_table& host = host_of(L);
  host.bezel_twin_score(host.instance, lua_toboolean(L, 1));
  return 0;
}

int score(lua_State* L) {
  int player = 0;
  if (!player_and_value(L, player)) return 0;
  qvx_host_table& host = host_of(L);
  if (player == 1) host.bezel_set_score1(host.instance, number<Sint32>(L, 2));
  if (player == 2) host.bezel_set_score2(host.instance, number<Sint32>(L, 2));
  return 0;
}

int lives(lua_State* L) {
  int player = 0;
  if (!player_and_value(L, player)) return 0;
  qvx_host_table& host = host_of(L);
  if (player == 1) host.bezel_set_lives1(host.instance, number<Sint8>(L, 2));
  if (player == 2) host.bezel_set_lives2(host.instance, number<Sint8>(L, 2));
  return 0;
}

int get_state(lua_State* L) {
  qvx_host_table& host = host_of(L);
  lua_pushboolean(L, host.bezel_get_state(host.instance));
  return 1;
}

}  // namespace host_bezel
