// Text in the console font and the LDP-1450 player's line, against pictures worked out from the
// picture files; the caller's text is never written; a missing font is reported once; the texts of
// a windowed presentation draw nothing; the progress lines leave the overlay as they found it.
#include "video/text_drawing.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstring>

#include "drawing_fixture.h"
#include "ground/home_paths.h"
#include "ground/quit_flag.h"
#include "support/log_capture.h"
#include "support/paths.h"
#include "video/overlay.h"
#include "video/overlay_internal.h"
#include "video/video_flags.h"
#include "video/yuv_buffers.h"

namespace {

using namespace video;

class TextDrawingTest : public video_test::DrawingTest {
 protected:
  golden::bmp_picture font = golden::asset("ConsoleFont.bmp");
};

TEST_F(TextDrawingTest, ConsoleTextIsTheFontsGlyphsInTheColour) {
  set_up_display();
  lr_draw_console_text("Ab \xff", 10, 20, overlay_surface(), SDL_Color{1, 130, 255, 255});
  golden::overlay expected(320, 240);
  golden::console_text(expected, font, "Ab \xff", 10, 20, {1, 130, 255});
  EXPECT_EQ(differs_from(expected), "");
  // Glyph 255 is the font's last: it comes from x = 1530 of the picture, and it has pixels.
  bool lit = false;
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 6; ++x) lit = lit || expected.at(28 + x, 20 + y) != 0;
  EXPECT_TRUE(lit);
}

// Five passes: the outline one pixel left, right, above and below, then the text itself.
TEST_F(TextDrawingTest, AnOutlinedStringIsFivePasses) {
  set_up_display();
  draw_string("Hi", 10, 20, overlay_surface(), SDL_Color{255, 255, 255, 255}, true);
  golden::overlay expected(320, 240);
  for (const auto& [x, y] : {std::pair{9, 20}, {11, 20}, {10, 19}, {10, 21}})
    golden::console_text(expected, font, "Hi", x, y, {61, 56, 54});
  golden::console_text(expected, font, "Hi", 10, 20, {255, 255, 255});
  EXPECT_EQ(differs_from(expected), "");
}

struct player_line_case {
  const char* name;
  int picture_width, aspect;
  const char* text;
  int x, drawn_x;
};

void PrintTo(const player_line_case& c, std::ostream* os) { *os << c.name; }

class PlayerLine : public TextDrawingTest, public ::testing::WithParamInterface<player_line_case> {};

TEST_P(PlayerLine, CellsFifteenPixelsApartPaddedToElevenCharacters) {
  const player_line_case c = GetParam();
  set_yuv_width(c.picture_width);
  set_aspect_ratio(c.aspect);
  set_up_display();
  // Something under the line that the blank cells clear to transparent.
  SDL_FillRect(overlay_surface(), nullptr, 0xFF204060);
  // Exactly the text and its terminator: padding it in place would write past the end.
  std::vector<char> buffer(c.text, c.text + std::strlen(c.text) + 1);
  draw_singleline_LDP1450(buffer.data(), c.x, 40);
  EXPECT_STREQ(buffer.data(), c.text) << "the caller's text is left as it is";

  golden::overlay expected(overlay_surface()->w, 240);
  expected.fill(0, 0, expected.w, 240, 0xFF204060);
  golden::ldp1450_line(expected, golden::asset("ldp1450font.bmp"), c.text, c.drawn_x, 40);
  EXPECT_EQ(differs_from(expected), "");
  EXPECT_TRUE(video_flag(VF_OVERLAY_OWNED));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, PlayerLine,
    ::testing::Values(player_line_case{"Empty", 640, 133, "", 100, 100},
                      player_line_case{"TwoLetters", 640, 133, "AB", 100, 100},
                      player_line_case{"TwelveCharacters", 640, 133, "0123456789:Z", 7, 7},
                      player_line_case{"CursorAndSigns", 640, 178, "&\x13?-/", 30, 30},
                      player_line_case{"Wide43", 720, 133, "FRAME 1234", 100, 75},
                      player_line_case{"Wide43Near", 720, 133, "A", 7, 6},
                      player_line_case{"Wide169", 720, 178, "A", 100, 100}),
    [](const ::testing::TestParamInfo<player_line_case>& info) { return std::string(info.param.name); });

