// Rotated and zoomed copies: the size rule, the 16.16 sampling with its borders, mirrors, the zoom
// floor, the 8-bit path and the size cap.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "script/rotozoom.h"

namespace {

// Makes small source pictures, passes them to rotozoomSurfaceXY and checks the size, format or
// single pixels of the copy. The numbered() pictures store each pixel's own coordinates, so a
// wrong pixel in the copy tells which source place was read. An angle of 0.0005 takes the plain
// zoom path, while 0.0015 and more takes the turning path with its own size rule; many tests
// therefore run both. surface_ptr owns the sources and the copies.
struct surface_free {
  void operator()(SDL_Surface* s) const { SDL_DestroySurface(s); }
};
using surface_ptr = std::unique_ptr<SDL_Surface, surface_free>;

// The pitch is in bytes, so the row is found before the cast to 32-bit pixels. There is no range
// check, and the surface must have 32 bits a pixel.
Uint32& pixel(SDL_Surface* s, int x, int y) {
  return reinterpret_cast<Uint32*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x];
}

// Every pixel distinct and opaque: (x, y) holds 0xFF000000 | y << 8 | x (bytes R = x, G = y).
surface_ptr numbered(int w, int h) {
  surface_ptr s(SDL_CreateSurface(w, h, SDL_PIXELFORMAT_ABGR8888));
  // x has to stay below 256 to keep out of the byte that holds y; the tests that compare these
  // pixels use pictures 64 wide.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pixel(s.get(), x, y) = 0xFF000000u | Uint32(y) << 8 | Uint32(x);
  return s;
}

// The picture's size, the angle in degrees with the two zoom factors, and the expected size of the
// copy.
struct size_case {
  int w, h;
  double angle, zx, zy;
  int out_w, out_h;
};

TEST(Rotozoom, SizesOfTurnedPictures) {
  // A turn usually adds a pixel on each side, so 64 becomes 66, but a quarter turn stays at 64. At
  // 0.0005 there is no border. Tiny factors end at a side of one pixel: 10 * 0.04 = 0.4 gives 1,
  // and a zoom of 0 gives 1 x 1.
  const size_case cases[] = {
      {64, 64, 360, 1, 1, 66, 66},   {320, 240, 360, 1, 1, 322, 242}, {100, 28, 360, 1, 1, 100, 30},
      {100, 2, 360, 1, 1, 100, 4},   {64, 64, 180, 1, 1, 66, 66},     {64, 64, 90, 1, 1, 64, 64},
      {64, 64, 0.0015, 1, 1, 66, 66}, {64, 64, 0.0005, 1, 1, 64, 64},  {100, 100, 0.0005, 0, 0, 1, 1},
      {10, 10, 0.0005, 2.5, 0.04, 25, 1},
  };
  for (const size_case& c : cases) {
    surface_ptr src = numbered(c.w, c.h);
    surface_ptr out(rotozoomSurfaceXY(src.get(), c.angle, c.zx, c.zy, 0));
    ASSERT_TRUE(out) << SDL_GetError();
    EXPECT_EQ(out->w, c.out_w) << c.w << "x" << c.h << " at " << c.angle;
    EXPECT_EQ(out->h, c.out_h) << c.w << "x" << c.h << " at " << c.angle;
  }
  // Unequal factors with a turn: the box of the turned corners at those factors.
  const rotozoom_size size = rotozoomSizeTrig(64, 64, 30, 2, 1);
  surface_ptr src = numbered(64, 64);
  surface_ptr out(rotozoomSurfaceXY(src.get(), 30, 2, 1, 0));
  EXPECT_EQ(out->w, size.width);
  EXPECT_EQ(out->h, size.height);
  // cos 30 * 32 is about 27.7 and sin 30 * 2 * 32 is 32; the sum rounds up to 60, and both halves
  // make 120.
  EXPECT_EQ(size.width, 2 * int(std::ceil(std::cos(M_PI / 6) * 32 + std::sin(M_PI / 6) * 2 * 32)));
}

TEST(Rotozoom, AFullTurnCopiesOnePixelInsideAZeroBorder) {
  surface_ptr src = numbered(64, 64);
  surface_ptr out(rotozoomSurfaceXY(src.get(), 360, 1, 1, 0));
  ASSERT_TRUE(out);
  for (int y = 0; y < 66; ++y)
    for (int x = 0; x < 66; ++x) {
      // The 64 source columns land on 1 to 64 of the 66, so source and copy are shifted by one and
      // the outer frame stays zero.
      const bool inside = x >= 1 && x <= 64 && y >= 1 && y <= 64;
      ASSERT_EQ(pixel(out.get(), x, y), inside ? pixel(src.get(), x - 1, y - 1) : 0u) << x << "," << y;
    }
  // The two guard rows below the picture are there and zero.
  const auto* guard = static_cast<const uint8_t*>(out->pixels) + 66 * out->pitch;
  for (int i = 0; i < 2 * out->pitch; ++i) ASSERT_EQ(guard[i], 0) << i;
}

