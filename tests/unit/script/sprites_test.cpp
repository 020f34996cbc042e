// Sprites through scripts: creating them from files and bytes, indexes that are never reused, the
// invalid-sprite report, drawing with offsets, transforms rebuilt through a full turn, and
// animation from a GIF (made with ffmpeg) on the emulated clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine_rig.h"
#include "script/host_sprites.h"
#include "support/test_pictures.h"

namespace {

using script_test::engine_rig;

Uint32& pixel(SDL_Surface* s, int x, int y) {
  return reinterpret_cast<Uint32*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x];
}

// A PNG of w x h opaque pixels of one colour (ABGR8888 value), with a black left column.
std::string write_png(const std::string& path, int w, int h, Uint32 colour) {
  // The black column is drawn over the fill and is the part that the colour key hides, so an
  // unscaled sprite shows its colour one pixel right of where it starts.
  SDL_Surface* s = SDL_CreateSurface(w, h, SDL_PIXELFORMAT_ABGR8888);
  SDL_FillRect(s, nullptr, colour);
  const SDL_Rect column{0, 0, 1, h};
  SDL_FillRect(s, &column, 0xFF000000);
  EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0) << SDL_GetError();
  SDL_DestroySurface(s);
  return path;
}

// The box around the overlay's pixels equal to the colour.
SDL_Rect box_of(SDL_Surface* s, Uint32 colour) {
  int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x)
      if (pixel(s, x, y) == colour) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

::testing::AssertionResult same(const SDL_Rect& a, const SDL_Rect& b) {
  // A failure prints the first rectangle, so the measured box is passed first and the expected one
  // second.
  if (a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a.x << "," << a.y << " " << a.w << "x" << a.h;
}

// The two pictures are written to the rig's directory but not loaded, so each test decides which
// index a sprite gets.
class Sprites : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.set_overlay(320, 240);
    rig.start("");
    red = write_png(rig.dir + "/red.png", 64, 64, 0xFF0000FF);
    strip = write_png(rig.dir + "/strip.png", 100, 20, 0xFF00FF00);
  }
  SDL_Surface* overlay() { return rig.engine().overlay.surface; }
  qvx_sprite& sprite(int i) { return rig.engine().sprites.records[size_t(i)]; }
  std::string load(const std::string& path) { return rig.run("return spriteLoad('" + path + "')"); }
  engine_rig rig;
  std::string red, strip;
};

TEST_F(Sprites, IndexesAreNeverReused) {
  EXPECT_EQ(rig.run("return spriteGetWidth(0)"), "-1") << "the one empty record before the first load";
  EXPECT_EQ(rig.printed, std::vector<std::string>{"FLARN: Call on invalid Sprite: qvx_sprite_width()"});
  rig.printed.clear();
  // The first load fills the empty record 0. After four loads and one unload the next index is 4,
  // not the freed 3.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(load(red), std::to_string(i));
  rig.run("spriteUnload(3)");
  EXPECT_EQ(load(red), "4");
  EXPECT_EQ(rig.run("return spriteGetWidth(3)"), "-1");
  rig.run("spriteUnload(3) spriteDraw(0, 0, 3)");
  EXPECT_TRUE(rig.printed.empty()) << "the invalid-sprite report is made once per run";
  EXPECT_EQ(rig.run("return spriteLoad(5)"), "-1");
  EXPECT_EQ(rig.run("return spriteLoadData('')"), "-1");
  EXPECT_TRUE(rig.printed.empty());
  EXPECT_EQ(rig.run("return spriteLoadData('not a picture')"), "-1");
  EXPECT_EQ(rig.printed, std::vector<std::string>{"FLARN: Unable to load data as a sprite"});
}

