// Fonts and text with Debian's DejaVu Sans: the font list and its null slots, where and how large
// text lands on the overlay, UTF-8 text, blending by quality, text sprites and screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine_rig.h"

namespace {

using script_test::engine_rig;

constexpr const char* dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The pitch counts bytes, so the row is added to a byte pointer before the cast. This suits
// surfaces of four bytes a pixel; x and y are not checked against the size.
Uint32& pixel(SDL_Surface* s, int x, int y) {
  return reinterpret_cast<Uint32*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x];
}

// The box around the overlay's pixels that are not 0.
SDL_Rect ink_box(SDL_Surface* s) {
  // The corners start inside out, so a blank surface gives a negative size: with 320 columns w is
  // -1 - 320 + 1 = -320. SelectingFonts relies on that when it asks for a width of 0 or less.
  int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x)
      if (pixel(s, x, y) != 0) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

class ScriptFonts : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.set_overlay(320, 240);
    rig.start("");
    // The test's own copy of the font, at load()'s default of 20 points, measures the cell that
    // the script's text is expected to fill.
    font = TTF_OpenFont(dejavu, 20);
    ASSERT_NE(font, nullptr) << "fonts-dejavu-core: " << SDL_GetError();
  }
  void TearDown() override { TTF_CloseFont(font); }
  SDL_Surface* overlay() { return rig.engine().overlay.surface; }
  std::string load(int points = 20) { return rig.run("return fontLoad('" + std::string(dejavu) + "', " + std::to_string(points) + ")"); }
  engine_rig rig;
  TTF_Font* font = nullptr;
};

TEST_F(ScriptFonts, IndexesGrowAndAnUnloadedFontIsReportedOnce) {
  EXPECT_EQ(load(), "0");
  EXPECT_EQ(load(12), "1");
  rig.run("fontUnload(0)");
  EXPECT_EQ(load(), "2");
  EXPECT_TRUE(rig.printed.empty());
  // Slot 0 is empty after the unload. Three calls on it leave one report, which names the function
  // behind the first fontPrint.
  rig.run("fontSelect(0) fontPrint(1, 1, 'x') fontPrint(1, 1, 'x') fontToSprite('x')");
  EXPECT_EQ(rig.printed, std::vector<std::string>{"FLARN: Call on invalid Font: qvx_say_font()"});
  EXPECT_TRUE(rig.engine().qvx_flags & QVX_TRACE);
  // The size is a quoted number and is refused before the file is tried, or a report about a.ttf
  // would follow.
  EXPECT_EQ(rig.run("return fontLoad('a.ttf', '12')"), "-1");
  EXPECT_EQ(rig.printed.size(), 1u) << "wrong argument types give -1 without a word";
  EXPECT_EQ(rig.run("return fontLoad('" + rig.dir + "/none.ttf', 12)"), "-1");
  EXPECT_EQ(rig.printed.back(), "FLARN: Unable to load font: " + rig.dir + "/none.ttf");
  EXPECT_EQ(rig.run("return fontLoad('" + std::string(dejavu) + "', 100000)"), "-1");
  EXPECT_EQ(rig.printed.back(), "FLARN: Unable to load font: " + std::string(dejavu));
}

TEST_F(ScriptFonts, SelectingFonts) {
  load(), load(), load();
  // Indexes 0 to 2 exist, so 5 is not taken and the current font is the last one. Index -1 is
  // taken and means no font: nothing is drawn and nothing reported, unlike the emptied slot in the
  // test above.
  rig.run("fontSelect(5)");
  EXPECT_EQ(rig.engine().fonts.current, 2);
  rig.run("fontSelect(-1) fontPrint(1, 1, 'x')");
  EXPECT_EQ(rig.run("return fontToSprite('x')"), "-1");
  EXPECT_LE(ink_box(overlay()).w, 0) << "nothing drawn without a font";
  EXPECT_TRUE(rig.printed.empty());
}

