// The fonts scripts load and the text they draw with them: fontLoad appends a font (an unloaded one
// leaves a null slot; indexes never move), fontPrint renders a text onto the script overlay and
// fontToSprite into a new sprite, in the drawing colours, solid, shaded or blended by quality.
// Rendering goes through the font library's UTF-8 calls. takeScreenshot lives here too.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl3.h"
#include "script/lua/lua_api.h"

// An open font and the file's bytes it was opened from, which the font library reads glyphs from
// for as long as the font is open. An unloaded font leaves the slot empty.
struct font_slot {
  TTF_Font* font = nullptr;
  std::unique_ptr<const std::string> bytes;

  // The font closed, then its bytes released.
  void close();
};

struct font_list {
  font_list() = default;
  ~font_list() { clear(); }
  font_list(const font_list&) = delete;
  font_list& operator=(const font_list&) = delete;

  // Every font closed, the list empty.
  void clear();

  std::vector<font_slot> fonts;
  int current = -1;  // negative: none
  int quality = 1;   // 1 solid, 2 shaded, 3 blended; others render solid
  bool invalid_font_reported = false;
  int last_screenshot_second = 0;
};

// Fonts larger than this many points are not opened: their glyphs alone would be pictures of
// millions of pixels.
inline constexpr int font_max_points = 1000;
// Font files larger than this are not read (an open font keeps its file in memory): the large
// TrueType and OpenType fonts of whole scripts (CJK) are some 20 MiB.
inline constexpr size_t font_file_limit = 32u << 20;

// A font opened at `points` from a font file's bytes, which the font library reads its glyphs from
// for as long as the font is open; null, with the library's error text, when it does not open.
TTF_Font* open_font_from_bytes(const std::string& bytes, int points);

namespace host_fonts {
int load(lua_State* L);
int select(lua_State* L);
int quality(lua_State* L);
int unload(lua_State* L);
int print(lua_State* L);
int to_sprite(lua_State* L);
int take_screenshot(lua_State* L);
}  // namespace host_fonts