TEST_F(Sprites, CreatorsAndTheirRecords) {
  EXPECT_EQ(load(red), "0");
  EXPECT_EQ(sprite(0).flags, SPRITE_TRANSFORMABLE);
  EXPECT_EQ(rig.run("return spriteGetWidth(0) .. ' ' .. spriteGetHeight(0) .. ' ' .. spriteFrameWidth(0) .. ' ' .. spriteGetFrames(0)"),
            "64 64 0 0");
  EXPECT_EQ(sprite(0).display->format->format, overlay()->format->format);
  // The setting stays on the engine and marks the sprite loaded while it holds, so it is switched
  // off again before the strip is loaded.
  rig.run("drawTransparent(true)");
  EXPECT_EQ(load(red), "1");
  EXPECT_EQ(sprite(1).flags, SPRITE_TRANSFORMABLE | SPRITE_NO_REKEY);
  rig.run("drawTransparent(false)");
  EXPECT_EQ(rig.run("return spriteLoadFrames(3, '" + strip + "')"), "2");
  // The frame width is a whole division, 100 / 3 = 33, so the last column of the strip belongs to
  // no frame.
  EXPECT_EQ(rig.run("return spriteFrameWidth(2) .. ' ' .. spriteGetFrames(2)"), "33 3");
  EXPECT_EQ(sprite(2).flags, 0);
  std::ifstream file(red, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), {});
  // A PNG holds zero bytes, so it is pushed with its length and handed over as a global instead of
  // being written into the script text.
  lua_pushlstring(rig.engine().lua, bytes.data(), bytes.size());
  lua_setglobal(rig.engine().lua, "png");
  EXPECT_EQ(rig.run("return spriteLoadData(png)"), "3");
  EXPECT_EQ(rig.run("return spriteGetWidth(3)"), "64");
  EXPECT_TRUE(rig.printed.empty());
  for (const int n : {1, 513}) {
    rig.run("spriteLoadFrames(" + std::to_string(n) + ", 'nowhere.png')");
    EXPECT_EQ(rig.printed.back(), "FLARN: Failed loading animation strip nowhere.png with " + std::to_string(n) + " frames!");
  }
  rig.run("spriteLoadFrames('x')");
  EXPECT_EQ(rig.printed.back(), "FLARN: spriteLoadFrames Failed!");
  EXPECT_EQ(load(rig.dir + "/missing.png"), "-1");
  EXPECT_EQ(rig.printed.back(), "FLARN: Unable to load sprite " + rig.dir + "/missing.png!");
}

// A 1 x 1 PNG that declares itself 100000 x 100000 pixels is refused before it is decoded.
TEST_F(Sprites, PictureBombsAreRefused) {
  // The explicit length of 29 keeps the zero bytes: 8 of signature, 4 of chunk length, 4 of chunk
  // name and 13 of header data. Width and height are both 0x000186A0 = 100000.
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\x01\x86\xa0\0\x01\x86\xa0\x08\x06\0\0\0", 29);
  png += std::string(4, '\0');
  std::ofstream(rig.dir + "/bomb.png", std::ios::binary) << png;
  EXPECT_EQ(load(rig.dir + "/bomb.png"), "-1");
  lua_pushlstring(rig.engine().lua, png.data(), png.size());
  lua_setglobal(rig.engine().lua, "bomb");
  EXPECT_EQ(rig.run("return spriteLoadData(bomb)"), "-1");
  // A broken file would give -1 as well, so the log is searched for the size as the reason.
  bool warned = false;
  for (const test_log::log_line& line : rig.log.lines())
    warned |= line.text.find("Image " + rig.dir + "/bomb.png: the picture is larger than 4096x4096 pixels") != std::string::npos;
  EXPECT_TRUE(warned);
}