TEST(Rotozoom, SmoothFullTurnNeverSamplesTheLastColumnOrRow) {
  surface_ptr src = numbered(64, 64);
  surface_ptr out(rotozoomSurfaceXY(src.get(), 360, 1, 1, 1));
  ASSERT_TRUE(out);
  for (int y = 0; y < 66; ++y)
    for (int x = 0; x < 66; ++x) {
      // Smoothing blends a pixel with its right and lower neighbours, which the last column and
      // row don't have. The covered area ends at 63, one short of the nearest-pixel case, and
      // inside it the blend falls exactly on source pixels.
      const bool inside = x >= 1 && x <= 63 && y >= 1 && y <= 63;
      ASSERT_EQ(pixel(out.get(), x, y), inside ? pixel(src.get(), x - 1, y - 1) : 0u) << x << "," << y;
    }
}

TEST(Rotozoom, NearZeroAnglesZoomOrTurn) {
  surface_ptr src = numbered(64, 64);
  surface_ptr copy(rotozoomSurfaceXY(src.get(), 0.0005, 1, 1, 0));
  ASSERT_EQ(copy->w, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(pixel(copy.get(), x, y), pixel(src.get(), x, y));
  // The same picture keeps its pixel format, and a quarter turn moves the top row to the left
  // column, read from the bottom up (counter-clockwise on screen): destination (x, y) samples
  // source (64 - y, x), so the source's first column falls off the bottom edge.
  EXPECT_EQ(copy->format->format, SDL_PIXELFORMAT_ABGR8888);
  surface_ptr quarter(rotozoomSurfaceXY(src.get(), 90, 1, 1, 0));
  ASSERT_EQ(quarter->w, 64);
  // Row 0 would read source column 64, one past the last, so it stays zero; row 1 reads column 63.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(pixel(quarter.get(), x, y), y == 0 ? 0u : pixel(src.get(), 64 - y, x)) << x << "," << y;
}

TEST(Rotozoom, ANegativeZoomMirrorsOnBothPaths) {
  surface_ptr src = numbered(64, 64);
  surface_ptr zoomed(rotozoomSurfaceXY(src.get(), 0.0005, -1, 1, 0));
  ASSERT_EQ(zoomed->w, 64);
  // Column 0 reads source column 63 and column 63 reads column 0.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(pixel(zoomed.get(), x, y), pixel(src.get(), 63 - x, y));
  surface_ptr turned(rotozoomSurfaceXY(src.get(), 360, -1, 1, 0));
  ASSERT_EQ(turned->w, 66);
  // With the border, column 1 holds the mirrored source column 63 and column 64 holds column 0.
  for (int y = 1; y <= 64; ++y)
    for (int x = 1; x <= 64; ++x) ASSERT_EQ(pixel(turned.get(), x, y), pixel(src.get(), 64 - x, y - 1)) << x << "," << y;
  // The vertical mirror is checked with smoothing on, so the smooth path has to mirror too.
  surface_ptr flipped(rotozoomSurfaceXY(src.get(), 0.0005, 1, -1, 1));
  EXPECT_EQ(pixel(flipped.get(), 5, 0), pixel(src.get(), 5, 63));
}

TEST(Rotozoom, SmoothZoomOfAnEdgeStopsJustShortOfIt) {
  surface_ptr src(SDL_CreateSurface(10, 10, SDL_PIXELFORMAT_ABGR8888));
  // Just the last column is white, so any red value between 0 and 255 in the copy shows how far
  // the blend got.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) pixel(src.get(), x, y) = x == 9 ? 0xFFFFFFFFu : 0xFF000000u;
  surface_ptr out(rotozoomSurfaceXY(src.get(), 0.0005, 2, 2, 1));
  ASSERT_EQ(out->w, 20);
  // The last sample lies just before source column 9, so the white weighs slightly less than full
  // and 255 comes out as 254.
  EXPECT_EQ(pixel(out.get(), 19, 5) & 0xFF, 254u);
  EXPECT_EQ(pixel(out.get(), 0, 5) & 0xFF, 0u);
  // Nearest: the last column is the source's last column.
  surface_ptr nearest(rotozoomSurfaceXY(src.get(), 0.0005, 2, 2, 0));
  EXPECT_EQ(pixel(nearest.get(), 19, 5), 0xFFFFFFFFu);
  // Each source column fills two of the copy: 17 / 2 is column 8, still black, and 19 / 2 is
  // column 9.
  EXPECT_EQ(pixel(nearest.get(), 17, 5), 0xFF000000u);
}

TEST(Rotozoom, OtherDepthsComeBackAs32Bits) {
  surface_ptr rgb(SDL_CreateSurface(8, 8, SDL_PIXELFORMAT_RGB24));
  SDL_FillRect(rgb.get(), nullptr, SDL_MapRGB(rgb->format, 10, 20, 30));
  surface_ptr out(rotozoomSurfaceXY(rgb.get(), 0.0005, 1, 1, 0));
  ASSERT_TRUE(out);
  EXPECT_EQ(out->format->format, SDL_PIXELFORMAT_ABGR8888);
  // In this format red is the lowest byte: 0A, 14 and 1E are 10, 20 and 30, with full alpha on
  // top.
  EXPECT_EQ(pixel(out.get(), 3, 3), 0xFF1E140Au);
}

TEST(Rotozoom, EightBitPicturesKeepTheirColoursAndKeyTheUncovered) {
  surface_ptr src(SDL_CreateSurface(16, 16, SDL_PIXELFORMAT_INDEX8));
  const SDL_Color colours[3] = {{0, 0, 0, 255}, {200, 10, 10, 255}, {10, 200, 10, 255}};
  SDL_SetPaletteColors(src->format->palette, colours, 0, 3);
  // The picture is filled with index 1 while the key is index 2, so the two can't be mixed up in
  // the copy.
  SDL_FillRect(src.get(), nullptr, 1);
  SDL_SetSurfaceColorKey(src.get(), true, 2);
  surface_ptr out(rotozoomSurfaceXY(src.get(), 45, 1, 1, 1));
  ASSERT_TRUE(out);
  EXPECT_EQ(out->format->format, SDL_PIXELFORMAT_INDEX8);
  EXPECT_EQ(out->format->palette->colors[1].r, 200);
  const auto* bytes = static_cast<const uint8_t*>(out->pixels);
  EXPECT_EQ(bytes[0], 2) << "a corner no source pixel reaches holds the key";
  // Smoothing was asked for, yet the centre is still index 1: blending indexes would give
  // unrelated colours. The row is found through the pitch, which may be wider than the picture.
  EXPECT_EQ(bytes[out->h / 2 * out->pitch + out->w / 2], 1);
  // 16 * 0.5 gives 8, and 16 * 2 gives 32; the sign of a factor mirrors and doesn't change the
  // size.
  surface_ptr zoomed(rotozoomSurfaceXY(src.get(), 0.0005, 0.5, -2, 0));
  ASSERT_EQ(zoomed->w, 8);
  ASSERT_EQ(zoomed->h, 32);
}

TEST(Rotozoom, PicturesLargerThanTheCapAreRefused) {
  surface_ptr src = numbered(64, 64);
  // 64 * 100 = 6400 a side is over the cap. The larger factors give sizes that no int can hold, so
  // they have to be refused before any conversion.
  for (const double zoom : {100.0, 1e6, 1e300, std::numeric_limits<double>::infinity()}) {
    // Clears the last message, so the text checked below must come from this call.
    SDL_ClearError();
    EXPECT_EQ(rotozoomSurfaceXY(src.get(), 0.0005, zoom, zoom, 0), nullptr) << zoom;
    EXPECT_NE(std::string(SDL_GetError()).find("too large"), std::string::npos) << SDL_GetError();
    EXPECT_EQ(rotozoomSurfaceXY(src.get(), 30, zoom, zoom, 1), nullptr) << zoom;
  }
  // Just under the cap: 4096 x 4096 is made.
  surface_ptr big(rotozoomSurfaceXY(src.get(), 0.0005, 64, 64, 0));
  ASSERT_TRUE(big);
  EXPECT_EQ(big->w, 4096);
}

TEST(Rotozoom, NotANumberGivesSomePictureWithoutUndefinedSteps) {
  surface_ptr src = numbered(16, 16);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The three angles reach the zoom path, the turning path and an angle that is itself not a
  // number. Just a picture at least one pixel wide is asked for, not its contents.
  for (const double angle : {0.0, 30.0, nan}) {
    surface_ptr out(rotozoomSurfaceXY(src.get(), angle, nan, 1, 1));
    ASSERT_TRUE(out) << angle;
    EXPECT_GE(out->w, 1);
  }
  surface_ptr turned(rotozoomSurfaceXY(src.get(), 1e308, 1, 1, 0));
  EXPECT_TRUE(turned);
  EXPECT_EQ(rotozoomSurfaceXY(nullptr, 0, 1, 1, 0), nullptr);
  surface_ptr empty(SDL_CreateSurface(0, 5, SDL_PIXELFORMAT_ABGR8888));
  // SDL makes a surface of zero width, so the null result below comes from the copy function and
  // not from a failed source.
  ASSERT_TRUE(empty);
  EXPECT_EQ(rotozoomSurfaceXY(empty.get(), 0.0005, -1, 1, 1), nullptr) << "a picture without pixels";
}

}  // namespace