TEST_F(TextDrawingTest, PlayerCharactersComeFromTheirCells) {
  // '0' at 176, 'A' at 368, 'Z' at 768, ':' the blank cell at 784, each compared with that cell of
  // the picture (its last column is cleared by the blank cell after it).
  set_up_display();
  const golden::bmp_picture player = golden::asset("ldp1450font.bmp");
  for (const auto& [ch, cell] : {std::pair{'0', 176}, {'A', 368}, {'Z', 768}, {':', 784}}) {
    SDL_FillRect(overlay_surface(), nullptr, 0);
    char text[] = {ch, '\0'};
    draw_singleline_LDP1450(text, 0, 40);
    const std::vector<uint32_t> words = overlay_words();
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 15; ++x)
        ASSERT_EQ(words[std::size_t((40 + y) * pitch_words() + x)] != 0, !(player.at(cell + x, y) == golden::rgb{}))
            << ch << " " << x << "," << y;
  }
}

TEST_F(TextDrawingTest, AMissingConsoleFontIsReportedOnce) {
  home_paths::set_data_dir(test_paths::scratch_dir("no_font"));
  game.width = 64, game.height = 32;
  ASSERT_TRUE(lr_init_display());
  for (int i = 0; i < 5; ++i) draw_string("Credits", 0, 0, overlay_surface(), SDL_Color{1, 2, 3, 255}, true);
  EXPECT_EQ(test_log::logged_count("Could not load pics/ConsoleFont.bmp"), 1u);
  EXPECT_FALSE(quit_flag_get());
  // Once it is there, it is used.
  home_paths::set_data_dir(video_test::asset_folder());
  lr_draw_console_text("C", 0, 0, overlay_surface(), SDL_Color{1, 2, 3, 255});
  golden::overlay expected(64, 32);
  golden::console_text(expected, font, "C", 0, 0, {1, 2, 3});
  EXPECT_EQ(differs_from(expected), "");
}

TEST_F(TextDrawingTest, NoticesAndCellTextsDrawNothing) {
  set_up_display();
  overlay_take_dirty();
  draw_osd("scale: 50", true, true);
  draw_text_at_cell("frame 1", 2, 3);
  EXPECT_EQ(differs_from(golden::overlay(320, 240)), "");
  EXPECT_EQ(overlay_take_dirty().count, 0);
}

TEST_F(TextDrawingTest, ProgressLinesAreCentredAndLeaveTheOverlayAsTheyFoundIt) {
  set_up_display();
  SDL_Rect stripe = {0, 125, 320, 4};
  SDL_FillRect(overlay_surface(), &stripe, 0xFF00FF00);
  const std::vector<uint32_t> before = overlay_words();

  show_progress_lines("first line that is long", "2nd");
  show_progress_lines("Parsing file: x.m2v", "Video parsing is 50 percent complete, 03 seconds remaining.");
  golden::overlay expected(320, 240);
  expected.fill(0, 125, 320, 4, 0xFF00FF00);
  golden::console_text(expected, font, "Parsing file: x.m2v", (320 - 6 * 19) / 2, 120, {255, 255, 255});
  golden::console_text(expected, font, "Video parsing is 50 percent complete, 03 seconds remaining.",
                       int((320 - 6 * 59) * 0.5), 132, {255, 255, 255});
  EXPECT_EQ(differs_from(expected), "") << "each call replaces the lines before";
  EXPECT_GT(overlay_take_dirty().count, 0);

  clear_progress_lines();
  EXPECT_EQ(overlay_words(), before);
  EXPECT_GT(overlay_take_dirty().count, 0);
  clear_progress_lines();  // a second clear has nothing to give back
  EXPECT_EQ(overlay_take_dirty().count, 0);
}

}  // namespace