// Offsets of 0.5 (a 320 x 240 overlay on a 640 x 480 screen) and of 1.0 (640 x 480).
TEST_F(Sprites, DrawPositionsGetTheOffsetsAdded) {
  load(red);
  // 10 + 0.5 is cut to 10, where the keyed black column lies, and the 63 red columns start at 11.
  rig.run("spriteDraw(10, 20, 0)");
  EXPECT_TRUE(same(box_of(overlay(), 0xFF0000FF), {11, 20, 63, 64})) << "the black column is at x 10";
  EXPECT_EQ(pixel(overlay(), 10, 20), 0u) << "black is the colour key";
  SDL_FillRect(overlay(), nullptr, 0);
  // The second pair of numbers is a corner, not a size: 10 to 19 inclusive is 10 pixels.
  rig.run("spriteDraw(10, 10, 19, 19, 0)");
  // Scaled draws sample the middle of each source run, so the black column drops out here.
  EXPECT_TRUE(same(box_of(overlay(), 0xFF0000FF), {10, 10, 10, 10})) << "the 10 x 10 rectangle at (10, 10)";
  SDL_FillRect(overlay(), nullptr, 0);
  rig.run("spriteDraw(10.7, 10, 0)");
  EXPECT_EQ(box_of(overlay(), 0xFF0000FF).x, 12) << "10.7 + 0.5 truncates to 11, the black column";
  SDL_FillRect(overlay(), nullptr, 0);
  // The fraction goes before the 0.5 is added, so the sprite starts at 10.5, cut to 10, and its
  // red at 11.
  rig.run("spriteDrawGrid(10.7, 10, 0, 0, 0, 64, 64)");
  EXPECT_EQ(box_of(overlay(), 0xFF0000FF).x, 11) << "the grid truncates 10.7 first";
  SDL_FillRect(overlay(), nullptr, 0);
  rig.set_overlay(640, 480);
  rig.run("spriteDraw(10, 10, 19, 19, 0)");
  // The start moves to 11 but the far edge stays: 11 + 9 = 20, as 10 + 10 before. The larger
  // offset moves the near corner alone, so the rectangle shrinks.
  EXPECT_TRUE(same(box_of(overlay(), 0xFF0000FF), {11, 11, 9, 9})) << "offsets of 1.0: 9 x 9 at (11, 11)";
  SDL_FillRect(overlay(), nullptr, 0);
  rig.run("spriteDraw(10, 20, 0) spriteDraw(100, 100, 109, 109, 0)");
  EXPECT_EQ(box_of(overlay(), 0xFF0000FF).x, 12);
  EXPECT_EQ(box_of(overlay(), 0xFF0000FF).y, 21);
  EXPECT_TRUE(rig.printed.empty());
}

TEST_F(Sprites, CentredDrawsAndMisshapenCalls) {
  // A 31 x 21 sprite centred at (100, 100) with offsets 0.5: (84, 89) after truncation.
  const std::string small = write_png(rig.dir + "/small.png", 31, 21, 0xFFFF0000);
  load(small);
  rig.run("spriteDraw(100, 100, true, 0)");
  // Column 84 is the keyed black one, so blue starts at 85.
  EXPECT_EQ(box_of(overlay(), 0xFFFF0000).x, 85);
  EXPECT_EQ(box_of(overlay(), 0xFFFF0000).y, 89);
  rig.run("spriteDraw(100, 100, 'yes', 0)");
  EXPECT_EQ(rig.printed, std::vector<std::string>{"FLARN: Call on invalid Sprite: qvx_sprite_draw()"});
  rig.run("spriteDraw(1, 0)");
  EXPECT_EQ(rig.printed.back(), "FLARN: spriteDraw Failed!");
  // A cell of 40 x 40 passes the edges of the 31 x 21 picture.
  rig.run("spriteDrawGrid(1, 1, 0, 0, 0, 40, 40)");
  EXPECT_EQ(rig.printed.back(), "FLARN: Out of bound sprite dimensions given in spriteDrawGrid");
  // The extreme numbers below must be clipped or dropped without a report, so the count is taken
  // before them.
  const size_t reports = rig.printed.size();
  rig.run("spriteDraw(1e300, -1e300, 0) spriteDraw(-1/0, 0/0, 1/0, 5, 0) spriteDrawGrid(0, 0, 0, -2147483648, 0, 10, 10)");
  rig.run("spriteDraw(-1e9, -1e9, 1e9, 1e9, 0)");
  EXPECT_EQ(rig.printed.size(), reports);
  EXPECT_EQ(pixel(overlay(), 300, 200), 0xFFFF0000u) << "a huge rectangle covering the overlay fills it";
}