// The draw offsets are added, not multiplied: a 320 x 240 overlay on a 640 x 480 screen adds 0.5.
TEST_F(ScriptFonts, TextLandsAtItsPlaceAndHasTheFontsSize) {
  load();
  // With offsets of 0.5 the text goes to (10.5, 20.5), which is cut to (10, 20).
  rig.run("fontPrint(10, 20, 'Lorvek')");
  int w = 0, h = 0;
  ASSERT_EQ(TTF_SizeUTF8(font, "Lorvek", &w, &h), 0);
  const SDL_Rect ink = ink_box(overlay());
  EXPECT_GE(ink.x, 10);
  EXPECT_LE(ink.x, 14) << "the L's stem starts near the left of its cell";
  EXPECT_GE(ink.y, 20);
  EXPECT_LE(ink.x + ink.w, 10 + w);
  EXPECT_LE(ink.y + ink.h, 20 + h);
  EXPECT_GT(ink.w, w / 2);
  // Drawn opaque white: the start foreground colour has alpha 0, which the font library draws opaque.
  EXPECT_EQ(pixel(overlay(), ink.x, ink.y + ink.h / 2) >> 24, 0xFFu);
  SDL_FillRect(overlay(), nullptr, 0);
  // At this size the offsets are 1.0, so the same call lands at (11, 21), one pixel further right
  // and down.
  rig.set_overlay(640, 480);
  rig.run("fontPrint(10, 20, 'Lorvek')");
  EXPECT_EQ(ink_box(overlay()).x, ink.x + 1);
  EXPECT_EQ(ink_box(overlay()).y, ink.y + 1);
}

TEST_F(ScriptFonts, TextIsUtf8) {
  load();
  int utf8 = 0, latin1 = 0, h = 0;
  // The two bytes are one letter in UTF-8 and two in Latin-1, so the sprite's width shows how they
  // were read.
  TTF_SizeUTF8(font, "\xC3\xA9", &utf8, &h);
  EXPECT_EQ(rig.run("local s = fontToSprite('\xC3\xA9') return spriteGetWidth(s)"), std::to_string(utf8));
  TTF_SizeText(font, "\xC3\xA9", &latin1, &h);
  EXPECT_NE(rig.run("return spriteGetWidth(0)"), std::to_string(latin1)) << "two Latin-1 glyphs are wider than one";
}

TEST_F(ScriptFonts, QualitySelectsBlending) {
  load();
  // A half-transparent red under the text: solid text (quality 1) is copied over it, blended
  // text mixes with it, and shaded text brings its background box.
  const auto under = [&](const char* quality) {
    SDL_FillRect(overlay(), nullptr, 0x800000FF);
    rig.run(std::string("fontQuality(") + quality + ") colorForeground(0, 0, 255, 255) fontPrint(0, 0, 'M')");
    return pixel(overlay(), 0, 0);
  };
  EXPECT_EQ(under("1"), 0x800000FFu) << "solid: the key hides the cell's background";
  EXPECT_EQ(under("0"), 0x800000FFu) << "solid text blended: the key still hides the background";
  // The corner pixel would also be unchanged if nothing were drawn, so opaque blue pixels are
  // counted over the area of the letter.
  int blue = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) blue += pixel(overlay(), x, y) == 0xFFFF0000u;
  EXPECT_GT(blue, 20) << "and the glyph is drawn";
  EXPECT_EQ(under("3"), 0x800000FFu) << "blended: the transparent cell leaves the overlay";
  EXPECT_EQ(under("2"), 0x800000FFu) << "shaded: with the colour-key flag set, index 0 (the background) is keyed";
  rig.run("drawTransparent(true) colorBackground(0, 255, 0, 255)");
  EXPECT_EQ(under("2"), 0xFF00FF00u) << "shaded without the key: the background colour fills the cell";
}

TEST_F(ScriptFonts, TextSpritesAndScreenshots) {
  load();
  EXPECT_EQ(rig.run("return fontToSprite('ab')"), "0");
  EXPECT_EQ(rig.run("return fontToSprite('cd')"), "1");
  EXPECT_EQ(rig.engine().sprites.records[1].flags, 0);
  // 4999 ms is one short of the wait and 5000 is enough. Of two calls at the same moment the
  // second is dropped. Five seconds later the wait is over again, so it is the argument that makes
  // takeScreenshot(1) do nothing.
  rig.advance_ms(4999);
  rig.run("takeScreenshot() takeScreenshot() takeScreenshot(1)");
  EXPECT_EQ(rig.screenshots, 0) << "no screenshot in the first five seconds";
  rig.advance_ms(1);
  rig.run("takeScreenshot() takeScreenshot()");
  EXPECT_EQ(rig.screenshots, 1);
  rig.advance_ms(5000);
  rig.run("takeScreenshot(1)");
  EXPECT_EQ(rig.screenshots, 1);
}

}  // namespace
