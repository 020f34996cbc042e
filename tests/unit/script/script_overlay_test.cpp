// The script overlay: its surface and offsets, the hand-over into the game's overlay in every mode,
// and the Lua functions that size and shape it and draw on it.
#include <gtest/gtest.h>

#include <memory>

#include "../video/fake_game.h"
#include "../video/video_test_support.h"
#include "engine_rig.h"
#include "video/game_link.h"
#include "video/lr_frame.h"
#include "video/overlay.h"

namespace {

using script_test::engine_rig;

// Test surfaces are owned through this deleter, so they are freed even when a failed ASSERT leaves
// a test early.
struct surface_free {
  void operator()(SDL_Surface* s) const { SDL_DestroySurface(s); }
};
using surface_ptr = std::unique_ptr<SDL_Surface, surface_free>;

Uint32& pixel(SDL_Surface* s, int x, int y) {
  return reinterpret_cast<Uint32*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x];
}
Uint8 byte_at(SDL_Surface* s, int x, int y) { return static_cast<uint8_t*>(s->pixels)[y * s->pitch + x]; }

// The rig is held by pointer so that it is built after the video fixture's SetUp and gone before
// its TearDown. Tests that need offsets or the video layer replace the 8 x 4 overlay with a larger
// one.
class ScriptOverlay : public video_test::VideoTest {
 protected:
  void SetUp() override {
    VideoTest::SetUp();
    rig = std::make_unique<engine_rig>();
    rig->set_overlay(8, 4);
    rig->start("");
  }
  void TearDown() override {
    rig.reset();
    VideoTest::TearDown();
  }
  SDL_Surface* overlay() { return rig->engine().overlay.surface; }
  bool hand_over(SDL_Surface* game) { return rig->table->blit_overlay(rig->table, game); }
  std::unique_ptr<engine_rig> rig;
};

struct mode_case {
  Uint8 mode;
  Uint32 in;         // a script overlay pixel (ABGR8888)
  Uint32 out;        // what reaches a 32-bit game overlay
  Uint32 kept;       // what the script overlay holds afterwards
};

TEST_F(ScriptOverlay, HandOverModesWithA32BitGameOverlay) {
  // Modes 1, 3 and 12 drop a pixel whose alpha is below 0x80, and mode 4 keeps it. Modes 3 and 12
  // also turn colour to grey: red 0xFF weighs 0.299 x 255 = 76, or 0x4C in the three channels,
  // with the alpha unchanged. The script's overlay is rewritten in place, so kept equals out in
  // these cases.
  const mode_case cases[] = {
      {1, 0x7F0000FF, 0, 0},                    {1, 0x800000FF, 0x800000FF, 0x800000FF},
      {4, 0x7F0000FF, 0x7F0000FF, 0x7F0000FF},  {3, 0x7F0000FF, 0, 0},
      {3, 0xFF0000FF, 0xFF4C4C4C, 0xFF4C4C4C},  {3, 0xC0FFFFFF, 0xC0FFFFFF, 0xC0FFFFFF},
      {12, 0x7FFFFFFF, 0, 0},                   {12, 0xFF0000FF, 0xFF4C4C4C, 0xFF4C4C4C},
  };
  for (const mode_case& c : cases) {
    for (const bool same_size : {true, false}) {
      rig->engine().overlay_mode = c.mode;
      surface_ptr game(SDL_CreateSurface(same_size ? 8 : 16, same_size ? 4 : 8, SDL_PIXELFORMAT_ABGR8888));
      // Filled with a value that no case expects, so a pixel that should become 0 must really be
      // written.
      SDL_FillRect(game.get(), nullptr, 0x01020304);
      SDL_FillRect(overlay(), nullptr, c.in);
      EXPECT_TRUE(hand_over(game.get()));
      EXPECT_EQ(pixel(game.get(), 1, 1), c.out) << int(c.mode) << " " << std::hex << c.in << " same " << same_size;
      // The far corner shows that a 16 x 8 game overlay is filled to its end from the 8 x 4 one.
      EXPECT_EQ(pixel(game.get(), game->w - 1, game->h - 1), c.out);
      EXPECT_EQ(pixel(overlay(), 1, 1), c.kept) << int(c.mode) << " " << std::hex << c.in;
    }
  }
}