TEST_F(Sprites, TransformsRebuildThroughAFullTurn) {
  load(red);
  rig.run("spriteRotate(0, 0)");
  // A rebuild through the turning path adds two pixels, 64 to 66, even at angle 0.
  EXPECT_EQ(rig.run("return spriteGetWidth(0)"), "66");
  rig.run("spriteRotate(370, 0)");
  // Angles are reduced by whole turns and keep their sign: 370 becomes 10, and -30 below stays
  // -30.
  EXPECT_DOUBLE_EQ(sprite(0).angle, 10.0);
  rig.run("spriteRotate(-30, 0)");
  EXPECT_DOUBLE_EQ(sprite(0).angle, -30.0);
  rig.run("spriteScale(2, 0.5, 0)");
  EXPECT_EQ(sprite(0).scale_y, 0.5);
  rig.run("spriteRotateAndScale(359.9995, 0.5, 0)");
  // 64 x 0.5 = 32 without the two extra pixels, so the picture was zoomed and not turned.
  EXPECT_EQ(rig.run("return spriteGetWidth(0)"), "32") << "a turn of 0.0005 leaves only the zoom";
  // Strips and text do not turn; spriteQuality rebuilds them all the same.
  rig.run("spriteLoadFrames(2, '" + write_png(rig.dir + "/sq.png", 64, 64, 0xFF00FF00) + "')");
  // Both calls leave the strip 64 wide; spriteQuality then rebuilds it through the turning path
  // and it grows to 66.
  rig.run("spriteRotate(45, 1) spriteScale(3, 1)");
  EXPECT_EQ(rig.run("return spriteGetWidth(1)"), "64");
  rig.run("spriteQuality(1, 1)");
  EXPECT_EQ(rig.run("return spriteGetWidth(1) .. ' ' .. spriteGetHeight(1)"), "66 66");
  // A zoom whose picture would pass the cap leaves the sprite without a display, with a log line.
  rig.run("spriteScale(1000, 0)");
  // 64 x 1000 would be 64000 pixels wide. The record stays, but without a display it counts as
  // invalid.
  EXPECT_EQ(sprite(0).display, nullptr);
  EXPECT_EQ(rig.run("return spriteGetWidth(0)"), "-1");
  EXPECT_TRUE(rig.printed.back().find("Call on invalid Sprite") != std::string::npos);
  rig.run("spriteScale(0/0, 1/0, 0) spriteRotate(1/0, 0) spriteRotateAndScale(0/0, -1e308, 1e308, 0)");
  rig.run("spriteRotateAndScale(0/0, 0/0, 0/0, 0)");
  // A sprite that lost its display can be rebuilt, so the source picture must be kept apart from
  // the display.
  EXPECT_NE(sprite(0).display, nullptr) << "not a number zooms by the smallest factor";
}

TEST_F(Sprites, BlendingAndRekeyingTakeEffectAsTheySay) {
  load(write_png(rig.dir + "/half.png", 16, 16, 0x800000FF));
  SDL_FillRect(overlay(), nullptr, 0xFF00FF00);
  rig.run("spriteDraw(0, 0, 0)");
  EXPECT_EQ(pixel(overlay(), 5, 5), 0x800000FFu) << "no blending before the flag: the pixel is copied";
  SDL_FillRect(overlay(), nullptr, 0xFF00FF00);
  // The flag is cleared in the same run, so the next draw shows whether the surface follows it at
  // once.
  rig.run("spriteBlend(true, 0) spriteDraw(0, 0, 0) spriteBlend(false, 0)");
  const Uint32 blended = pixel(overlay(), 5, 5);
  EXPECT_NE(blended, 0x800000FFu);
  SDL_FillRect(overlay(), nullptr, 0xFF00FF00);
  rig.run("spriteDraw(0, 0, 0)");
  EXPECT_EQ(pixel(overlay(), 5, 5), blended) << "the surface keeps blending until it is rebuilt";
  rig.run("spriteResetColorKey(true, 0)");
  EXPECT_TRUE(sprite(0).flags & SPRITE_REKEY);
  Uint32 key = 0;
  // The angle stays 0, but the call rebuilds the display, so the key is asked of a new surface.
  rig.run("spriteRotate(0, 0)");
  EXPECT_TRUE(SDL_GetSurfaceColorKey(sprite(0).display, &key));
  rig.run("spriteResetColorKey('x', 0)");
  EXPECT_EQ(rig.printed.back(), "FLARN: Call on invalid Sprite: qvx_sprite_color_rekey()");
}

