/*
 * Lets a script sample the disc picture and change how it is shown. The two pixel queries share
 * sample_at, which turns overlay coordinates into picture coordinates, looks them up in the
 * engine's kept pictures and asks for pictures to be kept from then on. The setters check their
 * arguments and hand them to the video layer, and scale changes are also limited in rate by a time
 * stored in the engine.
 */
#include "script/host_picture.h"

#include <algorithm>
#include <cmath>

#include "ldp/vldp.h"
#include "machine/machine_clock.h"
#include "script/host_arguments.h"
#include "script/script_engine.h"
#include "video/layer_controls.h"
#include "video/video_settings.h"
#include "video/yuv_buffers.h"

namespace host_picture {
namespace {

using host_args::is_boolean;
using host_args::numbers;
using host_args::one_boolean;

constexpr int default_luma_level = 4, highest_luma_level = 8;
constexpr int smallest_scale = 25, largest_scale = 100;
constexpr double scale_interval_s = 0.015;
constexpr float full_turn = 360.0f;

script_engine& engine_of(lua_State* L) { return script_engine::of(L); }

int push_numbers(lua_State* L, double a, double b, double c) {
  lua_pushnumber(L, a);
  lua_pushnumber(L, b);
  lua_pushnumber(L, c);
  return 3;
}

// Overlay coordinate `n` in picture pixels: truncated, scaled by the ratio and truncated again; the
// picture copy clamps it to the planes.
int picture_coordinate(lua_State* L, int index, double ratio) {
  // With ratio 2.5, coordinate 101.7 is cut to 101, scaled to 252.5 and cut to 252.
  const double scaled = std::trunc(double(host_args::int64_at(L, index)) * ratio);
  // The clamp works on the double, because converting one beyond int's range is undefined in C++.
  // Anything left of or above the picture becomes -1.
  return int(std::clamp(scaled, -1.0, 1e9));
}

// The bytes at the overlay point of the two arguments. From then on every picture is copied: the
// first query answers from the planes as they were made (Y 0, U and V 128).
yuv_sample sample_at(lua_State* L) {
  script_engine& engine = engine_of(L);
  const overlay_geometry& g = engine.geometry;
  const std::optional<yuv_sample> found = engine.pictures.at(picture_coordinate(L, 1, g.picture_ratio_x),
                                                             picture_coordinate(L, 2, g.picture_ratio_y));
  // Set after the lookup and whether or not it found anything; nothing in these functions clears
  // it again.
  engine.qvx_flags |= QVX_KEEP_PICTURES;
  return found.value_or(yuv_sample{0, 128, 128});
}

Uint32 decoded_dimension(lua_State* L, std::atomic<uint32_t> vldp_player_info::*field) {
  const vldp_player_info* player = engine_of(L).host.vldp_player;
  // Without player info the size reads as 0. The field is atomic, so it is loaded explicitly.
  return player ? (player->*field).load() : 0;
}

int push_number(lua_State* L, double n) {
  lua_pushnumber(L, n);
  return 1;
}

}  // namespace

// The screen size comes from the host table, the picture size below from the decoder's player
// info.
int screen_height(lua_State* L) { return push_number(L, engine_of(L).host.get_video_height()); }
int screen_width(lua_State* L) { return push_number(L, engine_of(L).host.get_video_width()); }
int picture_height(lua_State* L) { return push_number(L, decoded_dimension(L, &vldp_player_info::height)); }
int picture_width(lua_State* L) { return push_number(L, decoded_dimension(L, &vldp_player_info::width)); }

int get_pixel(lua_State* L) {
  // Three times -1 means wrong arguments. A point with no sample gives the default of sample_at
  // instead, so a script can tell the two apart.
  if (!numbers(L, 2)) return push_numbers(L, -1, -1, -1);
  const rgb_sample rgb = yuv_to_rgb(sample_at(L));
  return push_numbers(L, rgb.r, rgb.g, rgb.b);
}

int get_yuv_pixel(lua_State* L) {
  if (!numbers(L, 2)) return push_numbers(L, -1, -1, -1);
  const yuv_sample yuv = sample_at(L);
  return push_numbers(L, yuv.y, yuv.u, yuv.v);
}

int set_monochrome(lua_State* L) {
  if (one_boolean(L)) video::set_yuv_monochrome(lua_toboolean(L, 1));
  return 0;
}

int set_luma(lua_State* L) {
  const int arguments = lua_gettop(L);
  if (arguments < 1 || !is_boolean(L, 1)) return 0;
  int level = default_luma_level;
  if (arguments == 2 && lua_isnumber(L, 2)) {
    const int64_t given = host_args::int64_at(L, 2);
    // A level outside 0 to 8 falls back to the default, not to the nearest limit: 9 gives 4. The
    // switch itself is applied either way.
    if (given >= 0 && given <= highest_luma_level) level = int(given);
  }
  video::set_yuv_luma(lua_toboolean(L, 1), level);
  return 0;
}

int set_blend(lua_State* L) {
  if (one_boolean(L)) video::set_yuv_blend(lua_toboolean(L, 1));
  return 0;
}

int set_verbose(lua_State* L) {
  if (one_boolean(L)) engine_of(L).host.set_vldp_verbose(lua_toboolean(L, 1));
  return 0;
}

int ratio_x(lua_State* L) {
  qvx_host_table& host = engine_of(L).host;
  // This is the host's ratio; the pixel queries scale with the one in the engine's geometry.
  return push_number(L, host.get_xratio(host.instance));
}

int ratio_y(lua_State* L) {
  qvx_host_table& host = engine_of(L).host;
  return push_number(L, host.get_yratio(host.instance));
}

int f_value(lua_State* L) {
  qvx_host_table& host = engine_of(L).host;
  return push_number(L, host.get_fvalue(host.instance));
}

int get_scale(lua_State* L) { return push_number(L, video::get_scale()); }

// At most one accepted change per 15 ms of emulated time; within that a call answers false before
// it reads its argument.
int set_scale(lua_State* L) {
  script_engine& engine = engine_of(L);
  const double now = double(machine_clock::now_ms()) / 1000.0;
  bool accepted = false;
  // After a change accepted at 2.000 s, a call at 2.014 s is refused and one at 2.020 s is
  // considered.
  if (now - engine.scale_accepted_at >= scale_interval_s) {
    const int64_t scale = lua_number_to_int64(luaL_checknumber(L, 1));
    if (scale >= smallest_scale && scale <= largest_scale) {
      video::set_layer_scale(int(scale), 0, false);
      // Only an accepted change restarts the interval: after a refused 24 the script may try 25 at
      // once.
      engine.scale_accepted_at = now;
      accepted = true;
    }
  }
  lua_pushboolean(L, accepted);
  return 1;
}

int get_rotate(lua_State* L) { return push_number(L, video::get_rotate()); }

int set_rotate(lua_State* L) {
  if (!numbers(L, 1)) return 0;
  const float angle = float(lua_tonumber(L, 1));
  // Both 0 and 360 are accepted. A NaN fails both comparisons and is ignored like any other angle
  // out of range.
  if (angle >= 0.0f && angle <= full_turn) video::set_rotate(angle, false);
  return 0;
}

int focus_area(lua_State* L) {
  if (!numbers(L, 4)) return 0;
  // Each number passes through int before it becomes a float, so fractions are dropped: 10.9
  // reaches the video layer as 10.
  const auto at = [L](int i) { return float(host_args::integer_at<int>(L, i)); };
  video::set_yuv_focus_rect(at(1), at(2), at(3), at(4));
  return 0;
}

// Takes no notice of arguments, so a call with any number of them resets the focus.
int reset_focus(lua_State*) {
  video::reset_yuv_focus_rect();
  return 0;
}

int flash(lua_State*) {
  video::yuv_flash();
  return 0;
}

}  // namespace host_picture