TEST_F(ScriptOverlay, PackedEightBitHandOver) {
  rig->engine().overlay_mode = 0;
  surface_ptr game(SDL_CreateSurface(8, 4, SDL_PIXELFORMAT_INDEX8));
  pixel(overlay(), 0, 0) = 0xFF000000;  // opaque black: index 1, never 0
  pixel(overlay(), 1, 0) = 0x7FFFFFFF;  // alpha 127: transparent whatever the colour
  pixel(overlay(), 2, 0) = 0xFFFFFFFF;
  pixel(overlay(), 3, 0) = 0x80204060;  // R 0x60, G 0x40, B 0x20
  EXPECT_TRUE(hand_over(game.get()));
  EXPECT_EQ(byte_at(game.get(), 0, 0), 1);
  EXPECT_EQ(byte_at(game.get(), 1, 0), 0);
  EXPECT_EQ(byte_at(game.get(), 2, 0), 0xFF);
  // Red gives its top three bits, green its top two and blue its top three: 0x60 | 0x08 | 0x01 =
  // 0x69. An alpha of 0x80 is just enough for the pixel to count as drawn.
  EXPECT_EQ(byte_at(game.get(), 3, 0), (0x60 & 0xE0) | ((0x40 >> 3) & 0x18) | (0x20 >> 5));
  surface_ptr other(SDL_CreateSurface(16, 4, SDL_PIXELFORMAT_INDEX8));
  // The packed hand-over does not scale: a game overlay of another width is refused, without a
  // message.
  EXPECT_FALSE(hand_over(other.get()));
  EXPECT_TRUE(rig->printed.empty());
}

TEST_F(ScriptOverlay, PackedModeOntoA32BitGameOverlayIsReportedAtEveryFrame) {
  surface_ptr game(SDL_CreateSurface(8, 4, SDL_PIXELFORMAT_ABGR8888));
  // The overlay mode is left as the rig starts it, and the message shows that this is the packed
  // one.
  EXPECT_FALSE(hand_over(game.get()));
  EXPECT_FALSE(hand_over(game.get()));
  EXPECT_EQ(rig->printed, std::vector<std::string>(2, "FLARN: qvx_srf32_to_srf8 surfaces are mismatched...."));
}

TEST_F(ScriptOverlay, AnUnchangedFrameMarksTheGameOverlayClean) {
  video_test::fake_game game;
  // The display works with the fake game through this link, and game is a local, so
  // shutdown_display() has to come before the test ends.
  video::set_game_link(&game);
  ASSERT_TRUE(video::lr_init_display());
  rig->set_overlay(320, 240);
  rig->engine().overlay_mode = 1;
  surface_ptr game_overlay(SDL_CreateSurface(320, 240, SDL_PIXELFORMAT_ABGR8888));
  pixel(overlay(), 5, 5) = 0xFF00FF00;
  // One frame is a hand-over into the game's overlay, then vid_blit, which brings it to the video
  // layer's own surface.
  hand_over(game_overlay.get());
  video::vid_blit(game_overlay.get());
  EXPECT_EQ(pixel(video::overlay_surface(), 5, 5), 0xFF00FF00u);
  // Nothing new from the script: the game overlay is declared clean and not copied again, so a
  // change made behind the engine's back does not show.
  pixel(game_overlay.get(), 6, 6) = 0xFFFFFFFF;
  hand_over(game_overlay.get());
  video::vid_blit(game_overlay.get());
  EXPECT_EQ(pixel(video::overlay_surface(), 6, 6), 0u);
  // A drawn pixel is no clean frame.
  pixel(overlay(), 7, 7) = 0xFF0000FF;
  hand_over(game_overlay.get());
  video::vid_blit(game_overlay.get());
  EXPECT_EQ(pixel(video::overlay_surface(), 7, 7), 0xFF0000FFu);
  video::shutdown_display();
}