TEST_F(Sprites, StripFrames) {
  rig.run("spriteLoadFrames(2, '" + write_png(rig.dir + "/two.png", 40, 10, 0xFF0000FF) + "')");
  // Nothing has been turned yet, so there is no frame surface to draw.
  rig.run("spriteDrawRotatedFrame(50, 50, 0)");
  EXPECT_EQ(rig.printed.back(), "FLARN: Call on invalid Sprite: qvx_sprite_animate_rotated()");
  rig.run("spriteDrawFrame(100, 100, 0, 0) spriteDrawFrame(200, 100, 3, 0)");
  // Both draw the first frame: its black column, then 19 red columns.
  EXPECT_EQ(box_of(overlay(), 0xFF0000FF).x, 101);
  EXPECT_EQ(pixel(overlay(), 219, 105), 0xFF0000FFu);
  // The picture is red from column 20 on as well, so red at 220 would mean that the draw ran into
  // the second frame.
  EXPECT_EQ(pixel(overlay(), 220, 105), 0u);
  rig.run("spriteRotateFrame(90, 2, 0) spriteDrawRotatedFrame(50, 50, 0)");
  ASSERT_NE(sprite(0).frame_surface, nullptr);
  // A quarter turn of 20 x 10: cos(270 degrees) is not exactly 0, so each half rounds up one more.
  EXPECT_EQ(sprite(0).frame_surface->w, 12);
  EXPECT_EQ(sprite(0).frame_surface->h, 22);
  rig.run("spriteRotateFrame(0, 1, 9)");
  rig.run("spriteRotateFrame(0, 1)");
  EXPECT_EQ(rig.printed.back(), "FLARN: spriteRotateFrame Failed!");
  load(red);
  rig.run("spriteRotateFrame(0, 1, 1)");
  EXPECT_EQ(rig.printed.back(), "FLARN: spriteRotateFrame: sprite has no frames!");
  // No expectation follows: drawing a frame of a plain picture just has to return.
  rig.run("spriteDrawFrame(0, 0, 1, 1)");
}

class AnimatedSprites : public Sprites {
 protected:
  void SetUp() override {
    Sprites::SetUp();
    std::string error;
    // The GIF goes into the rig's directory, so the base SetUp runs first. Its frames are red,
    // green, blue and white, in that order, which lets shown() tell them apart by one pixel.
    gif = rig.dir + "/colours.gif";
    ASSERT_TRUE(test_media::make_colour_gif(gif, 8, 8, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}},
                                            10, rig.dir + "/ffmpeg.log", error))
        << error;
  }
  // The colour the sprite's display shows, as the dominant channel.
  char shown(int s) {
    SDL_Surface* d = sprite(s).display;
    SDL_LockSurface(d);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(pixel(d, d->w / 2, d->h / 2), d->format, &r, &g, &b);
    SDL_UnlockSurface(d);
    // White is tested first, as it also passes the red test. The threshold of 128 leaves room for
    // palette colours that are not exact, and a pixel that passes none of the tests counts as
    // blue.
    return r > 128 && g > 128 ? 'w' : r > 128 ? 'r' : g > 128 ? 'g' : 'b';
  }
  std::string gif;
};

