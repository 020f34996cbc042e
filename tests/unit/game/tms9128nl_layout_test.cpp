// Where the video chip draws each name-table byte: whole pictures worked out from the pattern bytes
// each test wrote, in text mode and in graphics II with the default and the gtg layouts.
#include <gtest/gtest.h>

#include "tms9128nl_fixture.h"

namespace {

using video_test::pattern8;
using video_test::pattern_for;
using video_test::same_rgb;
using video_test::tms_picture;
using video_test::Tms9128nlTest;
using namespace tms9128nl;

// One name-table write and where its cell must appear.
struct cell {
  unsigned address;
  Uint8 code;
  int x, y;     // top-left pixel of the cell in the picture
  Uint8 ink;
  unsigned pattern;  // where the chip takes the cell's pattern from
};

class Tms9128nlLayoutTest : public Tms9128nlTest {
 protected:
  // Writes each cell's pattern, then the name-table bytes, and builds the picture they must give.
  tms_picture draw(const std::vector<cell>& cells) {
    for (const cell& c : cells) poke_pattern(c.pattern, pattern_for(c.code));
    tms_picture want = blank_picture();
    for (const cell& c : cells) {
      poke(c.address, c.code);
      if (c.ink) stamp(want, c.x, c.y, pattern_for(c.code), c.ink, 0);
    }
    return want;
  }
  // Graphics II's pattern of a code on a character row, gtg or default layout.
  static unsigned gii_pattern(Uint8 code, int row, bool gtg) {
    if (row <= 7) return code * 8u;
    if (row <= 11) return code * 8u + 0x800;
    return code * 8u + (gtg ? 0 : 0x3800);
  }
};

constexpr Uint8 NOT_DRAWN = 0;

TEST_F(Tms9128nlLayoutTest, TextModeDrawsFortyByTwentyFourCellsBelowTheBorder) {
  text_mode();
  reg(4, 1);  // patterns at 0x800
  const std::vector<cell> cells = {
      {0, 0x41, 0, 24, 255, 0x800 + 0x41 * 8},       {39, 0x42, 312, 24, 255, 0x800 + 0x42 * 8},
      {40, 0x43, 0, 32, 255, 0x800 + 0x43 * 8},      {959, 0x44, 312, 208, 255, 0x800 + 0x44 * 8},
      {500, 0x45, 20 * 8, 12 * 8 + 24, 255, 0x800 + 0x45 * 8},
      {960, 0x46, 0, 0, NOT_DRAWN, 0x800 + 0x46 * 8},  // past the name table: memory only
  };
  const tms_picture expected = draw(cells);  // writes the cells first: the chip's picture follows
  EXPECT_EQ(picture_copy(), expected);
  address(960);
  EXPECT_EQ(vdp.read_port0(), 0x46);
}

TEST_F(Tms9128nlLayoutTest, PatternTableThreeShiftsCellsRightAndTheLastColumnIsClipped) {
  text_mode();
  reg(4, 3);
  const std::vector<cell> cells = {
      {41, 0x21, 8 + 4, 32, 255, 0x1800 + 0x21 * 8},
      {79, 0x22, 312 + 4, 32, 255, 0x1800 + 0x22 * 8},  // half of it past the right edge
  };
  const tms_picture expected = draw(cells);  // writes the cells first: the chip's picture follows
  EXPECT_EQ(picture_copy(), expected);
}

TEST_F(Tms9128nlLayoutTest, ALoweredTextScreenKeepsItsTopLineAtTheTop) {
  use_stretch(8);  // row offset 2
  text_mode();
  reg(4, 1);
  const std::vector<cell> cells = {
      {5, 0x41, 40, 8, 255, 0x800 + 0x41 * 8},       // top line: row 0
      {6, 0x61, 48, 8 + 16, 255, 0x800 + 0x61 * 8},  // 0x60-0x68 go down with the screen
      {45, 0x42, 40, 8 + 24, 255, 0x800 + 0x42 * 8},  // row 1 drawn at row 3
      {7, 0x00, 56, 8, 255, 0x800},                  // a blank: at row 0 ...
  };
  tms_picture want = draw(cells);
  stamp(want, 56, 8 + 16, pattern_for(0), 255, 0);  // ... and at row 2
  EXPECT_EQ(picture_copy(), want);
}

TEST_F(Tms9128nlLayoutTest, GraphicsTwoDefaultLayoutUsesFixedPatternThirds) {
  graphics_ii();
  vdp.set_compact();  // four columns in, copied unwidened
  const auto at = [](int column, int row, Uint8 code, Uint8 ink = 255) {
    return cell{0x3C01u + unsigned(row * 32 + column), code, (4 + column) * 8 + 4, row * 8 + 24, ink,
                gii_pattern(code, row, false)};
  };
  std::vector<cell> cells = {at(0, 0, 0x41), at(30, 0, 0x42), at(2, 8, 0x43), at(3, 12, 0x44),
                             at(5, 23, 0x45), at(31, 4, 0x46, NOT_DRAWN)};
  cells.push_back(cell{0x3C00, 0x47, 0, 0, NOT_DRAWN, 0x47 * 8});  // before the first cell
  cells.push_back(cell{0x3BFF, 0x48, 0, 0, NOT_DRAWN, 0x48 * 8});
  const tms_picture expected = draw(cells);  // writes the cells first: the chip's picture follows
  EXPECT_EQ(picture_copy(), expected);
  vdp.video_repaint();
  EXPECT_EQ(overlay_rows(W), picture_copy());
}

TEST_F(Tms9128nlLayoutTest, GraphicsTwoDefaultLayoutWithoutCompactStartsAtTheLeft) {
  graphics_ii();
  const std::vector<cell> cells = {
      {0x3C01, 0x41, 4, 24, 255, 0x41 * 8},
      {0x3C01 + 32 * 10 + 7, 0x42, 7 * 8 + 4, 10 * 8 + 24, 255, 0x42 * 8 + 0x800},
  };
  const tms_picture expected = draw(cells);  // writes the cells first: the chip's picture follows
  EXPECT_EQ(picture_copy(), expected);
}

TEST_F(Tms9128nlLayoutTest, DefaultLayoutWritesOutsideTheNameTableSetTheColours) {
  graphics_ii();
  poke(0x0100, 0xF4);
  EXPECT_EQ(chip.foreground, 15);
  EXPECT_EQ(chip.backdrop, 4);
  EXPECT_TRUE(same_rgb(colour(index_backdrop), 36, 36, 255));
}

TEST_F(Tms9128nlLayoutTest, CodeFfOnTheTopRowsUsesTheFixedPatternAndColours) {
  graphics_ii();
  vdp.set_compact();
  const pattern8 top = pattern_for(0xF0), lower = pattern_for(0xF1);
  poke_pattern(0x7F8, top);
  poke_pattern(0xFF8, lower);
  poke(0x3C01 + 32 * 2 + 6, 0xFF);   // row 2
  poke(0x3C01 + 32 * 14 + 6, 0xFF);  // row 14
  tms_picture want = blank_picture();
  stamp(want, (4 + 6) * 8 + 4, 2 * 8 + 24, top, 255, 0);
  stamp(want, (4 + 6) * 8 + 4, 14 * 8 + 24, lower, 255, 0);
  EXPECT_EQ(picture_copy(), want);
  EXPECT_TRUE(same_rgb(colour(index_foreground), 0, 0, 0));
  EXPECT_TRUE(same_rgb(colour(index_backdrop), 73, 109, 255));
}

struct lowered_clear_case {
  bool gtg;
  unsigned clear_address, other_address;
};

TEST_F(Tms9128nlLayoutTest, OnALoweredScreenCodeFfClearsFromColumnFourteenOfTheTopRowAndDrawsNothing) {
  for (const lowered_clear_case& c : {lowered_clear_case{false, 0x3C01 + 14, 0x3C01 + 3},
                                      lowered_clear_case{true, 0x3C00 + 14, 0x3C00 + 32 * 3 + 14}}) {
    power_on();
    if (c.gtg) vdp.set_gtg_mode();
    use_stretch(8);
    graphics_ii();
    poke_pattern(0x41 * 8, pattern_for(0x41));
    poke(0x3C01 + 5, 0x41);
    const tms_picture drawn = picture_copy();
    ASSERT_NE(drawn, blank_picture());
    poke(c.other_address, 0xFF);
    EXPECT_EQ(picture_copy(), drawn) << c.gtg;
    poke(c.clear_address, 0xFF);
    EXPECT_EQ(picture_copy(), blank_picture()) << c.gtg;
  }
}

TEST_F(Tms9128nlLayoutTest, GtgLayoutPlacesCellsOneColumnLeftWithItsInkKinds) {
  vdp.set_gtg_mode();
  graphics_ii();
  const auto at = [](int column, int row, Uint8 code, Uint8 ink) {
    return cell{0x3C00u + unsigned(row * 32 + column), code, (column - 1) * 8 + 4, row * 8 + 24, ink,
                gii_pattern(code, row, true)};
  };
  const std::vector<cell> cells = {
      at(0, 1, 0x05, 255),   // column 0 lands half off the left edge
      at(1, 0, 0x1B, 255),  at(2, 0, 0x1C, 64),  at(3, 0, 0x1E, 64),  at(4, 0, 0x3E, 64),
      at(5, 0, 0x40, 64),   at(6, 0, 0x39, 255), at(7, 9, 0x38, 64),  at(8, 0, 0x41, 255),
      at(9, 0, 0x60, 255),  // grey only over the video
      cell{0x3D94, 0x38, (20 - 1) * 8 + 4, 12 * 8 + 24, 255, 0x38 * 8},  // the one plain 0x38
  };
  tms_picture want = draw(cells);
  EXPECT_EQ(picture_copy(), want);
  EXPECT_FALSE(chip.grey_char_drawn);
}

TEST_F(Tms9128nlLayoutTest, GtgScoreLineAndCursor) {
  vdp.set_gtg_mode();
  graphics_ii();
  const pattern8 marker = pattern_for(0x1A), score = pattern_for(0x71), cursor = pattern_for(0x5F);
  poke_pattern(0x1A * 8, marker);
  poke_pattern(0x71 * 8, score);
  poke_pattern(0x5F * 8, cursor);
  poke(0x3C00 + 14 * 32 + 22, 0x71);  // column 22, row 14: the marker comes first
  poke(0x3C00 + 2 * 32 + 22, 0x72);   // above row 14: no marker
  poke(0x3801, 0x50);                 // the cursor follows the value: column 10
  tms_picture want = blank_picture();
  stamp(want, 16 * 8 - 2 + 4, 15 * 8 + 24, marker, 255, 0);
  stamp(want, 21 * 8 + 4, 14 * 8 + 24, score, 64, 0);
  stamp(want, 10 * 8 + 4, 19 * 8 + 24, cursor, 64, 0);
  // 0x72's pattern bytes were never written: only paper shows, and no marker.
  EXPECT_EQ(picture_copy(), want);
}

TEST_F(Tms9128nlLayoutTest, GtgCompactAndLoweredScreen) {
  vdp.set_gtg_mode();
  vdp.set_compact();
  use_stretch(16);  // row offset 1
  graphics_ii();
  const std::vector<cell> cells = {
      {0x3C00 + 0, 0x41, (4 - 1) * 8 + 4, (0 + 1) * 8 + 16, 255, 0x41 * 8},
      {0x3C00 + 32 * 6 + 31, 0x42, (4 + 30) * 8 + 4, (6 + 1) * 8 + 16, 255, 0x42 * 8},
  };
  tms_picture want = draw(cells);
  EXPECT_EQ(picture_copy(), want);
  const pattern8 cursor = pattern_for(0x5F);
  poke_pattern(0x5F * 8, cursor);
  poke(0x3801, 0x50);
  stamp(want, (4 + 10) * 8 + 4, (1 + 19) * 8 + 16, cursor, 64, 0);
  EXPECT_EQ(picture_copy(), want);
}

TEST_F(Tms9128nlLayoutTest, GtgOverTheVideoDrawsGreyAndPlainRedCodes) {
  vdp.set_gtg_mode();
  graphics_ii();
  vdp.set_spritelite();  // no dark bands: the cells alone
  vdp.set_transparent_bg();
  vdp.video_repaint();  // the video shows: background 127
  vdp.set_transparent_bg();  // asked again: 0x1C keeps the foreground
  const pattern8 grey = pattern_for(0x61), plain = pattern_for(0x1C);
  poke_pattern(0x61 * 8, grey);
  poke_pattern(0x1C * 8, plain);
  poke(0x3C00 + 32 * 3 + 5, 0x61);
  poke(0x3C00 + 32 * 3 + 6, 0x1C);
  EXPECT_TRUE(chip.grey_char_drawn);
  tms_picture want = blank_picture();
  for (int y = 24; y <= 215; ++y) std::fill(want.begin() + y * W, want.begin() + (y + 1) * W, index_see_through);
  stamp(want, 4 * 8 + 4, 3 * 8 + 24, grey, 68, 0);
  stamp(want, 5 * 8 + 4, 3 * 8 + 24, plain, 255, 0);
  EXPECT_EQ(picture_copy(), want);
  // The overlay moves right when colour 5 comes while grey text is up.
  game.clip_x_calls.clear();
  poke(0x3C00 + 32 * 4 + 5, 0x41);  // rows up to 11 set colours 5 on 1
  EXPECT_NE(std::find(game.clip_x_calls.begin(), game.clip_x_calls.end(), 10), game.clip_x_calls.end());
}

}  // namespace