TEST_F(ScriptOverlay, SurfaceOffsetsAndThePictureCopy) {
  script_engine& e = rig->engine();
  rig->set_overlay(320, 240);
  // The offset is the overlay's side over the screen's, 320 / 640 = 0.5, while the ratio is the
  // disc picture's side over the overlay's, 640 / 320 = 2.
  EXPECT_DOUBLE_EQ(e.geometry.draw_offset_x, 0.5);
  EXPECT_DOUBLE_EQ(e.geometry.draw_offset_y, 0.5);
  EXPECT_DOUBLE_EQ(e.geometry.picture_ratio_x, 2.0);
  EXPECT_EQ(e.pictures.width(), 640);
  EXPECT_EQ(e.pictures.height(), 480);
  const std::optional<yuv_sample> made = e.pictures.at(7, 7);
  ASSERT_TRUE(made);
  // A new picture copy is black: luma 0 with chroma at its middle, 128.
  EXPECT_EQ(made->y, 0);
  EXPECT_EQ(made->u, 128);
  // The same size keeps the drawing but still follows a new disc picture size.
  pixel(overlay(), 3, 3) = 0xFF123456;
  rig->vldp_player.width = 720;
  rig->set_overlay(320, 240);
  EXPECT_EQ(pixel(overlay(), 3, 3), 0xFF123456u);
  EXPECT_EQ(e.pictures.width(), 720);
  // 720 / 320 = 2.25: the ratio follows the disc picture although the overlay keeps its surface.
  EXPECT_DOUBLE_EQ(e.geometry.picture_ratio_x, 2.25);
  rig->set_overlay(640, 480);
  EXPECT_EQ(pixel(overlay(), 3, 3), 0u);
  // The disc picture is 720 wide by now, so an offset of 1.0 shows that it is taken from the 640 x
  // 480 screen.
  EXPECT_DOUBLE_EQ(e.geometry.draw_offset_x, 1.0);
  EXPECT_EQ(rig->run("return overlayGetWidth() .. 'x' .. overlayGetHeight()"), "640x480");
}

TEST_F(ScriptOverlay, SizeRuleDepthAndLayering) {
  rig->run(
      "setOverlaySize(4, 640, 0) setOverlaySize(4, 'a', 2) setOverlaySize(4) setOverlaySize(5) "
      "setOverlaySize(1) setOverlaySize(4, 400, 300) setOverlayResolution(400, 300) overlaySetResolution(1, 2, 3) "
      "setOverlaySize(4, 5000, 300)");
  EXPECT_EQ(rig->size_modes, (std::vector<int>{4, 1, 4, 4}));
  // The 400 x 300 size arrives twice, from setOverlaySize and from setOverlayResolution. The side
  // of 0, the string and the three-argument overlaySetResolution leave neither a size nor a
  // message; the side of 5000 is reported.
  EXPECT_EQ(rig->custom_sizes, (std::vector<std::pair<int, int>>{{400, 300}, {400, 300}}));
  EXPECT_EQ(rig->printed, std::vector<std::string>{"FLARN: setOverlaySize: 5000x300 is not an overlay size (sides 1 to 4096)"});
  script_engine& e = rig->engine();
  // Mode 0 has no monochrome form and stays as it is; mode 1 becomes 3 and goes back.
  e.overlay_mode = 0;
  rig->run("overlaySetMonochrome(true)");
  EXPECT_EQ(e.overlay_mode, 0);
  e.overlay_mode = 1;
  rig->run("overlaySetMonochrome(true)");
  EXPECT_EQ(e.overlay_mode, 3);
  rig->run("overlaySetMonochrome(false)");
  EXPECT_EQ(e.overlay_mode, 1);
  rig->run("setOverlayFullAlpha() overlaySetMonochrome(1)");
  EXPECT_EQ(e.overlay_mode, 12);
  EXPECT_EQ(rig->run("local on, text = setOverlayOnTop(true) return tostring(on) .. ' ' .. text"), "false 0");
  EXPECT_EQ(rig->run("local on, text = setOverlayOnTop() return tostring(on) .. ' ' .. text"), "false 0");
}

