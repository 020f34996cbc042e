// The video chip's ports, registers, palette, transparency and delivery to the overlay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "support/log_capture.h"
#include "tms9128nl_fixture.h"

namespace {

using video_test::pattern8;
using video_test::same_rgb;
using video_test::tms_picture;
using video_test::Tms9128nlTest;
using namespace tms9128nl;

TEST_F(Tms9128nlTest, AControlPairSetsBothCountersAndASingleByteResetsThem) {
  poke(0x1234, 0xAB);
  poke(0x0034, 0xCD);
  address(0x1234);
  EXPECT_EQ(vdp.read_port0(), 0xAB);
  EXPECT_EQ(vdp.read_port0(), 0);  // the read counter advanced
  // One control byte alone: both counters at 0 until the pair completes.
  vdp.write_port1(0x34);
  vdp.write_port0(0x11);
  EXPECT_EQ(vdp.read_port0(), 0x11);
  vdp.write_port1(0x00);  // completes the pair: address 0x0034
  EXPECT_EQ(vdp.read_port0(), 0xCD);
}

TEST_F(Tms9128nlTest, TheAddressCountersWrapAtSixteenKilobytes) {
  address(0x3FFF);
  vdp.write_port0(0x5A);
  vdp.write_port0(0xA5);  // lands at 0, not past the video memory
  EXPECT_EQ(chip.write_address, 1u);
  address(0x3FFF);
  EXPECT_EQ(vdp.read_port0(), 0x5A);
  EXPECT_EQ(vdp.read_port0(), 0xA5);
  EXPECT_EQ(chip.read_address, 1u);
}

TEST_F(Tms9128nlTest, RegisterNumbersAboveSevenAreIgnored) {
  reg(8, 0xFF);
  reg(0x7F, 0xFF);
  EXPECT_TRUE(std::all_of(std::begin(chip.registers), std::end(chip.registers), [](Uint8 r) { return r == 0; }));
}

TEST_F(Tms9128nlTest, RegisterOneCarriesTheInterruptEnable) {
  reg(1, 0x60);
  EXPECT_TRUE(vdp.int_enabled());
  reg(1, 0x40);
  EXPECT_FALSE(vdp.int_enabled());
}

TEST_F(Tms9128nlTest, AModeChangeClearsOnlyWhenTheModeDiffersFromTheLastClear) {
  text_mode();
  EXPECT_EQ(chip.mode, mode_text);
  chip.picture[100 * W + 5] = 9;
  text_mode();  // same mode: the picture stays
  EXPECT_EQ(picture()[100 * W + 5], 9);
  reg(0, 0x02);  // graphics II
  EXPECT_EQ(chip.mode, mode_graphics_2);
  EXPECT_EQ(picture()[100 * W + 5], 0);
  chip.picture[100 * W + 5] = 9;
  reg(1, 0x40);  // neither text nor multicolour with register 0's bit 1 set: the mode stays
  EXPECT_EQ(chip.mode, mode_graphics_2);
  EXPECT_EQ(picture()[100 * W + 5], 9);
  reg(0, 0x00);
  reg(1, 0x40);  // now graphics I
  EXPECT_EQ(chip.mode, mode_graphics_1);
  EXPECT_EQ(picture()[100 * W + 5], 0);
  reg(1, 0x48);
  EXPECT_EQ(chip.mode, mode_multicolour);
}

TEST_F(Tms9128nlTest, DisplayOffBlanksThePictureAndStopsDrawingUntilItIsOn) {
  text_mode();
  poke_pattern(0x41 * 8, video_test::pattern_for(1));
  poke(0, 0x41);
  ASSERT_NE(std::count(picture(), picture() + W * H, index_foreground), 0);
  reg(1, 0x10);  // text, display off
  EXPECT_EQ(std::count(picture(), picture() + W * H, 0), W * H);
  poke(1, 0x41);
  EXPECT_EQ(std::count(picture(), picture() + W * H, 0), W * H);
  address(1);
  EXPECT_EQ(vdp.read_port0(), 0x41);  // the memory took the byte all the same
  text_mode();
  poke(1, 0x41);
  EXPECT_NE(std::count(picture(), picture() + W * H, index_foreground), 0);
}

TEST_F(Tms9128nlTest, DisplayOffOverTheVideoBlanksToSeeThroughBelowTheBorder) {
  text_mode();
  vdp.set_transparent_bg();
  vdp.video_repaint();
  reg(1, 0x10);
  for (int y : {0, 23}) EXPECT_EQ(picture()[y * W + 7], 0) << y;
  for (int y : {24, 215}) EXPECT_EQ(picture()[y * W + 7], index_see_through) << y;
}

TEST_F(Tms9128nlTest, RegisterSevenSetsTheForegroundAndBackdropColours) {
  reg(7, 0xF4);
  EXPECT_TRUE(same_rgb(colour(index_foreground), 255, 255, 255));
  EXPECT_TRUE(same_rgb(colour(index_backdrop), 36, 36, 255));
  EXPECT_GT(game.changed_marks, 0);
}

TEST_F(Tms9128nlTest, PaletteSetUpMakesIndexZeroOpaqueAnd127SeeThroughGreyAndResetsTheChip) {
  poke(0x0100, 0x77);
  reg(1, 0x60);
  vdp.palette_calculate();
  EXPECT_EQ(colour(0).a, 255);
  EXPECT_EQ(colour(index_see_through).a, 0);
  EXPECT_TRUE(same_rgb(colour(index_see_through), 0x7F, 0x7F, 0x7F));
  EXPECT_FALSE(vdp.int_enabled());
  address(0x0100);
  EXPECT_EQ(vdp.read_port0(), 0);
}

TEST_F(Tms9128nlTest, GraphicsTwoPaletteHoldsTheBlendsAndFixedColours) {
  graphics_ii();
  reg(7, 0xF4);  // white on colour 4 (36, 36, 255)
  EXPECT_TRUE(same_rgb(colour(index_blend_quarter), (255 + 3 * 36) / 4, (255 + 3 * 36) / 4, 255));
  EXPECT_TRUE(same_rgb(colour(index_blend_half), (255 + 36) / 2, (255 + 36) / 2, 255));
  EXPECT_TRUE(same_rgb(colour(index_blend_three_quarters), (3 * 255 + 36) / 4, (3 * 255 + 36) / 4, 255));
  EXPECT_TRUE(same_rgb(colour(index_red), 155, 34, 34));
  EXPECT_TRUE(same_rgb(colour(index_red_edge), (3 * 155 + 36) / 4, (3 * 34 + 36) / 4, (3 * 34 + 255) / 4));
  EXPECT_TRUE(same_rgb(colour(index_grey), 45, 45, 45));
}

struct colour_case {
  Uint8 colour;
  bool gtg, transparent;
  Uint8 r, g, b;
};

TEST_F(Tms9128nlTest, ColourTableWithGtgSubstitutionsAndTheSeeThroughRed) {
  const colour_case cases[] = {
      {0, false, false, 0, 0, 0},        {2, false, false, 36, 219, 36},   {3, false, false, 109, 255, 109},
      {5, false, false, 73, 109, 255},   {6, false, false, 182, 36, 36},   {6, false, true, 125, 0, 128},
      {9, false, false, 255, 109, 109},  {11, false, false, 219, 219, 146}, {13, false, false, 219, 73, 182},
      {15, false, false, 255, 255, 255}, {64, false, false, 155, 34, 34},  {68, false, false, 45, 45, 45},
      {2, true, false, 0, 0, 0},         {12, true, false, 0, 0, 0},       {3, true, false, 36, 36, 255},
      {5, true, false, 240, 240, 240},   {7, true, false, 73, 219, 255},
  };
  for (const colour_case& c : cases) {
    chip.gtg_layout = c.gtg;
    chip.transparent = c.transparent;
    SDL_Color out{1, 1, 1, 77};
    vdp.convert_color(c.colour, &out);
    EXPECT_TRUE(same_rgb(out, c.r, c.g, c.b)) << int(c.colour) << (c.gtg ? " gtg" : "");
    EXPECT_EQ(out.a, 77);  // alpha is not the table's business
  }
}

TEST_F(Tms9128nlTest, GtgColourFiveMovesTheClipOnlyAfterAGreyCharacter) {
  vdp.set_gtg_mode();
  SDL_Color out{};
  game.clip_x_calls.clear();
  vdp.convert_color(5, &out);
  EXPECT_TRUE(game.clip_x_calls.empty());
  chip.grey_char_drawn = true;
  vdp.convert_color(5, &out);
  EXPECT_EQ(game.clip_x_calls, std::vector<int>{10});
}

TEST_F(Tms9128nlTest, AnUnknownColourIsLoggedAndLeavesTheOutput) {
  SDL_Color out{1, 2, 3, 4};
  vdp.convert_color(20, &out);
  EXPECT_TRUE(same_rgb(out, 1, 2, 3));
  EXPECT_TRUE(logged("UNSUPPORTED COLOR passed into convert color : 20"));
}

TEST_F(Tms9128nlTest, EveryDataWriteResetsTheOverlayClip) {
  game.clip_x_calls.clear();
  poke(0x2000, 1);
  EXPECT_EQ(game.clip_x_calls, std::vector<int>{0});
}

TEST_F(Tms9128nlTest, ChipResetReadsTheBorderFromTheGameAndKeepsTheGtgSwitches) {
  vdp.set_gtg_mode();
  vdp.set_compact();
  vdp.set_spritelite();
  chip.picture[500] = 7;
  use_stretch(8);
  EXPECT_EQ(chip.stretch, 8);
  EXPECT_EQ(chip.row_offset, 2);
  EXPECT_TRUE(chip.gtg_layout && chip.compact && chip.spritelite);
  EXPECT_EQ(picture()[500], 7);
  use_stretch(0);
  EXPECT_EQ(chip.row_offset, 3);
  use_stretch(200);  // no game asks for more than the unstretched border
  EXPECT_EQ(chip.stretch, 24);
  power_on();
  EXPECT_FALSE(chip.gtg_layout || chip.compact || chip.spritelite);
  EXPECT_EQ(picture()[500], 0);
  EXPECT_TRUE(chip.blank_pending);
}

// --- transparency and repaint ---

TEST_F(Tms9128nlTest, ARepaintWithoutAFreshRequestTurnsSeeThroughBackToBackdrop) {
  text_mode();
  vdp.set_transparent_bg();
  vdp.video_repaint();
  EXPECT_TRUE(chip.transparent);
  EXPECT_EQ(picture()[100 * W], index_see_through);
  EXPECT_EQ(picture()[10 * W], 0);  // the border stays opaque
  vdp.video_repaint();
  EXPECT_FALSE(chip.transparent);
  EXPECT_EQ(picture()[100 * W], 0);
}

// The board's request to open the video marks the picture at once, so the disc shows at the next
// hand-over even when the video memory stays as it is; a request while it is open marks nothing.
TEST_F(Tms9128nlTest, ARequestToOpenTheVideoAsksForARepaintAtOnce) {
  text_mode();
  vdp.video_repaint();
  game.changed_marks = 0;
  vdp.set_transparent_bg();
  EXPECT_EQ(game.changed_marks, 1);
  vdp.video_repaint();
  game.changed_marks = 0;
  vdp.set_transparent_bg();
  EXPECT_EQ(game.changed_marks, 0);
}

TEST_F(Tms9128nlTest, TheDefaultLayoutOpensTheVideoOnlyInTextMode) {
  graphics_ii();
  vdp.set_compact();
  vdp.set_transparent_bg();
  vdp.video_repaint();
  EXPECT_TRUE(chip.transparent);
  EXPECT_EQ(picture()[100 * W], 0);
  vdp.set_gtg_mode();
  vdp.video_repaint();  // gtg, request withdrawn: nothing to turn back, but the state follows
  EXPECT_FALSE(chip.transparent);
  vdp.set_transparent_bg();
  vdp.video_repaint();
  EXPECT_EQ(picture()[100 * W], index_see_through);
}

TEST_F(Tms9128nlTest, OverTheVideoTheFirstBlankAfterTextIsSkippedAndLaterBlanksOpenTheVideo) {
  text_mode();
  reg(4, 1);  // patterns at 0x800, clear of the name table
  poke_pattern(0x800 + 0x41 * 8, video_test::pattern_for(3));
  poke_pattern(0x800, pattern8{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});  // code 0's pattern
  vdp.set_transparent_bg();
  vdp.video_repaint();
  vdp.set_spritelite();  // no dark band in this test
  poke(0, 0x41);
  EXPECT_FALSE(chip.blank_pending);
  poke(1, 0x00);  // skipped
  EXPECT_TRUE(chip.blank_pending);
  EXPECT_EQ(picture()[24 * W + 8], index_see_through);
  poke(2, 0x00);  // drawn, on see-through paper (its pattern is all ink)
  EXPECT_EQ(picture()[24 * W + 16], index_foreground);
  poke_pattern(0x800, pattern8{});
  poke(3, 0x00);
  EXPECT_EQ(picture()[24 * W + 24], index_see_through);
}

TEST_F(Tms9128nlTest, TextOverTheVideoStandsOnADarkBandClippedAtTheRightEdge) {
  text_mode();
  vdp.set_transparent_bg();
  vdp.video_repaint();
  const pattern8 p = video_test::pattern_for(4);
  poke_pattern(0x42 * 8, p);
  poke(40 + 5, 0x42);  // row 1, column 5
  for (int r = 0; r < 8; ++r)
    for (int i = 0; i < 8; ++i) EXPECT_EQ(picture()[(32 + r) * W + 48 + i], 0) << r << "," << i;
  poke(40 + 39, 0x42);  // the band of the last column would pass the row's end
  for (int r = 0; r < 8; ++r) EXPECT_EQ(picture()[(33 + r) * W + 0], index_see_through) << r;
}

TEST_F(Tms9128nlTest, ThePictureIsCopiedByPitchIntoAWiderOverlay) {
  game.width = 336;
  game.add_surface(SDL_PIXELFORMAT_INDEX8);
  game.active = 1;
  text_mode();
  poke_pattern(0x41 * 8, video_test::pattern_for(5));
  poke(959, 0x41);
  vdp.video_repaint();
  EXPECT_EQ(overlay_rows(W), picture_copy());
}

TEST_F(Tms9128nlTest, AnOverlayOfAnotherFormatIsRefusedWithOneLine) {
  game.bpp = 32;
  game.add_surface(SDL_PIXELFORMAT_ABGR8888);
  game.active = 1;
  SDL_Surface* s = game.surfaces[1];
  SDL_FillRect(s, nullptr, 0x12345678);
  text_mode();
  vdp.video_repaint();
  vdp.video_repaint();
  EXPECT_EQ(static_cast<Uint32*>(s->pixels)[0], 0x12345678u);
  EXPECT_EQ(test_log::logged_count("needs an 8-bit overlay"), 1u);
}

TEST_F(Tms9128nlTest, NoOverlayYetMeansNothingToDeliver) {
  SDL_Surface* overlay = game.surfaces[0];
  SDL_FillRect(overlay, nullptr, 0x5A);
  game.active = 5;  // the game has no overlay there yet
  text_mode();
  poke_pattern(0x41 * 8, video_test::pattern_for(5));
  poke(959, 0x41);
  vdp.video_repaint();
  video::set_game_link(nullptr);  // nor any game at all
  vdp.video_repaint();
  const tms_picture untouched = blank_picture(0x5A);
  for (int y = 0; y < H; ++y)
    ASSERT_EQ(0, std::memcmp(static_cast<const Uint8*>(overlay->pixels) + y * overlay->pitch, untouched.data(), W)) << y;
  EXPECT_FALSE(test_log::logged("needs an 8-bit overlay"));
  // The picture was kept: the first repaint with an overlay delivers it.
  video::set_game_link(&game);
  game.active = 0;
  vdp.video_repaint();
  EXPECT_NE(picture_copy(), untouched);
  EXPECT_EQ(overlay_rows(W), picture_copy());
}

// --- widening ---

struct widen_case {
  std::vector<Uint8> source;  // the first source pixels of a row
  std::vector<Uint8> wanted;  // the first overlay pixels
};

TEST_F(Tms9128nlTest, GraphicsTwoWidensFourPixelsIntoFive) {
  graphics_ii();
  const widen_case cases[] = {
      {{0, 255, 255, 255}, {0, 3, 255, 255, 255}},
      {{255, 0, 0, 0}, {255, 1, 0, 0, 0}},
      {{255, 255, 0, 0}, {255, 255, 2, 0, 0}},
      {{0, 0, 255, 0}, {0, 0, 2, 3, 0}},
      {{0, 0, 0, 255}, {0, 0, 0, 1, 255}},
      {{64, 0, 0, 0}, {64, 65, 0, 0, 0}},
      {{0, 64, 0, 0}, {0, 64, 65, 0, 0}},
      {{0, 0, 64, 0}, {0, 0, 64, 65, 0}},
      {{0, 0, 0, 64}, {0, 0, 0, 64, 65}},  // the backdrop group after it gives the edge colour
      // The dark red's edge: red before a backdrop group becomes the edge colour ...
      {{64, 64, 64, 64, 0, 0, 0, 0}, {64, 64, 64, 64, 65, 0, 0, 0, 0, 0}},
      {{64, 64, 64, 64, 0, 255, 64, 255}, {64, 64, 64, 64, 65, 0, 3, 64, 65, 255}},
      // ... unless the next group keeps none of its first choices.
      {{64, 64, 64, 64, 0, 255, 0, 255}, {64, 64, 64, 64, 64, 0, 3, 2, 1, 255}},
  };
  for (const widen_case& c : cases) {
    std::fill(chip.picture, chip.picture + W * H, 0);
    std::copy(c.source.begin(), c.source.end(), chip.picture + 50 * W);
    vdp.video_repaint();
    const tms_picture out = overlay_rows(W);
    const tms_picture got(out.begin() + 50 * W, out.begin() + 50 * W + std::ptrdiff_t(c.wanted.size()));
    EXPECT_EQ(got, c.wanted) << "source starts " << int(c.source[0]) << "," << int(c.source[1]);
  }
}

TEST_F(Tms9128nlTest, CompactGraphicsTwoAndTextAreCopiedUnwidened) {
  text_mode();
  std::fill(chip.picture + 60 * W, chip.picture + 61 * W, 255);
  chip.picture[60 * W + 1] = 0;
  vdp.video_repaint();
  EXPECT_EQ(overlay_rows(W), picture_copy());
  graphics_ii();
  vdp.set_compact();
  chip.picture[60 * W + 1] = 0;
  vdp.video_repaint();
  EXPECT_EQ(overlay_rows(W), picture_copy());
}

}  // namespace
