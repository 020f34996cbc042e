/*
 * Lets a script choose how large its overlay is and how it lies over the video. Both size
 * functions end in select_size, which checks the request and leaves it with the host, so the width
 * and height getters report the engine's current geometry and not what was just asked for. The
 * depth lives in engine.overlay_mode, while scaling, opacity and layering go to the video
 * settings.
 */
#include "script/host_overlay.h"

#include <algorithm>
#include <string>

#include "script/host_arguments.h"
#include "script/reporting.h"
#include "script/script_engine.h"
#include "video/video_settings.h"

using host_args::clamped_int_at;
using host_args::is_boolean;
using host_args::numbers_in;

namespace host_overlay {
namespace {

constexpr int custom_size_mode = 4;

script_engine& engine_of(lua_State* L) { return script_engine::of(L); }

// The size rule for the game's next repaint: 1 the disc picture's, 3 360 x 240, 4 the custom size
// (stored when both sides are numbers, refused when either is 0), 2 half the disc picture's.
void select_size(script_engine& engine, int mode, int arguments, lua_State* L) {
  qvx_host_table& host = engine.host;
  if (mode == custom_size_mode) {
    // The count includes the mode itself, so a custom size needs mode, width and height.
    if (arguments != 3) return;
    if (numbers_in(L, 2, 3)) {
      const int width = clamped_int_at(L, 2), height = clamped_int_at(L, 3);
      if (width == 0 || height == 0) return;
      // A larger overlay would be a picture of gigabytes; the 16-bit store would also wrap sides.
      if (width < 0 || height < 0 || width > overlay_max_side || height > overlay_max_side) {
        qvx_print(engine, "setOverlaySize: %dx%d is not an overlay size (sides 1 to %d)", width, height,
                  overlay_max_side);
        return;
      }
      host.set_overlay_custom_size(host.instance, Uint16(width), Uint16(height));
    }
    // Also reached when the sides are not both numbers: the custom mode is then selected and no
    // new size is stored.
    host.set_overlay_size_mode(host.instance, custom_size_mode);
    return;
  }
  if (mode >= 1 && mode <= 3) host.set_overlay_size_mode(host.instance, Uint8(mode));
}

}  // namespace

int set_size(lua_State* L) {
  const int n = lua_gettop(L);
  if (n == 0 || !lua_isnumber(L, 1)) return 0;
  select_size(engine_of(L), clamped_int_at(L, 1), n, L);
  return 0;
}

int set_resolution(lua_State* L) {
  if (lua_gettop(L) != 2 || !numbers_in(L, 1, 2)) return 0;
  lua_pushinteger(L, custom_size_mode);
  // Moves the mode below the two sides, the layout select_size reads: (640, 480) becomes (4, 640,
  // 480).
  lua_insert(L, 1);
  select_size(engine_of(L), custom_size_mode, 3, L);
  return 0;
}

int set_full_alpha(lua_State* L) {
  script_engine& engine = engine_of(L);
  // The mode changes only if the host grants the request. Assigning 4 replaces all its bits, so an
  // earlier grey bit is lost.
  if (engine.host.request_full_alpha(engine.host.instance)) engine.overlay_mode = 4;
  return 0;
}

int set_monochrome(lua_State* L) {
  if (lua_gettop(L) != 1) return 0;
  script_engine& engine = engine_of(L);
  // Any value is taken by Lua's truth rule: nil and false turn grey off, and even 0 turns it on.
  const bool on = lua_toboolean(L, 1);
  Uint8& mode = engine.overlay_mode;
  // The grey bit depends on the depth: mode 1 switches between 1 and 3, mode 4 between 4 and 12,
  // and a mode with neither depth bit is left alone.
  const Uint8 bit = (mode & 0x01) ? 0x02 : (mode & 0x04) ? 0x08 : 0;
  if (bit) mode = on ? Uint8(mode | bit) : Uint8(mode & ~bit);
  return 0;
}

int set_linear_scale(lua_State* L) {
  if (lua_gettop(L) == 1 && is_boolean(L, 1)) video::set_overlay_linear_scale(lua_toboolean(L, 1));
  return 0;
}

// Clamping comes before the narrowing to a byte: 300 becomes 255, where a bare cast would wrap it
// to 44.
int set_opacity(lua_State* L) {
  if (lua_gettop(L) == 1 && lua_isnumber(L, 1))
    video::set_overlay_opacity(Uint8(std::clamp(clamped_int_at(L, 1), 0, 255)));
  return 0;
}

int set_on_top(lua_State* L) {
  uint64_t bezel = 0;
  if (lua_gettop(L) == 1 && is_boolean(L, 1)) bezel = video::set_overlay_on_top(lua_toboolean(L, 1), false);
  lua_pushboolean(L, bezel != 0);
  // The 64-bit value travels as decimal text because a double holds every whole number only up to
  // 2^53. A malformed call returns false and "0".
  lua_pushstring(L, std::to_string(bezel).c_str());
  return 2;
}

int get_width(lua_State* L) {
  lua_pushinteger(L, engine_of(L).geometry.width);
  return 1;
}

int get_height(lua_State* L) {
  lua_pushinteger(L, engine_of(L).geometry.height);
  return 1;
}

}  // namespace host_overlay