// Shapes: the plotted value is the opaque foreground colour, or 0 with the colour-key flag clear.
TEST_F(ScriptOverlay, ShapesAndColours) {
  rig->run("colorForeground(300, -1, 0.9) overlayPlot(1, 1)");
  // Channels lose their fraction and wrap at 256: 300 becomes 44 (0x2C), -1 becomes 255 and 0.9
  // becomes 0. The plot is opaque although the stored alpha is 0.
  EXPECT_EQ(pixel(overlay(), 1, 1), 0xFF00FF2Cu);
  const SDL_Color fg = rig->engine().colours.foreground;
  EXPECT_EQ(fg.a, 0);
  rig->run("colorForeground(1, 2, 3, 'x')");
  EXPECT_EQ(rig->engine().colours.foreground.a, 0);
  rig->run("colorForeground(1, 2, 3, 200) colorForeground(9, 9)");
  EXPECT_EQ(rig->engine().colours.foreground.r, 1);
  EXPECT_EQ(rig->engine().colours.foreground.a, 200);
  // The second line writes 0 over columns 0 to 4 of the first, so columns 5 to 7 keep the colour.
  // The two plots lie outside the 8 x 4 overlay and are dropped.
  rig->run("overlayLine(0, 0, 7, 0) drawTransparent(true) overlayLine(0, 0, 4, 0) overlayPlot(-1, 5) overlayPlot(8, 5)");
  for (int x = 0; x < 8; ++x) EXPECT_EQ(pixel(overlay(), x, 0), x <= 4 ? 0u : 0xFF030201u) << x;
  rig->run("drawTransparent(false) colorBackground(10, 20, 30, 40) overlayClear()");
  // Clearing keeps the background's own alpha, 40 or 0x28, where shapes are drawn with 0xFF.
  EXPECT_EQ(pixel(overlay(), 5, 3), 0x281E140Au);
  rig->run("colorBackground(0, 0, 0) overlayClear() overlayBox(0, 0, 7, 3) overlayCircle(4, 2, 1) overlayEllipse(0, 0, 0, 0)");
  // Box corners are inclusive: (7, 3) is the last pixel of the overlay.
  EXPECT_EQ(pixel(overlay(), 7, 3), 0xFF030201u);
  EXPECT_EQ(pixel(overlay(), 4, 2), 0xFF030201u);
  EXPECT_EQ(pixel(overlay(), 3, 2), 0u);
  EXPECT_TRUE(rig->printed.empty());
  // Huge, infinite and not-a-number coordinates draw what falls on the overlay and no more.
  rig->run("overlayLine(-1e300, 1, 1e300, 1) overlayCircle(0/0, 1, 1e12) overlayEllipse(-1/0, 0, 1/0, 3) overlayPlot(0/0, 0/0)");
  EXPECT_EQ(pixel(overlay(), 3, 1), 0xFF030201u);
}

TEST_F(ScriptOverlay, ShapeCallsOfTheWrongShapeEndTheRun) {
  rig->run("overlayPlot(1) overlayLine(1, 2, 3) overlayBox(1, 2, 3, 4, 5) overlayCircle('a', 1, 1) overlayEllipse()");
  EXPECT_EQ(rig->printed, (std::vector<std::string>{"FLARN: Failed to draw overlayPlot", "FLARN: Failed to draw overlayLine",
                                                     "FLARN: Failed to draw overlayBox", "FLARN: Failed to draw overlayCircle",
                                                     "FLARN: Failed to draw overlayEllipse"}));
  EXPECT_EQ(rig->quit_requests, 5);
  // Apart from the plot, these calls pass over bad arguments in silence. Had drawTransparent(1)
  // counted as true, the plot would write 0; white shows that the start colour is still in place.
  rig->run("overlayPlot('3', '2') colorForeground() drawTransparent(1) overlayPrint(1) overlayBanner()");
  EXPECT_EQ(rig->printed.size(), 5u);
  EXPECT_EQ(pixel(overlay(), 3, 2), 0xFFFFFFFFu) << "numeric strings are numbers";
}

