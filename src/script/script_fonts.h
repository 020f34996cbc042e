// The fonts scripts load and the text they draw with them: fontLoad appends a font (an unloaded one
// leaves a null slot; indexes never move), fontPrint renders a text onto the script overlay and
// fontToSprite into a new sprite, in the drawing colours, solid, shaded or blended by quality.
// Rendering goes through the font library's UTF-8 calls. takeScreenshot lives here too.
#pragma once
#include <vector>

#include "platform/sdl3.h"
#include "script/lua/lua_api.h"

struct font_list {
  font_list() = default;
  ~font_list() { clear(); }
  font_list(const font_list&) = delete;
  font_list& operator=(const font_list&) = delete;

  // Every font closed, the list empty.
  void clear();

  std::vector<TTF_Font*> fonts;
  int current = -1;  // negative: none
  int quality = 1;   // 1 solid, 2 shaded, 3 blended; others render solid
  bool invalid_font_reported = false;
  int last_screenshot_second = 0;
};

// Fonts larger than this many points are not opened: their glyphs alone would be pictures of
// millions of pixels.
inline constexpr int font_max_points = 1000;

namespace host_fonts {
int load(lua_State* L);
int select(lua_State* L);
int quality(lua_State* L);
int unload(lua_State* L);
int print(lua_State* L);
int to_sprite(lua_State* L);
int take_screenshot(lua_State* L);
}  // namespace host_fonts
