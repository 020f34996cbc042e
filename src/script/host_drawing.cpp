/*
 * Lets a script paint straight onto the overlay surface and set the two colours and the flag that
 * later calls read. Shapes run through one template that checks the arguments, locks the surface
 * and converts the numbers, then hands a pen and an int array to a small lambda. The colour
 * setters and the transparency switch change engine state only, so they affect what is drawn
 * afterwards and leave existing pixels alone. A malformed shape call ends the run, while malformed
 * colour, text and banner calls are ignored.
 */
#include "script/host_drawing.h"

#include <string>

#include "script/host_arguments.h"
#include "script/lua/lua_numbers.h"
#include "script/overlay_shapes.h"
#include "script/reporting.h"
#include "script/script_engine.h"
#include "script/surface_lock.h"
#include "video/text_drawing.h"

using host_args::clamped_int_at;
using host_args::is_boolean;
using host_args::is_string;
using host_args::numbers_in;

namespace host_drawing {
namespace {

constexpr size_t banner_max_bytes = 60;
constexpr int banner_default_line = 47, banner_last_line = 95;

script_engine& engine_of(lua_State* L) { return script_engine::of(L); }

// With the colour-key flag set shapes paint the opaque foreground colour; clear, they erase.
shape_pen pen_of(script_engine& engine) {
  const SDL_Color c = engine.colours.foreground;
  // Red sits in the lowest byte and alpha is forced to 255, so red 255, green 128, blue 0 packs to
  // 0xFF0080FF. The foreground's own alpha plays no part.
  const Uint32 value = (engine.qvx_flags & QVX_DRAW_OPAQUE) ? 0xFF000000u | Uint32(c.b) << 16 | Uint32(c.g) << 8 | c.r : 0;
  return {engine.overlay.surface, value};
}

// A shape of exactly `count` number arguments, drawn with the overlay locked; a call of another
// shape reports `failure` and ends the run.
template <int count, typename Draw>
int shape(lua_State* L, const char* failure, Draw&& draw) {
  script_engine& engine = engine_of(L);
  // The count must match exactly, so an extra argument is refused just like a missing one.
  if (lua_gettop(L) != count || !numbers_in(L, 1, count)) {
    qvx_trace(engine, L);
    qvx_fatal(engine, "%s", failure);
    return 0;
  }
  // This comes after the argument check, so a malformed call ends the run even without an overlay,
  // while a well-formed one then does nothing.
  if (!engine.overlay.surface) return 0;
  surface_lock lock(engine.overlay.surface);
  int v[count];
  // Lua counts arguments from 1, the array from 0: argument 1 lands in v[0].
  for (int i = 0; i < count; ++i) v[i] = clamped_int_at(L, i + 1);
  draw(pen_of(engine), v);
  return 0;
}

Uint8 low_byte(lua_State* L, int index) { return lua_number_to<Uint8>(lua_tonumber(L, index)); }

void set_colour(lua_State* L, SDL_Color& colour) {
  const int n = lua_gettop(L);
  if ((n != 3 && n != 4) || !numbers_in(L, 1, 3)) return;
  // A missing or non-numeric alpha becomes 0, not 255. It matters for the background, whose alpha
  // clear() writes to the surface.
  colour = {low_byte(L, 1), low_byte(L, 2), low_byte(L, 3), Uint8(n == 4 && lua_isnumber(L, 4) ? low_byte(L, 4) : 0)};
}

// A field of the options table, read raw so that no metamethod runs.
void push_field(lua_State* L, int table, const char* name) {
  // The raw read replaces the pushed name with the field's value, nil if absent, so the caller has
  // one value to pop. The table index must be absolute, because the push would shift one counted
  // from the top.
  lua_pushstring(L, name);
  lua_rawget(L, table);
}

Uint8 colour_element(lua_State* L, int table, int element) {
  lua_rawgeti(L, table, element);
  // An absent element reads as nil, which lua_tonumber turns into 0, so a colour table with only
  // its first element set has no green or blue.
  const Uint8 value = lua_number_to<Uint8>(lua_tonumber(L, -1));
  lua_pop(L, 1);
  return value;
}

}  // namespace

int plot(lua_State* L) {
  return shape<2>(L, "Failed to draw overlayPlot", [](const shape_pen& pen, const int* v) { overlay_put_pixel(pen, v[0], v[1]); });
}

int line(lua_State* L) {
  return shape<4>(L, "Failed to draw overlayLine",
                  [](const shape_pen& pen, const int* v) { overlay_draw_line(pen, v[0], v[1], v[2], v[3]); });
}

int box(lua_State* L) {
  // Four lines joined end to end between two opposite corners: 10, 20, 50, 40 runs from (10,20) to
  // (50,20), (50,40), (10,40) and back.
  return shape<4>(L, "Failed to draw overlayBox", [](const shape_pen& pen, const int* v) {
    overlay_draw_line(pen, v[0], v[1], v[2], v[1]);
    overlay_draw_line(pen, v[2], v[1], v[2], v[3]);
    overlay_draw_line(pen, v[2], v[3], v[0], v[3]);
    overlay_draw_line(pen, v[0], v[3], v[0], v[1]);
  });
}

int circle(lua_State* L) {
  return shape<3>(L, "Failed to draw overlayCircle",
                  [](const shape_pen& pen, const int* v) { overlay_draw_circle(pen, v[0], v[1], v[2]); });
}

int ellipse(lua_State* L) {
  return shape<4>(L, "Failed to draw overlayEllipse",
                  [](const shape_pen& pen, const int* v) { overlay_draw_ellipse(pen, v[0], v[1], v[2], v[3]); });
}

int clear(lua_State* L) {
  script_engine& engine = engine_of(L);
  SDL_Surface* overlay = engine.overlay.surface;
  if (!overlay) return 0;
  const SDL_Color c = engine.colours.background;
  // The colour is mapped to the surface's own format with its alpha, unlike the pen's fixed opaque
  // value.
  SDL_FillRect(overlay, nullptr, SDL_MapSurfaceRGBA(overlay, c.r, c.g, c.b, c.a));
  return 0;
}

int color_foreground(lua_State* L) {
  set_colour(L, engine_of(L).colours.foreground);
  return 0;
}

int color_background(lua_State* L) {
  set_colour(L, engine_of(L).colours.background);
  return 0;
}

int draw_transparent(lua_State* L) {
  if (lua_gettop(L) != 1 || !is_boolean(L, 1)) return 0;
  std::atomic<Uint16>& flags = engine_of(L).qvx_flags;
  // The argument and the flag have opposite senses: true clears the flag, so later shapes erase.
  if (lua_toboolean(L, 1))
    flags &= Uint16(~QVX_DRAW_OPAQUE);
  else
    flags |= QVX_DRAW_OPAQUE;
  return 0;
}

// Text in the video layer's own font: white with an outline unless the options table says otherwise.
int print(lua_State* L) {
  const int n = lua_gettop(L);
  if ((n != 3 && n != 4) || !numbers_in(L, 1, 2) || !lua_isstring(L, 3)) return 0;
  script_engine& engine = engine_of(L);
  SDL_Color colour{255, 255, 255, 255};
  bool outline = true;
  // A fourth argument that is not a table is ignored and the text is still drawn with the
  // defaults.
  if (n == 4 && lua_istable(L, 4)) {
    push_field(L, 4, "color");
    if (lua_istable(L, -1)) {
      // The absolute index is taken now because colour_element pushes each element on top of the
      // table.
      const int table = lua_gettop(L);
      colour = {colour_element(L, table, 1), colour_element(L, table, 2), colour_element(L, table, 3), 255};
    }
    lua_pop(L, 1);
    push_field(L, 4, "outline");
    // Only a real boolean counts; an absent field is nil and keeps the outline.
    if (lua_type(L, -1) == LUA_TBOOLEAN) outline = lua_toboolean(L, -1);
    lua_pop(L, 1);
  }
  if (engine.overlay.surface && engine.host.draw_string)
    engine.host.draw_string(lua_tostring(L, 3), clamped_int_at(L, 1), clamped_int_at(L, 2), engine.overlay.surface,
                            colour, outline);
  return 0;
}

int banner(lua_State* L) {
  const int n = lua_gettop(L);
  if ((n != 1 && n != 2) || !is_string(L, 1)) return 0;
  size_t size = 0;
  const char* text = lua_tolstring(L, 1, &size);
  // Longer text is refused whole, not cut.
  if (size > banner_max_bytes) return 0;
  int line = banner_default_line;
  if (n == 2 && lua_isnumber(L, 2)) {
    const int asked = clamped_int_at(L, 2);
    if (asked >= 1 && asked <= banner_last_line) line = asked;
  }
  engine_of(L).banner.show(std::string(text, size), line, false);
  return 0;
}

}  // namespace host_drawing