TEST_F(ScriptOverlay, TextThroughTheVideoLayer) {
  rig->run("overlayPrint(10.9, 20, 'A', {color = {255, 0, 0}}) overlayPrint(1, 2, 42) overlayPrint(1, 2, 'x', 5)");
  // Positions lose their fraction, 10.9 to 10, and the number 42 is drawn as text. A fourth
  // argument, table or number, does not stop the call.
  EXPECT_EQ(rig->calls, (std::vector<std::string>{"draw 10,20 A", "draw 1,2 42", "draw 1,2 x"}));
}

// The host's text drawing as a pen that marks, in white, the point where each line of text starts.
void mark_line_start(const char*, int x, int y, SDL_Surface* surface, SDL_Color, bool) {
  pixel(surface, x, y) = 0xFFFFFFFF;
}

TEST_F(ScriptOverlay, TheBannerLineIsDrawnOverTheHandedOverOverlay) {
  video_test::fake_game game;
  video::set_game_link(&game);
  ASSERT_TRUE(video::lr_init_display());
  // Set before the first frame, so that a banner shows as one white pixel whose place tells its
  // line.
  rig->host.draw_string = mark_line_start;
  rig->set_overlay(320, 240);
  rig->engine().overlay_mode = 1;
  surface_ptr game_overlay(SDL_CreateSurface(320, 240, SDL_PIXELFORMAT_ABGR8888));
  const auto frame = [&] {
    hand_over(game_overlay.get());
    video::vid_blit(game_overlay.get());
  };
  // A one-letter line 47% down (the default) starts at (157, 112); the script drew green there.
  pixel(overlay(), 157, 112) = 0xFF00FF00;
  // Row 120 is 50% of 240 rows; the default of 47% gives 112.8, cut to 112.
  pixel(overlay(), 157, 120) = 0xFF00FF00;
  frame();
  EXPECT_EQ(pixel(video::overlay_surface(), 157, 112), 0xFF00FF00u);
  // Too long a text, and lines out of range, which keep the default.
  rig->run("overlayBanner(string.rep('b', 61))");
  frame();
  EXPECT_EQ(pixel(video::overlay_surface(), 157, 112), 0xFF00FF00u) << "a 61-byte banner is refused";
  for (const char* call : {"overlayBanner('x', 0)", "overlayBanner('x', 96)", "overlayBanner('x')"}) {
    // srtClear() takes the last banner away and the frame brings the script's green back, so white
    // after the next call comes from that call's banner.
    rig->run("srtClear()");
    frame();
    EXPECT_EQ(pixel(video::overlay_surface(), 157, 112), 0xFF00FF00u);
    // The script changed nothing, yet the frame the banner first shows is copied: it lies over the
    // script's own pixel.
    rig->run(call);
    frame();
    EXPECT_EQ(pixel(video::overlay_surface(), 157, 112), 0xFFFFFFFFu) << call;
    EXPECT_EQ(pixel(rig->engine().overlay.surface, 157, 112), 0xFF00FF00u) << "the script's overlay keeps its pixel";
  }
  rig->run("overlayBanner('x', 50.9)");
  frame();
  EXPECT_EQ(pixel(video::overlay_surface(), 157, 112), 0xFF00FF00u) << "the old line is gone";
  EXPECT_EQ(pixel(video::overlay_surface(), 157, 120), 0xFFFFFFFFu) << "line 50: row 120";
  EXPECT_TRUE(rig->printed.empty());
  video::shutdown_display();
}

}  // namespace