TEST_F(AnimatedSprites, DrawsPassWholeDelaysAndCarryTheRest) {
  EXPECT_EQ(load(gif), "0");
  const qvx_sprite& s = sprite(0);
  ASSERT_NE(s.animation, nullptr);
  ASSERT_EQ(s.animation->count, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(s.animation->delays[i], 100);
  EXPECT_EQ(rig.run("return spriteGetFrames(0)"), "0");
  rig.run("spriteAnimPlay(0) spriteAnimLoop(true, 0)");
  rig.advance_ms(250);
  rig.run("spriteDraw(0, 0, 0)");
  // Two delays of 100 ms pass, for frames 0 and 1, and the remaining 50 ms count towards frame 2.
  EXPECT_EQ(rig.run("return spriteAnimGetFrame(0)"), "2");
  EXPECT_EQ(s.elapsed_ms, 50);
  EXPECT_EQ(shown(0), 'b');
  rig.advance_ms(250);
  rig.run("spriteDraw(0, 0, 0)");
  // 50 + 250 = 300: frames 2 and 3 take 100 each, and the last 100 stay with frame 0, since a
  // frame gives way when its time is more than its delay, not equal to it.
  EXPECT_EQ(rig.run("return spriteAnimGetFrame(0)"), "0") << "looping: 2, 3, then 0 again";
  EXPECT_EQ(s.elapsed_ms, 100) << "a frame is shown while its time does not pass its delay";
  EXPECT_EQ(shown(0), 'r');
  // Undrawn, a playing sprite waits; the next draw catches up on ten seconds at once.
  rig.advance_ms(10000);
  EXPECT_EQ(rig.run("return spriteAnimGetFrame(0)"), "0");
  // 100 + 10000 = 10100 passes 100 delays, which is 25 full rounds of four frames, so the frame is
  // 0 again with 100 ms left.
  rig.run("spriteDraw(0, 0, 0)");
  EXPECT_EQ(rig.run("return spriteAnimGetFrame(0)"), "0");
  EXPECT_EQ(s.elapsed_ms, 100);
}

TEST_F(AnimatedSprites, AnAnimationWithoutLoopStopsOnItsLastFrame) {
  load(gif);
  // Frames run from 0 to 3: 4 is out of range and raises no report, as the check of printed below
  // shows.
  rig.run("spriteAnimSetFrame(4, 0) spriteAnimSetFrame(1, 0)");
  EXPECT_EQ(rig.run("return spriteAnimGetFrame(0)"), "1");
  EXPECT_EQ(shown(0), 'r') << "the picture waits for the next frame change";
  rig.run("spriteAnimPlay(0)");
  EXPECT_EQ(rig.run("return spriteAnimIsPlaying(0)"), "true");
  rig.advance_ms(1000);
  // One second is more than the steps from frame 1 to 3 need; without the loop the animation stops
  // there.
  rig.run("spriteDraw(0, 0, 0)");
  EXPECT_EQ(rig.run("return spriteAnimGetFrame(0) .. ' ' .. tostring(spriteAnimIsPlaying(0))"), "3 false");
  EXPECT_EQ(shown(0), 'w');
  rig.run("spriteRotate(0, 0)");
  EXPECT_EQ(shown(0), 'r') << "a transform rebuilds from the first frame";
  EXPECT_TRUE(rig.printed.empty());
  load(red);
  // A plain picture has no animation, and the second call adds no second report.
  rig.run("spriteAnimPlay(1) spriteAnimPlay(1)");
  EXPECT_EQ(rig.printed, std::vector<std::string>{"FLARN: Call on invalid Animation: qvx_sprite_play()"});
  rig.run("spriteAnimPlay() spriteAnimPause('a') spriteAnimLoop(1, 0)");
  EXPECT_EQ(rig.printed.back(), "FLARN: spriteAnimLoop Failed!");
  EXPECT_EQ(rig.run("return spriteAnimIsPlaying()"), "true");
  EXPECT_EQ(rig.run("return spriteAnimGetFrame({})"), "-1");
}

// A looping animation whose delays are all 0 moves at most one frame per draw.
TEST_F(AnimatedSprites, ZeroDelaysPassOneFramePerDraw) {
  load(gif);
  qvx_sprite& s = sprite(0);
  for (int i = 0; i < s.animation->count; ++i) s.animation->delays[i] = 0;
  // Passing delays of 0 would never use up the 30 ms, so a draw must stop after one step: draws 1
  // to 5 show frames 1, 2, 3, 0 and 1.
  rig.run("spriteAnimLoop(true, 0) spriteAnimPlay(0)");
  for (int draw = 1; draw <= 5; ++draw) {
    rig.advance_ms(30);
    rig.run("spriteDraw(0, 0, 0)");
    EXPECT_EQ(s.current_frame, draw % 4);
  }
}

}  // namespace
