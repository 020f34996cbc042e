/*
 * Keeps a run's fonts and turns text into pixels for the script. Each host function checks its Lua
 * arguments first, giving nothing or -1 when they do not fit, and then works on the engine's one
 * font list. A load selects the new font; printing and sprite making go through current_font and
 * then render, which use the selection, quality and colours left by earlier calls.
 */
#include "script/script_fonts.h"

#include <cstring>
#include <string>

#include "machine/machine_clock.h"
#include "script/asset_path.h"
#include "script/host_arguments.h"
#include "script/media_link.h"
#include "script/reporting.h"
#include "script/rotozoom.h"
#include "script/script_engine.h"
#include "script/sprite_blits.h"
#include "script/sprites.h"

using host_args::clamped_int_at;
using host_args::is_string;
using host_args::numbers_in;

// Unloaded slots are null and skipped. The selection is left as it was: load sets it right after,
// and current_font treats an index past the end as no selection.
void font_list::clear() {
  for (TTF_Font* font : fonts)
    if (font) TTF_CloseFont(font);
  fonts.clear();
}

namespace host_fonts {
namespace {

constexpr int screenshot_gap_seconds = 4;

script_engine& engine_of(lua_State* L) { return script_engine::of(L); }

// The current font's slot: null (nothing to do) when no font is selected; when its font was
// unloaded, the once-per-run report under the host function's name.
TTF_Font* current_font(script_engine& engine, lua_State* L, const char* name, bool& selected) {
  font_list& list = engine.fonts;
  // An unloaded font still counts as selected, so a caller can tell it from no selection although
  // both give null; to_sprite answers the two differently.
  selected = list.current >= 0 && size_t(list.current) < list.fonts.size();
  if (!selected) return nullptr;
  TTF_Font* font = list.fonts[size_t(list.current)];
  if (!font && !list.invalid_font_reported) {
    engine.qvx_flags |= QVX_TRACE;
    qvx_trace(engine, L);
    qvx_fatal(engine, "Call on invalid Font: %s()", name);
    list.invalid_font_reported = true;
  }
  return font;
}

// The text in the drawing colours at the list's quality; null when the library cannot render it
// or the line would be larger than the biggest picture a sprite may become.
SDL_Surface* render(script_engine& engine, TTF_Font* font, const char* text) {
  int w = 0, h = 0;
  // The size is measured before any pixels are made, with the product in 64 bits so that a long
  // line cannot wrap past the limit. When measuring fails, rendering is still tried.
  if (TTF_SizeUTF8(font, text, &w, &h) == 0 && int64_t(w) * h > rotozoom_max_pixels) {
    QVX_LOG(plog::warning, "a line of text of %dx%d pixels is not drawn", w, h);
    return nullptr;
  }
  const SDL_Color fg = engine.colours.foreground, bg = engine.colours.background;
  const size_t length = std::strlen(text);
  switch (engine.fonts.quality) {
    case 2:
      return TTF_RenderText_Shaded(font, text, length, fg, bg);
    case 3:
      return TTF_RenderText_Blended(font, text, length, fg);
    default:
      return TTF_RenderText_Solid(font, text, length, fg);
  }
}

}  // namespace

int load(lua_State* L) {
  if (lua_gettop(L) != 2 || !is_string(L, 1) || lua_type(L, 2) != LUA_TNUMBER) {
    lua_pushinteger(L, -1);
    return 1;
  }
  script_engine& engine = engine_of(L);
  const int points = clamped_int_at(L, 2);
  const std::string path = script_asset_path(engine, lua_tostring(L, 1));
  TTF_Font* font = nullptr;
  if (points > font_max_points)
    QVX_LOG(plog::warning, "a font of %d points is larger than %d", points, font_max_points);
  else
    font = script_media::open_font(path.c_str(), float(points));
  if (!font) {
    qvx_trace(engine, L);
    qvx_fatal(engine, "Unable to load font: %s", path.c_str());
    lua_pushinteger(L, -1);
    return 1;
  }
  font_list& list = engine.fonts;
  // The bit is set at the start of a run. The first font that opens empties the list and so gets
  // index 0; a failed load returns earlier and leaves the bit set.
  if (engine.qvx_flags & QVX_EMPTY_FONTS) {
    list.clear();
    engine.qvx_flags &= Uint16(~QVX_EMPTY_FONTS);
  }
  TTF_SetFontHinting(font, TTF_HINTING_NORMAL);
  list.fonts.push_back(font);
  list.current = int(list.fonts.size()) - 1;
  lua_pushinteger(L, list.current);
  return 1;
}

int select(lua_State* L) {
  if (lua_gettop(L) != 1 || !lua_isnumber(L, 1)) return 0;
  font_list& list = engine_of(L).fonts;
  const int index = clamped_int_at(L, 1);
  // A negative index passes this test and deselects, while one past the end keeps the old
  // selection. An unloaded slot can be chosen too; current_font deals with it at the next draw.
  if (index < int(list.fonts.size())) list.current = index;
  return 0;
}

int quality(lua_State* L) {
  if (lua_gettop(L) == 1 && lua_isnumber(L, 1)) engine_of(L).fonts.quality = clamped_int_at(L, 1);
  return 0;
}

int unload(lua_State* L) {
  if (lua_gettop(L) != 1 || !lua_isnumber(L, 1)) return 0;
  font_list& list = engine_of(L).fonts;
  const int index = clamped_int_at(L, 1);
  if (index < 0 || size_t(index) >= list.fonts.size()) return 0;
  if (TTF_Font* font = list.fonts[size_t(index)]) TTF_CloseFont(font);
  // The null slot keeps later indexes in place and stops clear from closing the font twice.
  list.fonts[size_t(index)] = nullptr;
  return 0;
}

int print(lua_State* L) {
  if (lua_gettop(L) != 3 || !numbers_in(L, 1, 2) || !lua_isstring(L, 3)) return 0;
  script_engine& engine = engine_of(L);
  bool selected = false;
  TTF_Font* font = current_font(engine, L, "qvx_say_font", selected);
  if (!font) return 0;
  SDL_Surface* text = render(engine, font, lua_tostring(L, 3));
  if (!text) {
    qvx_trace(engine, L);
    qvx_fatal(engine, "fontPrint: Font surface is null!");
    return 0;
  }
  const overlay_geometry& g = engine.geometry;
  if (engine.qvx_flags & QVX_DRAW_OPAQUE) SDL_SetSurfaceColorKey(text, true, 0);
  SDL_SetSurfaceBlendMode(text, engine.fonts.quality == 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  blit_at(text, nullptr, engine.overlay.surface, saturating_int(lua_tonumber(L, 1) + g.draw_offset_x),
          saturating_int(lua_tonumber(L, 2) + g.draw_offset_y));
  SDL_DestroySurface(text);
  return 0;
}

int to_sprite(lua_State* L) {
  if (lua_gettop(L) != 1 || !lua_isstring(L, 1)) {
    lua_pushinteger(L, -1);
    return 1;
  }
  script_engine& engine = engine_of(L);
  bool selected = false;
  TTF_Font* font = current_font(engine, L, "qvx_font_sprite", selected);
  if (!selected) {
    lua_pushinteger(L, -1);
    return 1;
  }
  if (!font) return 0;
  SDL_Surface* text = render(engine, font, lua_tostring(L, 1));
  if (!text) {
    qvx_trace(engine, L);
    qvx_fatal(engine, "fontToSprite: Font surface is null!");
    return 0;
  }
  // Preparation comes before the copy, so source starts from the prepared image. The text is not
  // destroyed here as it is in print, because the record keeps it as display.
  prepare_sprite_image(engine, text);
  qvx_sprite record;
  record.display = text;
  record.source = qvx_copy_surface(engine, text);
  lua_pushinteger(L, append_sprite(engine, record));
  return 1;
}

int take_screenshot(lua_State* L) {
  if (lua_gettop(L) != 0) return 0;
  script_engine& engine = engine_of(L);
  const int second = saturating_int(double(machine_clock::now_ms()) / 1000.0);
  // Whole seconds are compared: after a request at second 10 the next one passes at second 15, not
  // 14. The time is noted even when the host offers no screenshot function.
  if (second - engine.fonts.last_screenshot_second > screenshot_gap_seconds) {
    if (engine.host.request_screenshot) engine.host.request_screenshot();
    engine.fonts.last_screenshot_second = second;
  }
  return 0;
}

}  // namespace host_fonts
